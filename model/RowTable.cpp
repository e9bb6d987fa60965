#include "RowTable.h"

#include <string>

#include "OptionList.h"

namespace vvgron {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

void BuildRowTable(QuestionnaireView& window, RowTable& table, SelectionState& selection) {
    for (int i = 0; i < kParameterCount; ++i) {
        RowEntry& entry = table[i];
        entry.Row = window.FindRow("Panel" + std::to_string(101 + i));
        entry.RecordedTop = entry.Row ? entry.Row->Top() : 0;
        entry.List = window.FindList("JvxCheckListBox" + std::to_string(i + 1));
        if (entry.List)
            selection[i] = static_cast<std::int8_t>(entry.List->CheckedIndex());
    }
}

}  // namespace vvgron
