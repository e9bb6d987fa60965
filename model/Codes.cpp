/*
 * Composes the order code and the designation from a selection, and reads an order code back into
 * options, with one layout table driving both directions. Composing appends each part's constant
 * or the result of its piece function. Decoding walks the same parts from left to right and tries
 * every candidate option through the same piece function, so there are no inverse tables to
 * maintain. The piece functions use selection entries as array indices without checking them, so
 * the entries must be valid options beforehand.
 */
#include "model/Codes.h"

#include <algorithm>
#include <array>

#include "model/Check.h"
#include "model/Utf8.h"

namespace vvgron {
namespace {

constexpr std::string_view kDigits = "0123456789";

// Takes 0 to 9 and returns a view into kDigits, which outlives the call; a view into a local
// string would not.
std::string_view Digit(int value) {
    return kDigits.substr(static_cast<std::size_t>(value), 1);
}

// Drive-voltage digit by MotorDriveVoltage (row) and OperatingVoltage (column), options
// "DC 220", "AC 230", "DC 110", "AC 120".
constexpr std::string_view kDriveVoltageDigits[4][4] = {
    {"1", "3", "1", "1"},
    {"4", "2", "1", "1"},
    {"1", "1", "1", "1"},
    {"1", "1", "1", "1"},
};

std::string_view PhaseDistanceLetter(const SelectionState& s) {
    return PhaseDistanceLetters[s[PhaseDistance]];
}

std::string_view BreakingCurrentCode(const SelectionState& s) {
    return BreakingCurrentCodes[s[BreakingCurrent]];
}

std::string_view RatedCurrentCode(const SelectionState& s) {
    return RatedCurrentCodes[s[RatedCurrent]];
}

// The digit does not identify the pair: "4" means only "AC 230" with "DC 220", but "1" stands for
// 13 of the 16 pairs.
std::string_view DriveVoltageDigit(const SelectionState& s) {
    return kDriveVoltageDigits[s[MotorDriveVoltage]][s[OperatingVoltage]];
}

// Execution is tested first, so phase barriers leave no trace in the code of a withdrawable
// breaker, and its letter fits both barrier options.
std::string_view ExecutionLetter(const SelectionState& s) {
    if (s[Execution] != 0)
        return "В";  // withdrawable
    if (s[PhaseBarriers] != 0)
        return "П";  // fixed, with phase barriers
    return "С";      // fixed
}

// Of two "нет"/"есть" parameters: "1" when the first is "есть", else "2" when the second is.
std::string_view FirstPresentDigit(int first, int second) {
    // The first parameter hides the second: the pairs (1, 0) and (1, 1) both give "1", and
    // decoding cannot tell them apart.
    if (first == 1)
        return "1";
    if (second == 1)
        return "2";
    return "0";
}

std::string_view TerminalDigit(const SelectionState& s) {
    return FirstPresentDigit(s[TerminalRow], s[Framing]);
}

std::string_view ShuntTripDigit(const SelectionState& s) {
    return Digit(s[ShuntTripCoil]);
}

std::string_view UndervoltageDigit(const SelectionState& s) {
    return FirstPresentDigit(s[UndervoltageInstant], s[UndervoltageDelayed]);
}

std::string_view ClosingBlockDigit(const SelectionState& s) {
    return Digit(s[ClosingBlockMagnet]);
}

std::string_view TruckInterlockDigit(const SelectionState& s) {
    return Digit(s[TruckInterlock]);
}

// The length counts characters, not bytes: "ВВГРОН2" is 7 characters but 13 bytes in UTF-8.
constexpr OrderCodePart Constant(int first, int length, std::string_view text) {
    return {first, length, text, 0, {}, nullptr};
}

// The parameter is stored twice so that both slots hold a valid index; FittingOptions looks up
// both even when only one counts.
constexpr OrderCodePart Decided(int first, int length, ParameterIndex parameter,
                                OrderCodePart::Piece piece) {
    return {first, length, {}, 1, {parameter, parameter}, piece};
}

// A part decided by two parameters takes one character, so its piece function must return exactly
// one.
constexpr OrderCodePart Decided(int first, ParameterIndex a, ParameterIndex b,
                                OrderCodePart::Piece piece) {
    return {first, 1, {}, 2, {a, b}, piece};
}

// Each part starts right after the one before it, and its piece must be exactly as long as stated.
// With option 0 everywhere the parts join to "ВВГРОН2А10010630У31С00000". The parameter order of a
// pair also sets the order of the indices in `fits`.
constexpr std::array<OrderCodePart, 13> kLayout{{
    Constant(1, 7, "ВВГРОН2"),
    Decided(8, 1, PhaseDistance, PhaseDistanceLetter),
    Constant(9, 2, "10"),
    Decided(11, 2, BreakingCurrent, BreakingCurrentCode),
    Decided(13, 4, RatedCurrent, RatedCurrentCode),
    Constant(17, 2, "У3"),
    Decided(19, MotorDriveVoltage, OperatingVoltage, DriveVoltageDigit),
    Decided(20, Execution, PhaseBarriers, ExecutionLetter),
    Decided(21, TerminalRow, Framing, TerminalDigit),
    Decided(22, 1, ShuntTripCoil, ShuntTripDigit),
    Decided(23, UndervoltageInstant, UndervoltageDelayed, UndervoltageDigit),
    Decided(24, 1, ClosingBlockMagnet, ClosingBlockDigit),
    Decided(25, 1, TruckInterlock, TruckInterlockDigit),
}};

// Covers the end of the last part only; the starts of the others have to be adjusted by hand when
// a length changes.
static_assert(kLayout.back().last() == kOrderCodeLength);

std::string PositionText(int position) {
    return "позиция " + std::to_string(position);
}

// Every option, or pair of options, of the part's parameters whose piece is `text`.
std::vector<std::vector<int>> FittingOptions(const OrderCodePart& part, std::string_view text) {
    std::vector<std::vector<int>> fits;
    // The other entries can stay zero because each piece function reads only the parameters listed
    // for its part.
    SelectionState s{};
    const Parameter& a = ParameterCatalogue[part.parameters[0]];
    const Parameter& b = ParameterCatalogue[part.parameters[1]];
    // One pass of the inner loop is enough when there is no second parameter.
    const int secondCount = part.parameterCount == 2 ? b.optionCount() : 1;
    // The first parameter varies slowest, so the first fit has its lowest fitting option, and then
    // the lowest of the second.
    for (int i = 0; i < a.optionCount(); ++i) {
        for (int j = 0; j < secondCount; ++j) {
            s[a.index] = static_cast<std::int8_t>(i);
            if (part.parameterCount == 2)
                s[b.index] = static_cast<std::int8_t>(j);
            if (part.piece(s) != text)
                continue;
            if (part.parameterCount == 2) {
                fits.push_back({i, j});
            } else {
                fits.push_back({i});
            }
        }
    }
    return fits;
}

// Whether every entry of `s` is an option of its parameter.
bool HoldsOptions(const SelectionState& s) {
    return std::all_of(
        ParameterCatalogue.begin(), ParameterCatalogue.end(), [&](const Parameter& parameter) {
            // The lower bound also refuses -1, which would otherwise index in front of the code
            // tables.
            return 0 <= s[parameter.index] && s[parameter.index] < parameter.optionCount();
        });
}

std::string CaptionsOf(const OrderCodePart& part) {
    std::string captions = Quoted(ParameterCatalogue[part.parameters[0]].caption);
    if (part.parameterCount == 2)
        captions += " и " + Quoted(ParameterCatalogue[part.parameters[1]].caption);
    return captions;
}

}  // namespace

std::string PositionsText(const OrderCodePart& part) {
    if (part.length == 1)
        return PositionText(part.first);
    return "позиции " + std::to_string(part.first) + "–" + std::to_string(part.last());
}

ComposedCodes ComposeCodes(const SelectionState& s) {
    // Evaluated only in builds with checks, so the caller has to guarantee valid entries in the
    // others.
    VVGRON_EXPECTS(HoldsOptions(s));
    ComposedCodes codes;
    for (const OrderCodePart& part : kLayout) {
        codes.orderCode.append(part.piece ? part.piece(s) : part.constant);
    }
    // Option 0 everywhere gives "ВВ-ГРОН-2-А-10-20/630 У3", the shortest form with 24 characters.
    codes.designation.append("ВВ-ГРОН-2-").append(PhaseDistanceLetter(s)).append("-10-");
    codes.designation.append(BreakingCurrentTexts[s[BreakingCurrent]]).append("/");
    codes.designation.append(RatedCurrentTexts[s[RatedCurrent]]).append(" У3");
    return codes;
}

std::span<const OrderCodePart> OrderCodeLayout() {
    return kLayout;
}

std::variant<DecodedOrderCode, OrderCodeFault> DecodeOrderCode(std::string_view code) {
    // Positions count characters, so the bytes are decoded first; Cyrillic letters take two bytes
    // each.
    const std::u32string characters = DecodeUtf8(code);
    const auto count = static_cast<int>(characters.size());
    const std::string lengthNote =
        "; в коде " + std::to_string(count) + " знаков вместо " + std::to_string(kOrderCodeLength);
    DecodedOrderCode decoded;
    for (const OrderCodePart& part : kLayout) {
        // How many of the part's characters the text still holds. For 14 characters and the part
        // at 13 with length 4 this is 2; a part that starts beyond the end gets 0.
        const int present = std::min(part.length, std::max(count - part.first + 1, 0));
        // The start is capped at the text's length because substr throws for a start beyond it.
        const std::u32string_view piece =
            std::u32string_view(characters).substr(std::min(part.first - 1, count), present);
        // The characters present are compared before the length is tested, so a wrong character is
        // reported ahead of a later break-off.
        if (part.piece == nullptr) {
            const std::u32string expected = DecodeUtf8(part.constant);
            for (int i = 0; i < present; ++i) {
                if (piece[i] != expected[i]) {
                    const int position = part.first + i;
                    return OrderCodeFault{
                        position,
                        PositionText(position) + ": " + Quoted(EncodeUtf8(piece.substr(i, 1))) +
                            " вместо " +
                            Quoted(EncodeUtf8(std::u32string_view(expected).substr(i, 1))) +
                            " постоянной части " + Quoted(part.constant)};
                }
            }
        }
        // The fault lies at the first missing character: position 15 in the example of 14
        // characters, position 1 for an empty text.
        if (present < part.length) {
            const int position = part.first + present;
            return OrderCodeFault{position,
                                  PositionText(position) + ": код обрывается" + lengthNote};
        }
        DecodedPart& out = decoded.parts.emplace_back();
        // Points into the static layout, so it stays valid after the result is returned.
        out.part = &part;
        out.text = EncodeUtf8(piece);
        if (part.piece == nullptr)
            continue;
        out.fits = FittingOptions(part, out.text);
        if (out.fits.empty()) {
            std::string where = PositionText(part.first) + ": " + Quoted(out.text);
            if (part.length > 1) {
                where +=
                    " в позициях " + std::to_string(part.first) + "–" + std::to_string(part.last());
            }
            return OrderCodeFault{part.first,
                                  where + " не соответствует ни одному варианту " +
                                      (part.parameterCount == 2 ? "параметров " : "параметра ") +
                                      CaptionsOf(part)};
        }
        // An ambiguous part takes its first fit, for example (1, 0) for an undervoltage digit "1";
        // the alternatives remain in `fits`.
        for (int k = 0; k < part.parameterCount; ++k) {
            decoded.selection[part.parameters[k]] = static_cast<std::int8_t>(out.fits[0][k]);
        }
    }
    // Reached only when all 25 positions have matched, so surplus characters are reported last.
    if (count > kOrderCodeLength) {
        return OrderCodeFault{kOrderCodeLength + 1,
                              PositionText(kOrderCodeLength + 1) + ": лишний знак" + lengthNote};
    }
    // The designation depends only on PhaseDistance, BreakingCurrent and RatedCurrent, whose
    // pieces each fit a single option, so ambiguity in other parts cannot alter it.
    decoded.designation = ComposeCodes(decoded.selection).designation;
    return decoded;
}

}  // namespace vvgron
