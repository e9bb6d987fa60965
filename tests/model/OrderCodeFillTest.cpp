/*
 * Fills a questionnaire from a 25-character order code and checks what a valid code leaves in it
 * and what a refused one leaves alone. The table cases first click a starting state into place,
 * then hand it to FillFromOrderCode, which changes it directly and answers with a variant. A fill
 * lists the parts that several option pairs could have given; a fault carries a position, counted
 * from 1, and a message.
 */
#include "model/OrderCodeFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace vvgron {
namespace {

using Clicks = std::vector<std::pair<int, int>>;  // parameter, option

// Clicks run in the given order from the defaults, and the availability rules act in between, so
// an earlier click can decide whether a later option can be checked.
Questionnaire ClickedThrough(const Clicks& clicks) {
    Questionnaire questionnaire;
    for (const auto& [parameter, option] : clicks) questionnaire.Click(parameter, option);
    return questionnaire;
}

// Whatever the questionnaire held before, the filled one composes the code again, with the
// parameters and texts outside the code as they were.
TEST(FillFromOrderCode, ComposesTheCodeAgain) {
    struct Case {
        const char* code;
        Clicks before;
    };
    // Rated current 6 and breaking current 4 both lie above option 2, the limit for the smaller
    // distances, so the last code's «В» at position 8 becomes available only once both currents
    // have come down. Clicking the parts in from left to right would meet that distance while it
    // is still unavailable.
    const Case cases[] = {
        {"ВВГРОН2А10010630У31С00000", {}},
        {"ВВГРОН2С10031600У34В22211", {}},
        {"ВВГРОН2С10054000У31П13101", {}},
        {"ВВГРОН2А10010630У31С00000", {{RatedCurrent, 6}, {Execution, 1}, {ShuntTripCoil, 3}}},
        // From a high current, where the small interphase distances were unavailable.
        {"ВВГРОН2В10020630У32С02010", {{RatedCurrent, 6}, {BreakingCurrent, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Questionnaire questionnaire = ClickedThrough(c.before);
        // The earthing method starts at 0, so setting it to 2 lets the check below tell an updated
        // questionnaire from one that was reset.
        questionnaire.Click(EarthingMethod, 2);
        questionnaire.SetText(FormField::Organisation, "ООО «Ромашка»");
        const auto filled = FillFromOrderCode(c.code, questionnaire);
        // Stops the test before the std::get calls below, which would throw on a fault. The
        // streamed message is evaluated only on failure, when the variant does hold a fault.
        ASSERT_TRUE(std::holds_alternative<OrderCodeFill>(filled))
            << std::get<OrderCodeFault>(filled).message;
        EXPECT_EQ(questionnaire.Fields().orderCode, c.code);
        EXPECT_EQ(questionnaire.Fields().designation,
                  std::get<OrderCodeFill>(filled).decoded.designation);
        EXPECT_EQ(questionnaire.Selection()[EarthingMethod], 2);
        EXPECT_EQ(questionnaire.Fields().organisation, "ООО «Ромашка»");
    }
}

// A part that several pairs give keeps the checked pair when it fits, else takes the first
// fitting pair in catalogue order, and is reported as a choice.
TEST(FillFromOrderCode, ChoicesKeepAFittingPairOrTakeTheFirst) {
    // position counts characters, not bytes: each Cyrillic letter takes two bytes in UTF-8. taken
    // lists the expected options of first and second, and kept says whether they were already
    // checked before the fill.
    struct Case {
        const char* name;
        Clicks before;
        const char* code;
        int position;
        ParameterIndex first, second;
        std::vector<int> taken;
        bool kept;
        int fitCount;
    };
    // The «1» at position 19 fits 13 pairs of drive and operating voltage. Pair {2, 1} is one of
    // them and stays; {1, 1} would give «2», so the fill falls back to {0, 0}. The count is 13 in
    // all three cases because it depends on the code, not on what was checked.
    const Case cases[] = {
        {"drive voltage, defaults fit",
         {},
         "ВВГРОН2А10010630У31С00000",
         19,
         MotorDriveVoltage,
         OperatingVoltage,
         {0, 0},
         true,
         13},
        {"drive voltage, another fitting pair",
         {{MotorDriveVoltage, 2}, {OperatingVoltage, 1}},
         "ВВГРОН2А10010630У31С00000",
         19,
         MotorDriveVoltage,
         OperatingVoltage,
         {2, 1},
         true,
         13},
        {"drive voltage, checked pair gives «2»",
         {{MotorDriveVoltage, 1}, {OperatingVoltage, 1}},
         "ВВГРОН2А10010630У31С00000",
         19,
         MotorDriveVoltage,
         OperatingVoltage,
         {0, 0},
         false,
         13},
        {"withdrawable, barriers kept",
         {{Execution, 1}, {PhaseBarriers, 1}},
         "ВВГРОН2А10010630У31В00000",
         20,
         Execution,
         PhaseBarriers,
         {1, 1},
         true,
         2},
        {"withdrawable from fixed",
         {},
         "ВВГРОН2А10010630У31В00000",
         20,
         Execution,
         PhaseBarriers,
         {1, 0},
         false,
         2},
        {"terminal row, framing kept",
         {{TerminalRow, 1}, {Framing, 1}},
         "ВВГРОН2А10010630У31С10000",
         21,
         TerminalRow,
         Framing,
         {1, 1},
         true,
         2},
        {"undervoltage from delayed only",
         {{UndervoltageDelayed, 1}},
         "ВВГРОН2А10010630У31С00100",
         23,
         UndervoltageInstant,
         UndervoltageDelayed,
         {1, 0},
         false,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Questionnaire questionnaire = ClickedThrough(c.before);
        const auto filled = FillFromOrderCode(c.code, questionnaire);
        ASSERT_TRUE(std::holds_alternative<OrderCodeFill>(filled));
        EXPECT_EQ(questionnaire.Fields().orderCode, c.code);
        EXPECT_EQ(questionnaire.Selection()[c.first], c.taken[0]);
        EXPECT_EQ(questionnaire.Selection()[c.second], c.taken[1]);
        const std::vector<OrderCodeChoice>& choices = std::get<OrderCodeFill>(filled).choices;
        // The choice is looked up by position because one code can leave several parts open: with
        // «В» at position 20, the «1» at 19 is ambiguous as well.
        const auto choice = std::find_if(
            choices.begin(), choices.end(),
            [&](const OrderCodeChoice& each) { return each.part->first == c.position; });
        ASSERT_NE(choice, choices.end());
        EXPECT_EQ(choice->options, c.taken);
        EXPECT_EQ(choice->keptCurrent, c.kept);
        EXPECT_EQ(choice->fitCount, c.fitCount);
        const std::string text = ChoiceText(*choice);
        // Starting at 0, rfind can match only at index 0, which makes this a prefix test.
        EXPECT_EQ(text.rfind("позиция " + std::to_string(c.position) + " «", 0), 0u) << text;
        EXPECT_NE(text.find("подходящих вариантов: " + std::to_string(c.fitCount)),
                  std::string::npos)
            << text;
    }
}

// Only the parts that several options give are choices.
TEST(FillFromOrderCode, PartsWithOneFitAreNoChoice) {
    Questionnaire questionnaire;
    const auto filled = FillFromOrderCode("ВВГРОН2С10031600У34П22211", questionnaire);
    ASSERT_TRUE(std::holds_alternative<OrderCodeFill>(filled));
    EXPECT_TRUE(std::get<OrderCodeFill>(filled).choices.empty());
}

// A text that is no order code, or a code that the rules cannot produce, is refused at its
// first bad position, and the questionnaire tells of no change.
TEST(FillFromOrderCode, RefusedCodesNameTheFirstBadPositionAndChangeNothing) {
    struct Case {
        const char* name;
        const char* code;
        int position;
        const char* messagePart;
    };
    // A conflict between two parts is reported at the distance: 2000 А with «А» is faulted at
    // position 8, though the current itself stands at positions 13 to 16.
    const Case cases[] = {
        {"empty", "", 1, "обрывается"},
        {"too long", "ВВГРОН2А10010630У31С000001", 26, "лишний знак"},
        {"wrong constant", "ВВГРОН3А10010630У31С00000", 7, "«3» вместо «2»"},
        {"no drive-voltage pair", "ВВГРОН2А10010630У35С00000", 19, "параметров"},
        {"distance that the currents rule out", "ВВГРОН2А10042000У31С00000", 8,
         "«А» (Межфазное расстояние (Р): 150 mm) правила не допускают"},
        {"breaking current that rules out the distance", "ВВГРОН2В10040630У31С00000", 8,
         "правила не допускают"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Questionnaire questionnaire = ClickedThrough({{Execution, 1}, {RatedCurrent, 3}});
        const SelectionState before = questionnaire.Selection();
        const std::string codeBefore = questionnaire.Fields().orderCode;
        int changes = 0;
        // Installed after the setup clicks, so their reports are not counted. The counter also
        // notices a fill that clicks its way in and back again, which comparing the selections
        // would miss.
        questionnaire.SetChangeHandler([&](const QuestionnaireChange&) { ++changes; });
        const auto filled = FillFromOrderCode(c.code, questionnaire);
        ASSERT_TRUE(std::holds_alternative<OrderCodeFault>(filled));
        const OrderCodeFault& fault = std::get<OrderCodeFault>(filled);
        EXPECT_EQ(fault.position, c.position);
        EXPECT_EQ(fault.message.rfind("позиция " + std::to_string(c.position) + ":", 0), 0u)
            << fault.message;
        EXPECT_NE(fault.message.find(c.messagePart), std::string::npos) << fault.message;
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(questionnaire.Selection(), before);
        EXPECT_EQ(questionnaire.Fields().orderCode, codeBefore);
    }
}

}  // namespace
}  // namespace vvgron
