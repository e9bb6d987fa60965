#include "Codes.h"

namespace vvgron {
namespace {

// Drive-voltage digit by MotorDriveVoltage (row) and OperatingVoltage (column), options
// "DC 220", "AC 230", "DC 110", "AC 120".
constexpr char kDriveVoltageDigits[4][4] = {
    {'1', '3', '1', '1'},
    {'4', '2', '1', '1'},
    {'1', '1', '1', '1'},
    {'1', '1', '1', '1'},
};

std::string_view ExecutionLetter(int execution, int phaseBarriers) {
    if (execution != 0)
        return "В";  // withdrawable
    if (phaseBarriers != 0)
        return "П";  // fixed, with phase barriers
    return "С";      // fixed
}

char TerminalDigit(int terminalRow, int framing) {
    if (terminalRow == 1)
        return '1';
    if (framing == 1)
        return '2';
    return '0';
}

char UndervoltageDigit(int instant, int delayed) {
    if (instant == 1)
        return '1';
    if (delayed == 1)
        return '2';
    return '0';
}

char Digit(int value) {
    return static_cast<char>('0' + value);
}

}  // namespace

ComposedCodes ComposeCodes(const SelectionState& s) {
    const std::string_view letter = PhaseDistanceLetters[s[PhaseDistance]];
    ComposedCodes codes;

    std::string& code = codes.orderCode;
    code.append("ВВГРОН2").append(letter).append("10");
    code.append(BreakingCurrentCodes[s[BreakingCurrent]])
        .append(RatedCurrentCodes[s[RatedCurrent]]);
    code.append("У3");
    code += kDriveVoltageDigits[s[MotorDriveVoltage]][s[OperatingVoltage]];
    code.append(ExecutionLetter(s[Execution], s[PhaseBarriers]));
    code += TerminalDigit(s[TerminalRow], s[Framing]);
    code += Digit(s[ShuntTripCoil]);
    code += UndervoltageDigit(s[UndervoltageInstant], s[UndervoltageDelayed]);
    code += Digit(s[ClosingBlockMagnet]);
    code += Digit(s[TruckInterlock]);

    codes.designation.append("ВВ-ГРОН-2-").append(letter).append("-10-");
    codes.designation.append(BreakingCurrentTexts[s[BreakingCurrent]]).append("/");
    codes.designation.append(RatedCurrentTexts[s[RatedCurrent]]).append(" У3");
    return codes;
}

}  // namespace vvgron
