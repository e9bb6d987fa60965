/*
 * Pins how a questionnaire reacts to clicks, keyboard moves and typing. A click makes an item
 * current, checks it if it is available, recomposes the codes and lets the rules move the
 * dependent lists: currents decide the phase distance, which decides the terminal distance. The
 * fixture's handler stores each reported change with the order code of that moment, so tests can
 * check the order of events as well as the final state. Tests that look at one action clear the
 * record first, because it otherwise grows through the whole test.
 */
#include "model/Questionnaire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vvgron {
namespace {

using Kind = QuestionnaireChange::Kind;

std::vector<bool> Availability(const OptionList& list) {
    std::vector<bool> flags;
    flags.reserve(static_cast<std::size_t>(list.OptionCount()));
    for (int i = 0; i < list.OptionCount(); ++i) flags.push_back(list.OptionEnabled(i));
    return flags;
}

std::vector<int> CheckedIndices(const Questionnaire& q) {
    std::vector<int> checked;
    checked.reserve(kParameterCount);
    for (int i = 0; i < kParameterCount; ++i) checked.push_back(q.List(i).CheckedIndex());
    return checked;
}

// The selection is read apart from the lists' own checked indices, in the same vector form, so
// that the two can be compared: they must agree after every click.
std::vector<int> SelectionEntries(const Questionnaire& q) {
    return {q.Selection().begin(), q.Selection().end()};
}

// A questionnaire whose changes are recorded, each with the order code as it then stood.
class RecordedQuestionnaire : public ::testing::Test {
protected:
    struct Seen {
        QuestionnaireChange change;
        std::string orderCode;
        bool operator==(const Seen&) const = default;
    };
    // The handler runs in the middle of a change and reads q while later steps are still to come.
    // The code is therefore copied into the record; a reference would show the final code in every
    // entry.
    RecordedQuestionnaire() {
        q.SetChangeHandler([this](const QuestionnaireChange& change) {
            seen.push_back({change, q.Fields().orderCode});
        });
    }
    int Checked(int parameter) const { return q.List(parameter).CheckedIndex(); }
    std::size_t Count(Kind kind) const {
        std::size_t n = 0;
        for (const Seen& s : seen) n += s.change.kind == kind ? 1 : 0;
        return n;
    }

