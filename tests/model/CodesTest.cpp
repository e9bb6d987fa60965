/*
 * Checks the order code and the designation in both directions: ComposeCodes builds the two texts
 * from a selection, and DecodeOrderCode reads an order code back into a selection, its parts and a
 * designation, or into a fault with a position. The first test goes through a Questionnaire, where
 * clicks can move other choices; the other composing tests fill a SelectionState directly and so
 * bypass availability. Positions in the tables are counted in characters from 1, while indexing
 * decoded text starts at 0.
 */
#include "model/Codes.h"

#include <gtest/gtest.h>

#include "model/Questionnaire.h"
#include "model/Utf8.h"

namespace vvgron {
namespace {

// Both members are indices, the option counted from 0 within its parameter's list.
struct Choice {
    int parameter;
    int option;
};

// Clicks the choices in order on a fresh questionnaire, as a user would.
Questionnaire QuestionnaireWith(std::initializer_list<Choice> choices) {
    Questionnaire questionnaire;
    for (const Choice& choice : choices) questionnaire.Click(choice.parameter, choice.option);
    return questionnaire;
}

struct Example {
    const char* name;
    std::initializer_list<Choice> clicks;
    const char* orderCode;
    const char* designation;
};

// The three worked examples of the order code, reached through the questionnaire's lists.
TEST(ComposeCodes, WorkedExamplesThroughClicks) {
    // The rows list clicks only, and the result can hold more. Example C never clicks
    // PhaseDistance, yet its eighth character is С, as in example B where 275 mm is clicked: at
    // 4000 А the default 150 mm is unavailable and the questionnaire moves the choice. In B the
    // tail 22211 reads as framing without the terminal row, two shunt coils, delayed undervoltage,
    // the magnet and the interlock.
    const Example examples[] = {
        {"defaults", {}, "ВВГРОН2А10010630У31С00000", "ВВ-ГРОН-2-А-10-20/630 У3"},
        {"B",
         {{RatedCurrent, 2},
          {BreakingCurrent, 2},
          {PhaseDistance, 2},
          {Execution, 1},
          {PhaseBarriers, 1},
          {MotorDriveVoltage, 1},
          {Framing, 1},
          {ShuntTripCoil, 2},
          {UndervoltageDelayed, 1},
          {ClosingBlockMagnet, 1},
          {TruckInterlock, 1}},
         "ВВГРОН2С10031600У34В22211",
         "ВВ-ГРОН-2-С-10-31,5/1600 У3"},
        {"C",
         {{RatedCurrent, 6},
          {BreakingCurrent, 4},
          {PhaseBarriers, 1},
          {MotorDriveVoltage, 2},
          {OperatingVoltage, 1},
          {Framing, 1},
          {TerminalRow, 1},
          {ShuntTripCoil, 3},
          {UndervoltageInstant, 1},
          {UndervoltageDelayed, 1},
          {TruckInterlock, 1}},
         "ВВГРОН2С10054000У31П13101",
         "ВВ-ГРОН-2-С-10-50/4000 У3"},
    };
    for (const Example& example : examples) {
        const Questionnaire questionnaire = QuestionnaireWith(example.clicks);
        EXPECT_EQ(questionnaire.Fields().orderCode, example.orderCode) << example.name;
        EXPECT_EQ(questionnaire.Fields().designation, example.designation) << example.name;
        // No example clicks TerminalDistance, so this shows it following the phase distance:
        // option 1 with 275 mm, otherwise option 0.
        EXPECT_EQ(questionnaire.List(TerminalDistance).CheckedIndex(),
                  questionnaire.List(PhaseDistance).CheckedIndex() == 2 ? 1 : 0)
            << example.name;
    }
}

// Drive-voltage digit (position 19) for every pair of motor and operating voltage.
TEST(ComposeCodes, DriveVoltageDigitForEveryPair) {
    // Rows are motor options and columns operating options. Three pairs have a digit of their own:
    // (0, 1) gives 3, (1, 0) gives 4 and (1, 1) gives 2; the remaining thirteen share 1. The fifth
    // element of a row holds the string's terminating zero.
    const char expected[4][5] = {"1311", "4211", "1111", "1111"};
    for (int motor = 0; motor < 4; ++motor) {
        for (int operating = 0; operating < 4; ++operating) {
            SelectionState s{};
            s[MotorDriveVoltage] = static_cast<std::int8_t>(motor);
            s[OperatingVoltage] = static_cast<std::int8_t>(operating);
            // The code mixes two-byte Cyrillic letters with one-byte digits, so a byte index would
            // miss the position. After decoding, index 18 is character 19.
            const std::u32string code = DecodeUtf8(ComposeCodes(s).orderCode);
            EXPECT_EQ(code[18], static_cast<char32_t>(expected[motor][operating]))
                << "motor " << motor << " operating " << operating;
        }
    }
}

// The letters and digits that two parameters decide together.
TEST(ComposeCodes, CombinedPositions) {
    struct Case {
        int first, firstOption, second, secondOption;
        std::size_t position;  // 1-based
        char32_t expected;
    };
    // The rows fix which parameter wins a shared position. Execution 1 gives В whatever the
    // barriers are, TerminalRow 1 gives 1 even with framing, and instant undervoltage beats
    // delayed. The last two rows set the same pair and look at positions 22 and 24, showing that
    // coil and magnet do not disturb each other.
    const Case cases[] = {
        {Execution, 1, PhaseBarriers, 1, 20, U'В'},
        {Execution, 1, PhaseBarriers, 0, 20, U'В'},
        {Execution, 0, PhaseBarriers, 1, 20, U'П'},
        {Execution, 0, PhaseBarriers, 0, 20, U'С'},
        {TerminalRow, 1, Framing, 1, 21, U'1'},
        {TerminalRow, 0, Framing, 1, 21, U'2'},
        {TerminalRow, 1, Framing, 0, 21, U'1'},
        {UndervoltageInstant, 1, UndervoltageDelayed, 1, 23, U'1'},
        {UndervoltageInstant, 0, UndervoltageDelayed, 1, 23, U'2'},
        {UndervoltageInstant, 0, UndervoltageDelayed, 0, 23, U'0'},
        {ShuntTripCoil, 3, ClosingBlockMagnet, 1, 22, U'3'},
        {ShuntTripCoil, 3, ClosingBlockMagnet, 1, 24, U'1'},
    };
    for (const Case& c : cases) {
        SelectionState s{};
        s[c.first] = static_cast<std::int8_t>(c.firstOption);
        s[c.second] = static_cast<std::int8_t>(c.secondOption);
        EXPECT_EQ(DecodeUtf8(ComposeCodes(s).orderCode)[c.position - 1], c.expected)
            << ParameterCatalogue[c.first].identifier << "=" << c.firstOption << " "
            << ParameterCatalogue[c.second].identifier << "=" << c.secondOption;
    }
}

// Every valid selection of the parameters that enter the texts keeps the order code at 25
// characters and the designation at 24 to 27; the extremes are exact.
TEST(ComposeCodes, LengthsOverAllCurrentsAndDistances) {
    // The selection is filled directly, so the 105 combinations include ones that the rules
    // refuse, such as 150 mm at 4000 А. The lengths must hold for those too.
    for (int rated = 0; rated < 7; ++rated) {
        for (int breaking = 0; breaking < 5; ++breaking) {
            for (int distance = 0; distance < 3; ++distance) {
                SelectionState s{};
                s[RatedCurrent] = static_cast<std::int8_t>(rated);
                s[BreakingCurrent] = static_cast<std::int8_t>(breaking);
                s[PhaseDistance] = static_cast<std::int8_t>(distance);
                s[ShuntTripCoil] = 3;
                const ComposedCodes codes = ComposeCodes(s);
                EXPECT_EQ(CharacterCount(codes.orderCode), 25u);
                EXPECT_GE(CharacterCount(codes.designation), 24u);
                EXPECT_LE(CharacterCount(codes.designation), 27u);
            }
        }
    }
    // The default designation ends in 20/630 У3 and has 24 characters. "31,5" is two characters
    // longer than "20", and a four-digit rated current is one longer than 630, which gives 27.
    SelectionState shortest{};
    EXPECT_EQ(CharacterCount(ComposeCodes(shortest).designation), 24u);
    SelectionState longest{};
    longest[RatedCurrent] = 1;
    longest[BreakingCurrent] = 2;
    EXPECT_EQ(CharacterCount(ComposeCodes(longest).designation), 27u);
}

// The ten parameters that enter neither text change nothing in them.
TEST(ComposeCodes, ParametersOutsideTheTexts) {
    const ComposedCodes defaults = ComposeCodes(SelectionState{});
    for (int parameter :
         {RatedVoltage, RatedFrequency, InterrupterType, TerminalDistance, AntiPumping,
          SecondaryOpenCircuit, EarthingMethod, Dimensions, SecondaryDiagram, SparePartsKit}) {
        SelectionState s{};
        // The last option is the farthest from the default 0. A parameter with a single option
        // would stay at 0 and prove nothing here.
        s[parameter] = static_cast<std::int8_t>(ParameterCatalogue[parameter].optionCount() - 1);
        EXPECT_EQ(ComposeCodes(s), defaults) << ParameterCatalogue[parameter].identifier;
    }
}

// The worked examples read back into selections that compose them again.
TEST(DecodeOrderCode, WorkedExamplesComposeAgain) {
    struct Case {
        const char* orderCode;
        const char* designation;
    };
    const Case cases[] = {
        {"ВВГРОН2А10010630У31С00000", "ВВ-ГРОН-2-А-10-20/630 У3"},
        {"ВВГРОН2С10031600У34В22211", "ВВ-ГРОН-2-С-10-31,5/1600 У3"},
        {"ВВГРОН2С10054000У31П13101", "ВВ-ГРОН-2-С-10-50/4000 У3"},
    };
    for (const Case& c : cases) {
        const auto read = DecodeOrderCode(c.orderCode);
        // The assertion ends the test before std::get could throw on a fault, so rows after a
        // failing one are not tried.
        ASSERT_TRUE(std::holds_alternative<DecodedOrderCode>(read)) << c.orderCode;
        const DecodedOrderCode& decoded = std::get<DecodedOrderCode>(read);
        EXPECT_EQ(decoded.designation, c.designation);
        // The selection itself is not compared with the original clicks, because one character can
        // stand for several choices. What must survive is the pair of texts: whichever fitting
        // choice the decoder picked has to compose them again.
        EXPECT_EQ(ComposeCodes(decoded.selection), (ComposedCodes{c.orderCode, c.designation}));
        ASSERT_EQ(decoded.parts.size(), OrderCodeLayout().size());
    }
}

// A position that covers several choices lists every one that gives its character.
TEST(DecodeOrderCode, PositionsThatCoverSeveralChoices) {
    struct Case {
        const char* orderCode;
        int position;
        // Each inner vector is one fitting combination, with one option per parameter of the
        // position, in the order the part lists them.
        std::vector<std::vector<int>> fits;
    };
    // These are the 16 voltage pairs without (0, 1), (1, 0) and (1, 1), which have their own
    // digits. Vectors compare element by element, so the rising order matters as well as the
    // content.
    const std::vector<std::vector<int>> anyVoltageWithoutADigit = {
        {0, 0}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 0}, {2, 1},
        {2, 2}, {2, 3}, {3, 0}, {3, 1}, {3, 2}, {3, 3}};
    // For В at position 20 the execution must be 1 while the barriers may be 0 or 1, hence two
    // combinations. Position 22 belongs to one parameter, so its combination has a single element.
    const Case cases[] = {
        {"ВВГРОН2А10010630У31С00000", 19, anyVoltageWithoutADigit},
        {"ВВГРОН2А10010630У32С00000", 19, {{1, 1}}},
        {"ВВГРОН2А10010630У31В00000", 20, {{1, 0}, {1, 1}}},
        {"ВВГРОН2А10010630У31С10000", 21, {{1, 0}, {1, 1}}},
        {"ВВГРОН2А10010630У31С00100", 23, {{1, 0}, {1, 1}}},
        {"ВВГРОН2А10010630У31С03000", 22, {{3}}},
    };
    for (const Case& c : cases) {
        const auto read = DecodeOrderCode(c.orderCode);
        ASSERT_TRUE(std::holds_alternative<DecodedOrderCode>(read)) << c.orderCode;
        // Without this flag a position that starts no part would skip every comparison and the row
        // would pass.
        bool found = false;
        for (const DecodedPart& part : std::get<DecodedOrderCode>(read).parts) {
            if (part.part->first != c.position)
                continue;
            found = true;
            EXPECT_EQ(part.fits, c.fits) << c.orderCode;
        }
        EXPECT_TRUE(found) << c.position;
    }
}

// A text that is no order code is refused at its first wrong position.
TEST(DecodeOrderCode, FaultsNameTheFirstWrongPosition) {
    struct Case {
        const char* name;
        const char* text;
        int position;
        const char* messagePart;
    };
    // The reported position depends on the kind of fault. A wrong character in a constant is named
    // exactly, as position 7 for the series digit. An unknown value is named by the start of its
    // field: 0631 differs from 0630 at character 16, but the fault is at 13. A text that ends
    // early is faulted one past its last character, so 15 characters give 16 even inside a field.
    // Latin look-alikes are different code points and are refused.
    const Case cases[] = {
        {"empty", "", 1, "обрывается"},
        {"too short", "ВВГРОН2А1001063", 16, "15 знаков"},
        {"too short inside a constant", "ВВГРО", 6, "обрывается"},
        {"too long", "ВВГРОН2А10010630У31С000001", 26, "лишний знак"},
        {"Latin look-alike in the constant", "BВГРОН2А10010630У31С00000", 1, "«ВВГРОН2»"},
        {"wrong series digit", "ВВГРОН3А10010630У31С00000", 7, "«3» вместо «2»"},
        {"Latin phase-distance letter", "ВВГРОН2A10010630У31С00000", 8, "Межфазное"},
        {"wrong voltage constant", "ВВГРОН2А11010630У31С00000", 10, "«1» вместо «0»"},
        {"unknown breaking current", "ВВГРОН2А10060630У31С00000", 11, "позициях 11–12"},
        {"unknown rated current", "ВВГРОН2А10010631У31С00000", 13, "«0631»"},
        {"Latin У", "ВВГРОН2А10010630Y31С00000", 17, "«У3»"},
        {"no drive-voltage pair", "ВВГРОН2А10010630У35С00000", 19, "параметров"},
        {"no execution letter", "ВВГРОН2А10010630У31Х00000", 20, "«Х»"},
        {"four shunt coils", "ВВГРОН2А10010630У31С04000", 22, "Шунтовая"},
        {"interlock digit 2", "ВВГРОН2А10010630У31С00002", 25, "«2»"},
        {"first of two faults", "ВВГРОН2Х10010630У39С00000", 8, "позиция 8:"},
    };
    for (const Case& c : cases) {
        const auto read = DecodeOrderCode(c.text);
        ASSERT_TRUE(std::holds_alternative<OrderCodeFault>(read)) << c.name;
        const OrderCodeFault& fault = std::get<OrderCodeFault>(read);
        EXPECT_EQ(fault.position, c.position) << c.name;
        // rfind with start 0 can match only at the beginning, so this is a prefix test. The colon
        // keeps position 1 from matching a message about position 16.
        EXPECT_EQ(fault.message.rfind("позиция " + std::to_string(c.position) + ":", 0), 0u)
            << c.name << ": " << fault.message;
        EXPECT_NE(fault.message.find(c.messagePart), std::string::npos)
            << c.name << ": " << fault.message;
    }
}

}  // namespace
}  // namespace vvgron
