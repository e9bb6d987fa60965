// The binding of each parameter to its window row and option list.
#pragma once

#include <array>
#include <cstdint>

#include "ConstUnit.h"
#include "Controls.h"
#include "SelectionState.h"

namespace vvgron {

struct RowEntry {
    RowControl* Row = nullptr;     // "Panel%d" with 101 + i, or none
    std::int32_t RecordedTop = 0;  // the row's Top when the table was built; 0 without a row
    OptionList* List = nullptr;    // "JvxCheckListBox%d" with i + 1, or none
};

using RowTable = std::array<RowEntry, kParameterCount>;

// Looks the rows and lists up by name and records each row's Top; stores the low 8 bits of
// each found list's CheckedIndex into the selection. Sends nothing and composes nothing.
void BuildRowTable(QuestionnaireView& window, RowTable& table, SelectionState& selection);

}  // namespace vvgron