    Questionnaire q;
    std::vector<Seen> seen;
};

TEST(QuestionnaireStart, DefaultsComposedAndOnlyTheLongTerminalDistanceUnavailable) {
    const Questionnaire q;
    EXPECT_EQ(SelectionEntries(q), std::vector<int>(kParameterCount, 0));
    EXPECT_EQ(CheckedIndices(q), std::vector<int>(kParameterCount, 0));
    EXPECT_EQ(q.Fields().orderCode, "ВВГРОН2А10010630У31С00000");
    EXPECT_EQ(q.Fields().designation, "ВВ-ГРОН-2-А-10-20/630 У3");
    EXPECT_EQ(q.Fields().spareParts, SparePartsPrompt);
    EXPECT_FALSE(q.MemoVisible());
    for (int i = 0; i < kParameterCount; ++i) {
        std::vector<bool> expected(q.List(i).OptionCount(), true);
        // The default phase distance, option 0, allows only terminal distance 0, so option 1 is
        // unavailable before anything is clicked.
        if (i == TerminalDistance)
            expected[1] = false;
        EXPECT_EQ(Availability(q.List(i)), expected) << ParameterCatalogue[i].identifier;
    }
}

// The rules as a decision table: the rated current and the breaking current decide the
// phase distances, the phase distance forces the terminal distance.
TEST(AvailabilityRules, DecisionTableOverAllCurrents) {
    for (int rated = 0; rated < 7; ++rated) {
        for (int breaking = 0; breaking < 5; ++breaking) {
            // Each of the 35 combinations needs a fresh questionnaire, because a distance once
            // forced up stays there when the currents drop again, and the next combination would
            // start from it.
            Questionnaire q;
            q.Click(RatedCurrent, rated);
            q.Click(BreakingCurrent, breaking);
            // Both currents must be at option 2 or below. Rated 2 with breaking 3 fails that, so
            // the phase distance becomes {false, false, true} with option 2 checked, and the
            // terminal distance {false, true} with option 1 checked.
            const bool allDistances = rated <= 2 && breaking <= 2;
            const std::string label =
                "rated " + std::to_string(rated) + " breaking " + std::to_string(breaking);
            EXPECT_EQ(Availability(q.List(BreakingCurrent)), std::vector<bool>(5, true)) << label;
            EXPECT_EQ(Availability(q.List(PhaseDistance)),
                      (std::vector<bool>{allDistances, allDistances, true}))
                << label;
            EXPECT_EQ(q.List(PhaseDistance).CheckedIndex(), allDistances ? 0 : 2) << label;
            EXPECT_EQ(Availability(q.List(TerminalDistance)),
                      (std::vector<bool>{allDistances, !allDistances}))
                << label;
            EXPECT_EQ(q.List(TerminalDistance).CheckedIndex(), allDistances ? 0 : 1) << label;
            EXPECT_EQ(SelectionEntries(q), CheckedIndices(q)) << label;
        }
    }
}

TEST(AvailabilityRules, PhaseDistanceDecidesTheTerminalDistance) {
    struct Case {
        int phaseDistance;
        int terminalDistance;
        std::vector<bool> terminalAvailability;
    };
    const Case cases[] = {{1, 0, {true, false}}, {2, 1, {false, true}}, {0, 0, {true, false}}};
    // One questionnaire serves all the cases on purpose: going from phase distance 2 back to 0
    // shows that the terminal distance returns from 1 to 0, as its option 1 is unavailable again.
    Questionnaire q;
    for (const Case& c : cases) {
        q.Click(PhaseDistance, c.phaseDistance);
        EXPECT_EQ(q.List(TerminalDistance).CheckedIndex(), c.terminalDistance);
        EXPECT_EQ(Availability(q.List(TerminalDistance)), c.terminalAvailability);
    }
}

// Each change is reported at once: three checks for "2000 А" from the defaults, the codes
// recomposed after each, the availability reported where it changed.
TEST_F(RecordedQuestionnaire, ChangesOfTwoThousandAmperesInOrder) {
    q.Click(RatedCurrent, 3);
    const std::string start = "ВВГРОН2А10010630У31С00000";
    const std::string rated = "ВВГРОН2А10012000У31С00000";
    const std::string phase = "ВВГРОН2С10012000У31С00000";
    // Equal to the code before it, since the terminal distance is not part of the order code. The
    // codes are still recomposed and reported after that check.
    const std::string terminal = "ВВГРОН2С10012000У31С00000";
    // The current item and the check are reported while the old code still stands; the new code
    // follows, and only then do the rules reach the dependent list. There the option flags change
    // first and the check moves afterwards. Phase distance 2 is available throughout, so it has no
    // Enabled entry.
    EXPECT_EQ(seen, (std::vector<Seen>{
                        {{Kind::CurrentItem, RatedCurrent, 3}, start},
                        {{Kind::Checked, RatedCurrent, 3}, start},
                        {{Kind::Codes}, rated},
                        {{Kind::Enabled, PhaseDistance, 0}, rated},
                        {{Kind::Enabled, PhaseDistance, 1}, rated},
                        {{Kind::Checked, PhaseDistance, 2}, rated},
                        {{Kind::Codes}, phase},
                        {{Kind::Enabled, TerminalDistance, 0}, phase},
                        {{Kind::Enabled, TerminalDistance, 1}, phase},
                        {{Kind::Checked, TerminalDistance, 1}, phase},
                        {{Kind::Codes}, terminal},
                    }));
    EXPECT_EQ(q.Fields().designation, "ВВ-ГРОН-2-С-10-20/2000 У3");
    EXPECT_EQ(q.Selection()[RatedCurrent], 3);
}

TEST_F(RecordedQuestionnaire, ForcedDistanceStaysWhenTheSmallerOnesReturn) {
    q.Click(BreakingCurrent, 3);
    EXPECT_EQ(Checked(PhaseDistance), 2);
    EXPECT_EQ(Checked(TerminalDistance), 1);
    q.Click(BreakingCurrent, 0);
    q.Click(RatedCurrent, 0);
    EXPECT_EQ(Availability(q.List(PhaseDistance)), (std::vector<bool>{true, true, true}));
    // The rules move a check only when its option becomes unavailable. Phase distance 2 is
    // available under every current, so nothing moves it back to 0, and it keeps the terminal
    // distance at 1.
    EXPECT_EQ(Checked(PhaseDistance), 2);
    EXPECT_EQ(Checked(TerminalDistance), 1);
}

// Clicks that change no selection: an unavailable option, the checked option, a single-option
// list, the forced terminal distance, and a click report without a current item.
TEST_F(RecordedQuestionnaire, ClicksThatChangeNoSelection) {
    struct Case {
        const char* name;
        int parameter;
        int item;
    };
    const Case cases[] = {
        {"unavailable terminal distance", TerminalDistance, 1},
        {"checked option", EarthingMethod, 0},
        {"single-option list", RatedVoltage, 0},
        {"single-option list", InterrupterType, 0},
        {"no current item", Execution, -1},
    };
    for (const Case& c : cases) {
        const std::vector<int> before = CheckedIndices(q);
        seen.clear();
        q.Click(c.parameter, c.item);
        EXPECT_EQ(CheckedIndices(q), before) << c.name;
        // Recomposing is tied to a changed selection. Reports of the current item may still occur
        // here, so only the Codes entries are counted.
        EXPECT_EQ(Count(Kind::Codes), 0u) << c.name;
    }
    q.Click(RatedCurrent, 3);  // "150 mm" and "210 mm" become unavailable
    seen.clear();
    q.Click(PhaseDistance, 0);
    EXPECT_EQ(Checked(PhaseDistance), 2) << "unavailable phase distance";
    EXPECT_EQ(q.List(PhaseDistance).ItemIndex(), 0) << "the option still becomes current";
    EXPECT_EQ(Count(Kind::Codes), 0u);
}

// The keyboard's path: the current item moves without a check, a toggle checks without rules.
TEST_F(RecordedQuestionnaire, CurrentItemAndToggleApart) {
    q.SetCurrentItem(RatedCurrent, 3);
    EXPECT_EQ(Checked(RatedCurrent), 0);
    // Until ReportClick runs, the questionnaire holds a combination the rules forbid, 2000 А with
    // phase distance 0. A caller that uses Toggle must follow it with ReportClick to reach the
    // state that a single Click gives.
    EXPECT_TRUE(q.Toggle(RatedCurrent, 3));
    EXPECT_EQ(Checked(RatedCurrent), 3);
    EXPECT_EQ(Checked(PhaseDistance), 0) << "a toggle runs no rules";
    EXPECT_FALSE(q.Toggle(RatedCurrent, 3)) << "the checked option";
    q.ReportClick(RatedCurrent);
    EXPECT_EQ(Checked(PhaseDistance), 2);
}

TEST_F(RecordedQuestionnaire, TypedDesignationSurvivesUntilTheNextChange) {
    q.SetText(FormField::Designation, "ВВ-ГРОН особый");
    q.Click(EarthingMethod, 0);  // already checked
    EXPECT_EQ(q.Fields().designation, "ВВ-ГРОН особый");
    // The earthing method appears in neither composed text, so the result is the default
    // designation again, and the typed one is lost.
    q.Click(EarthingMethod, 2);  // enters neither text but recomposes
    EXPECT_EQ(q.Fields().designation, "ВВ-ГРОН-2-А-10-20/630 У3");
}

TEST_F(RecordedQuestionnaire, SparePartsMemoFollowsTheKit) {
    q.Click(SparePartsKit, 1);
    EXPECT_TRUE(q.MemoVisible());
    EXPECT_EQ(Count(Kind::MemoShown), 1u);
    EXPECT_EQ(Count(Kind::MemoFocus), 1u) << "the prompt is offered for typing over";

    seen.clear();
    q.Click(Dimensions, 1);
    EXPECT_EQ(Count(Kind::MemoFocus), 1u) << "any click offers it again while the prompt stands";

    q.SetText(FormField::SpareParts, "Контакты 3 шт.");
    // Hiding the memo does not clear it, so the typed text is there again when the kit is chosen a
    // second time.
    q.Click(SparePartsKit, 0);
    EXPECT_FALSE(q.MemoVisible());
    EXPECT_EQ(q.Fields().spareParts, "Контакты 3 шт.");
    seen.clear();
    q.Click(SparePartsKit, 1);
    EXPECT_TRUE(q.MemoVisible());
    EXPECT_EQ(Count(Kind::MemoFocus), 0u) << "typed text is not the prompt";
    EXPECT_EQ(q.Fields().spareParts, "Контакты 3 шт.");
}

TEST_F(RecordedQuestionnaire, TypingReportsOnlyWhatChanged) {
    q.SetText(FormField::Organisation, "ООО «Энергия»");
    q.SetText(FormField::Organisation, "ООО «Энергия»");
    q.SetQuantity(3);
    q.SetQuantity(3);
    QuestionnaireChange typed{Kind::Text};
    typed.field = FormField::Organisation;
    const std::string code = q.Fields().orderCode;
    // Four calls leave two entries: setting a value that is already there reports nothing. Neither
    // field enters the order code, so both entries carry the same one.
    EXPECT_EQ(seen, (std::vector<Seen>{{typed, code}, {{Kind::Quantity}, code}}));
    EXPECT_EQ(q.Fields().organisation, "ООО «Энергия»");
    EXPECT_EQ(q.Fields().quantity, 3);
}

// A copy is a dry run: it changes apart from the original and tells no one.
TEST_F(RecordedQuestionnaire, CopyRunsApartWithoutTheHandler) {
    // Had the copy taken the handler along, its changes would land in this fixture's record,
    // paired with the code of q instead of its own.
    Questionnaire trial = q;
    trial.Click(RatedCurrent, 3);
    trial.SetText(FormField::Note, "проба");
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(Checked(RatedCurrent), 0);
    EXPECT_EQ(q.Fields().note, "");
    EXPECT_EQ(trial.List(PhaseDistance).CheckedIndex(), 2);
    // Takes over the state of the trial, including the distances its rules moved. Whoever follows
    // q through the handler alone does not hear of it.
    q = trial;
    EXPECT_EQ(Checked(PhaseDistance), 2);
    EXPECT_TRUE(seen.empty()) << "an assignment keeps this handler and reports nothing";
}

}  // namespace
}  // namespace vvgron
