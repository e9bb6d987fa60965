#include "Questionnaire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlainControls.h"

namespace vvgron {
namespace {

std::vector<bool> Availability(const OptionList& list) {
    std::vector<bool> flags;
    for (int i = 0; i < list.OptionCount(); ++i) flags.push_back(list.OptionEnabled(i));
    return flags;
}

std::vector<int> CheckedIndices(Questionnaire& q) {
    std::vector<int> checked;
    for (int i = 0; i < kParameterCount; ++i) checked.push_back(q.List(i).CheckedIndex());
    return checked;
}

std::vector<int> SelectionEntries(const Questionnaire& q) {
    return {q.Selection().begin(), q.Selection().end()};
}

class ShownWindow : public ::testing::Test {
protected:
    ShownWindow() { window.Show(); }
    Questionnaire& Model() { return window.questionnaire; }
    int Checked(int parameter) { return Model().List(parameter).CheckedIndex(); }

    PlainWindow window;
};

TEST(QuestionnaireLifecycle, CodesAreComposedAtCreationAndTheShowMovesNothing) {
    PlainWindow window;
    Questionnaire& q = window.questionnaire;
    EXPECT_EQ(SelectionEntries(q), std::vector<int>(kParameterCount, 0));
    EXPECT_EQ(window.orderCode.writes, kParameterCount);
    EXPECT_EQ(window.orderCode.text, "ВВГРОН2А10010630У31С00000");
    EXPECT_EQ(window.designation.text, "ВВ-ГРОН-2-А-10-20/630 У3");
    EXPECT_TRUE(window.memo.text.empty());

    window.Show();
    EXPECT_EQ(window.orderCode.writes, kParameterCount) << "the show composes nothing";
    EXPECT_EQ(CheckedIndices(q), std::vector<int>(kParameterCount, 0));
    for (int i = 0; i < kParameterCount; ++i) {
        std::vector<bool> expected(q.List(i).OptionCount(), true);
        if (i == TerminalDistance)
            expected[1] = false;
        EXPECT_EQ(Availability(q.List(i)), expected) << ParameterCatalogue[i].identifier;
        EXPECT_EQ(q.Rows()[i].Row, &window.rows[i]);
        EXPECT_EQ(q.Rows()[i].List, &q.List(i));
    }
    EXPECT_EQ(window.memo.text, SparePartsPrompt);
    EXPECT_FALSE(window.memo.visible);
}

// The rules as a decision table: the rated current and the breaking current decide the
// phase distances, the phase distance forces the terminal distance.
TEST(AvailabilityRules, DecisionTableOverAllCurrents) {
    for (int rated = 0; rated < 7; ++rated) {
        for (int breaking = 0; breaking < 5; ++breaking) {
            PlainWindow window;
            window.Show();
            window.Click(RatedCurrent, rated);
            window.Click(BreakingCurrent, breaking);
            Questionnaire& q = window.questionnaire;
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
    PlainWindow window;
    window.Show();
    for (const Case& c : cases) {
        window.Click(PhaseDistance, c.phaseDistance);
        EXPECT_EQ(window.questionnaire.List(TerminalDistance).CheckedIndex(), c.terminalDistance);
        EXPECT_EQ(Availability(window.questionnaire.List(TerminalDistance)),
                  c.terminalAvailability);
    }
}

// Each change is reported at once: three reports for "2000 А" from the defaults, the codes
// recomposed after each.
TEST_F(ShownWindow, NotificationOrderForTwoThousandAmperes) {
    struct Report {
        int tag;
        int checked;
        std::string orderCodeBefore;
        bool operator==(const Report&) const = default;
    };
    std::vector<Report> reports;
    for (int i = 0; i < kParameterCount; ++i) {
        OptionList& list = Model().List(i);
        list.OnStateChange = [this, &reports, handler = list.OnStateChange](OptionList& sender,
                                                                            int index) {
            reports.push_back({sender.Tag(), sender.CheckedIndex(), window.orderCode.text});
            handler(sender, index);
        };
    }
    const int writesBefore = window.orderCode.writes;
    window.Click(RatedCurrent, 3);
    EXPECT_EQ(reports, (std::vector<Report>{
                           {RatedCurrent, 3, "ВВГРОН2А10010630У31С00000"},
                           {PhaseDistance, 2, "ВВГРОН2А10012000У31С00000"},
                           {TerminalDistance, 1, "ВВГРОН2С10012000У31С00000"},
                       }));
    EXPECT_EQ(window.orderCode.writes - writesBefore, 3);
    EXPECT_EQ(window.designation.text, "ВВ-ГРОН-2-С-10-20/2000 У3");
    EXPECT_EQ(window.questionnaire.Selection()[RatedCurrent], 3);
}

TEST_F(ShownWindow, ForcedDistanceStaysWhenTheSmallerOnesReturn) {
    window.Click(BreakingCurrent, 3);
    EXPECT_EQ(Checked(PhaseDistance), 2);
    EXPECT_EQ(Checked(TerminalDistance), 1);
    window.Click(BreakingCurrent, 0);
    window.Click(RatedCurrent, 0);
    EXPECT_EQ(Availability(Model().List(PhaseDistance)), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Checked(PhaseDistance), 2);
    EXPECT_EQ(Checked(TerminalDistance), 1);
}

// Clicks that change nothing: an unavailable option, the checked option, a single-option
// list, the forced terminal distance, and a click report without a current item.
TEST_F(ShownWindow, ClicksThatChangeNoSelection) {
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
        const int writes = window.orderCode.writes;
        const std::vector<int> before = CheckedIndices(Model());
        window.Click(c.parameter, c.item);
        EXPECT_EQ(CheckedIndices(Model()), before) << c.name;
        EXPECT_EQ(window.orderCode.writes, writes) << c.name;
    }
    window.Click(RatedCurrent, 3);  // "150 mm" and "210 mm" become unavailable
    const int writes = window.orderCode.writes;
    window.Click(PhaseDistance, 0);
    EXPECT_EQ(Checked(PhaseDistance), 2) << "unavailable phase distance";
    EXPECT_EQ(Model().List(PhaseDistance).ItemIndex(), 0) << "the option still becomes current";
    EXPECT_EQ(window.orderCode.writes, writes);
}

TEST_F(ShownWindow, TypedDesignationSurvivesUntilTheNextChange) {
    window.designation.text = "ВВ-ГРОН особый";
    window.Click(EarthingMethod, 0);  // already checked
    EXPECT_EQ(window.designation.text, "ВВ-ГРОН особый");
    window.Click(EarthingMethod, 2);  // enters neither text but recomposes
    EXPECT_EQ(window.designation.text, "ВВ-ГРОН-2-А-10-20/630 У3");
}

TEST_F(ShownWindow, SparePartsMemoFollowsTheKit) {
    PlainMemo& memo = window.memo;
    window.Click(SparePartsKit, 1);
    EXPECT_TRUE(memo.visible);
    EXPECT_TRUE(memo.focused && memo.allSelected) << "the prompt is offered for typing over";

    memo.focused = false;
    window.Click(Dimensions, 1);
    EXPECT_TRUE(memo.focused) << "any click brings the focus back while the prompt stands";

    memo.Type("Контакты 3 шт.");
    memo.focused = false;
    window.Click(SparePartsKit, 0);
    EXPECT_FALSE(memo.visible);
    EXPECT_EQ(memo.text, "Контакты 3 шт.");
    window.Click(SparePartsKit, 1);
    EXPECT_TRUE(memo.visible);
    EXPECT_FALSE(memo.focused) << "typed text is not the prompt";
    EXPECT_EQ(memo.text, "Контакты 3 шт.");
}

// The rows' recorded tops are written back on every run of the rules for the three trigger
// lists, and only then.
TEST(AvailabilityRules, RowTopsAreRestoredByTriggerClicks) {
    PlainWindow window;
    for (int i = 0; i < kParameterCount; ++i) window.rows[i].top = 20 * i;
    window.Show();
    struct Case {
        int parameter;
        int item;
        bool restored;
    };
    for (const Case& c : {Case{EarthingMethod, 1, false}, Case{RatedCurrent, 0, true},
                          Case{BreakingCurrent, 1, true}, Case{PhaseDistance, 1, true},
                          Case{SparePartsKit, 1, false}}) {
        window.rows[5].top = 999;
        window.Click(c.parameter, c.item);
        EXPECT_EQ(window.rows[5].top, c.restored ? 100 : 999) << c.parameter;
    }
}

TEST(RowTable, MissingComponentsAreRecordedAsNone) {
    class PartialWindow : public PlainWindow {
    public:
        RowControl* FindRow(std::string_view name) override {
            return name == "Panel105" ? nullptr : PlainWindow::FindRow(name);
        }
        OptionList* FindList(std::string_view name) override {
            return name == "JvxCheckListBox5" ? nullptr : PlainWindow::FindList(name);
        }
    };
    PartialWindow window;
    window.rows[4].top = 80;
    RowTable table;
    SelectionState selection{};
    selection[Execution] = 1;
    BuildRowTable(window, table, selection);
    EXPECT_EQ(table[Execution].Row, nullptr);
    EXPECT_EQ(table[Execution].RecordedTop, 0);
    EXPECT_EQ(table[Execution].List, nullptr);
    EXPECT_EQ(selection[Execution], 1) << "entry kept without a list";
    EXPECT_NE(table[Execution + 1].List, nullptr);
}

TEST(RowTable, NamesAreLookedUpWithoutRegardToCase) {
    PlainWindow window;
    EXPECT_EQ(window.FindList("jvxchecklistbox24"), &window.questionnaire.List(SparePartsKit));
    EXPECT_EQ(window.FindRow("PANEL101"), &window.rows[0]);
    EXPECT_EQ(window.FindRow("Panel125"), nullptr);
}

}  // namespace
}  // namespace vvgron
