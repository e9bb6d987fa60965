/*
 * Ties each parameter to its row and option list through names built from its index, and starts
 * the selection from what the found lists have checked.
 */
#include "RowTable.h"

#include <string>

#include "OptionList.h"

namespace vvgron {

std::string RowName(int parameter) {
    return "Panel" + std::to_string(101 + parameter);
}

std::string ListName(int parameter) {
    return "JvxCheckListBox" + std::to_string(parameter + 1);
}

void BuildRowTable(QuestionnaireView& window, RowTable& table, SelectionState& selection) {
    for (int i = 0; i < kParameterCount; ++i) {
        RowEntry& entry = table[i];
        entry.Row = window.FindRow(RowName(i));
        entry.RecordedTop = entry.Row ? entry.Row->Top() : 0;
        entry.List = window.FindList(ListName(i));
        // A parameter without a list keeps the selection entry the caller passed in.
        if (entry.List)
            selection[i] = static_cast<std::int8_t>(entry.List->CheckedIndex());
    }
}

}  // namespace vvgron
