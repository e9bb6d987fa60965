// Composition of the breaker's designation and its 25-character order code, and the reading
// of an order code back into the options that it stands for.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/Catalogue.h"
#include "model/SelectionState.h"

namespace vvgron {

struct ComposedCodes {
    std::string orderCode;    // 25 characters
    std::string designation;  // 24 to 27 characters

    bool operator==(const ComposedCodes&) const = default;
};

// Composes both texts in full from the selections.
// Precondition: every entry is a valid option index of its parameter.
ComposedCodes ComposeCodes(const SelectionState& selection);

inline constexpr int kOrderCodeLength = 25;  // characters

// One part of the order code's layout: a constant text, or the piece that one or two
// parameters decide.
struct OrderCodePart {
    using Piece = std::string_view (*)(const SelectionState&);

    int first = 0;                   // 1-based position of the part's first character
    int length = 0;                  // characters
    std::string_view constant;       // the text of a constant part; empty for a decided one
    int parameterCount = 0;          // 0 for a constant part, else 1 or 2
    ParameterIndex parameters[2]{};  // the parameters that decide the piece
    Piece piece = nullptr;           // the piece for a selection; nullptr for a constant part

    constexpr int last() const { return first + length - 1; }
};

// The parts from position 1 to 25 in order; composing concatenates them.
std::span<const OrderCodePart> OrderCodeLayout();

// Where a part stands in the code, as a message names it: "позиция 5", "позиции 7–8".
std::string PositionsText(const OrderCodePart& part);

// One part of a decoded code with the options that give its text.
struct DecodedPart {
    const OrderCodePart* part = nullptr;
    std::string text;  // the code's characters at the part's positions
    // For a decided part, every option (one parameter) or pair of options (two parameters,
    // in the part's order) whose piece is `text`, in catalogue order; empty for a constant.
    std::vector<std::vector<int>> fits;
};

// Why a text is not an order code: the first position (1-based) that is wrong and a message
// for the user that starts with it.
struct OrderCodeFault {
    int position = 0;
    std::string message;
};

struct DecodedOrderCode {
    std::vector<DecodedPart> parts;  // all parts of the layout, in order
    // The first fitting option of every parameter that enters the code, option 0 for the
    // others: a selection that composes the code.
    SelectionState selection{};
    std::string designation;  // the designation that the code implies
};

// Reads a UTF-8 order code part by part. Faults, at the first position concerned: a wrong
// character of a constant part, a decided part that no option of its parameters gives,
// a code that ends before position 25 or goes on after it.
std::variant<DecodedOrderCode, OrderCodeFault> DecodeOrderCode(std::string_view code);

}  // namespace vvgron
