// The binding of each parameter to its window row and option list.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ConstUnit.h"
#include "Controls.h"
#include "SelectionState.h"

namespace vvgron {

struct RowEntry {
    RowControl* Row = nullptr;     // RowName(i), or none
    std::int32_t RecordedTop = 0;  // the row's Top when the table was built; 0 without a row
    OptionList* List = nullptr;    // ListName(i), or none
};

using RowTable = std::array<RowEntry, kParameterCount>;

// The window's component names of parameter i's row and option list: "Panel%d" with 101 + i
// and "JvxCheckListBox%d" with i + 1. Precondition: 0 <= i < kParameterCount.
std::string RowName(int parameter);
std::string ListName(int parameter);

// Looks the rows and lists up by name and records each row's Top; stores the low 8 bits of
// each found list's CheckedIndex into the selection. Sends nothing and composes nothing.
void BuildRowTable(QuestionnaireView& window, RowTable& table, SelectionState& selection);

}  // namespace vvgron
