#include "model/QuestionnaireHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace vvgron {
namespace {

using Kind = QuestionnaireChange::Kind;
constexpr int kRatedCurrent2000A = 3;

// A click on 2000 А, after which the rules move the phase and terminal distances.
Questionnaire AfterRatedCurrentClick(const Questionnaire& start) {
    Questionnaire q = start;
    q.Click(RatedCurrent, kRatedCurrent2000A);
    return q;
}

TEST(QuestionnaireHistoryTest, OneStepUndoesAClickWithWhatTheRulesMoved) {
    const Questionnaire start;
    const Questionnaire clicked = AfterRatedCurrentClick(start);
    // The click's own list is not the only one that moved.
    ASSERT_NE(clicked.List(PhaseDistance).CheckedIndex(), start.List(PhaseDistance).CheckedIndex());

    QuestionnaireHistory history(start);
    EXPECT_FALSE(history.CanUndo());
    ASSERT_TRUE(history.Record(clicked));
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(SameState(history.Present(), start));
    EXPECT_FALSE(history.Undo());
    ASSERT_TRUE(history.Redo());
    EXPECT_TRUE(SameState(history.Present(), clicked));
    EXPECT_FALSE(history.Redo());
}

TEST(QuestionnaireHistoryTest, RecordsOnlyChangesAndANewStepDropsTheRedo) {
    const Questionnaire start;
    QuestionnaireHistory history(start);
    EXPECT_FALSE(history.Record(start));
    Questionnaire focused = start;  // the focus arriving in a list moves its current item
    focused.SetCurrentItem(Execution, 1);
    EXPECT_FALSE(history.Record(focused));
    EXPECT_FALSE(history.CanUndo());

    Questionnaire typed = start;
    typed.SetText(FormField::Note, "срочно");
    history.Record(AfterRatedCurrentClick(start));
    history.Undo();
    ASSERT_TRUE(history.CanRedo());
    history.Record(typed);
    EXPECT_FALSE(history.CanRedo());
    history.Undo();
    EXPECT_TRUE(SameState(history.Present(), start));
}

// Each case types into fields in turn, one Record per keystroke, and counts the undo steps.
TEST(QuestionnaireHistoryTest, TypingIntoOneFieldIsOneStep) {
    struct Keystroke {
        FormField field;
        std::string text;
        bool undoBefore = false;
        bool unchangedStepBefore = false;  // a step that changes nothing: a file opened as it is
    };
    struct Case {
        const char* what;
        std::vector<Keystroke> keys;
        std::size_t steps;
    };
    const Case cases[] = {
        {"one field",
         {{FormField::Note, "а"}, {FormField::Note, "аб"}, {FormField::Note, "абв"}},
         1},
        {"two fields",
         {{FormField::Note, "а"}, {FormField::Contact, "б"}, {FormField::Note, "ав"}},
         3},
        {"typing after an undo",
         {{FormField::Note, "а"}, {FormField::Note, "аб"}, {FormField::Note, "а", true}},
         2},
        {"typing around a step that changed nothing",
         {{FormField::Note, "а"}, {FormField::Note, "аб", false, true}},
         2},
    };
    for (const Case& c : cases) {
        Questionnaire q;
        QuestionnaireHistory history(q);
        for (const Keystroke& key : c.keys) {
            if (key.undoBefore) {
                history.Record(AfterRatedCurrentClick(q));
                history.Undo();
            }
            if (key.unchangedStepBefore)
                history.Record(q);
            q.SetText(key.field, key.text);
            history.Record(q, {key.field});
        }
        EXPECT_EQ(history.UndoDepth(), c.steps) << c.what;
    }

    // A choice between two bursts of typing into the same field keeps them apart.
    Questionnaire q;
    QuestionnaireHistory history(q);
    q.SetText(FormField::Note, "а");
    history.Record(q, {FormField::Note});
    q.Click(RatedCurrent, kRatedCurrent2000A);
    history.Record(q);
    q.SetText(FormField::Note, "аб");
    history.Record(q, {FormField::Note});
    EXPECT_EQ(history.UndoDepth(), 3u);
}

TEST(QuestionnaireHistoryTest, ForgetsTheOldestStepsBeyondItsDepthOrTextBudget) {
    struct Case {
        const char* what;
        std::size_t depth, textBytes, textLength;
        std::size_t keptSteps;
    };
    const Case cases[] = {
        {"depth", 3, kHistoryTextBytes, 1, 3},
        // Each kept state holds about 1000 bytes of note, so two fit.
        {"text budget", kHistoryDepth, 2500, 1000, 2},
        // One step is kept however large its state.
        {"one huge state", kHistoryDepth, 10, 1000, 1},
    };
    for (const Case& c : cases) {
        Questionnaire q;
        QuestionnaireHistory history(q, c.depth, c.textBytes);
        for (int i = 0; i < 6; ++i) {
            q.SetText(FormField::Note, std::string(c.textLength, static_cast<char>('a' + i)));
            history.Record(q);
        }
        EXPECT_EQ(history.UndoDepth(), c.keptSteps) << c.what;
        while (history.Undo()) {
        }
        // The oldest state kept is the one recorded keptSteps before the last.
        EXPECT_EQ(history.Present().Fields().note.front(),
                  static_cast<char>('a' + 5 - static_cast<int>(c.keptSteps)))
            << c.what;
    }
}

// A view that shows `from` and is told ChangesBetween(from, to) then shows `to`.
TEST(QuestionnaireHistoryTest, ChangesBetweenNameEverythingThatDiffers) {
    struct Case {
        const char* what;
        std::function<void(Questionnaire&)> change;
        std::vector<QuestionnaireChange> expected;
    };
    QuestionnaireChange note{Kind::Text};
    note.field = FormField::Note;
    const Case cases[] = {
        {"nothing", [](Questionnaire&) {}, {}},
        {"a text", [](Questionnaire& q) { q.SetText(FormField::Note, "x"); }, {note}},
        {"the quantity", [](Questionnaire& q) { q.SetQuantity(5); }, {{Kind::Quantity}}},
        {"a typed designation",
         [](Questionnaire& q) { q.SetText(FormField::Designation, "ВВ"); },
         {{Kind::Codes}}},
        {"a choice that shows the memo",
         [](Questionnaire& q) { q.Click(SparePartsKit, 1); },
         {{Kind::CurrentItem, SparePartsKit, 1},
          {Kind::Checked, SparePartsKit, 1},
          {Kind::MemoShown}}},
        {"a keyboard move alone",
         [](Questionnaire& q) { q.SetCurrentItem(Execution, 1); },
         {{Kind::CurrentItem, Execution, 1}}},
    };
    for (const Case& c : cases) {
        const Questionnaire from;
        Questionnaire to = from;
        c.change(to);
        EXPECT_EQ(ChangesBetween(from, to), c.expected) << c.what;
    }

    // The rules' moves: every list whose checked option or enabled flags moved is named.
    const Questionnaire from;
    const Questionnaire to = AfterRatedCurrentClick(from);
    std::vector<int> checked, enabled;
    for (const QuestionnaireChange& change : ChangesBetween(from, to)) {
        if (change.kind == Kind::Checked)
            checked.push_back(change.parameter);
        if (change.kind == Kind::Enabled)
            enabled.push_back(change.parameter);
    }
    for (int i = 0; i < kParameterCount; ++i) {
        const bool checkedMoved = from.List(i).CheckedIndex() != to.List(i).CheckedIndex();
        EXPECT_EQ(std::ranges::count(checked, i), checkedMoved ? 1 : 0) << i;
        bool flagsMoved = false;
        for (int o = 0; o < from.List(i).OptionCount(); ++o)
            flagsMoved |= from.List(i).OptionEnabled(o) != to.List(i).OptionEnabled(o);
        EXPECT_EQ(std::ranges::count(enabled, i) > 0, flagsMoved) << i;
    }
    EXPECT_FALSE(checked.empty());
    EXPECT_FALSE(enabled.empty());
}

}  // namespace
}  // namespace vvgron
