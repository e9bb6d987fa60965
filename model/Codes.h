// Composition of the breaker's designation and its 25-character order code.
#pragma once

#include <string>

#include "SelectionState.h"

namespace vvgron {

struct ComposedCodes {
    std::string orderCode;    // 25 characters
    std::string designation;  // 24 to 27 characters

    bool operator==(const ComposedCodes&) const = default;
};

// Composes both texts in full from the selections.
// Precondition: every entry is a valid option index of its parameter.
ComposedCodes ComposeCodes(const SelectionState& selection);

}  // namespace vvgron
