/*
 * Drives a questionnaire without a real window: it passes clicks on by index and finds rows and
 * lists by their control names.
 */
#include "PlainControls.h"

#include <string>

namespace vvgron {

PlainWindow::PlainWindow() : questionnaire(*this) {
    questionnaire.ReportCreatedOptions();
}

void PlainWindow::Click(int parameter, int item) {
    OptionList& list = questionnaire.List(parameter);
    list.SetItemIndex(item);
    questionnaire.CheckListBoxClick(list);
}

RowControl* PlainWindow::FindRow(std::string_view name) {
    for (int i = 0; i < kParameterCount; ++i) {
        // Row names count from 101, so "Panel103" finds rows[2].
        if (EqualsIgnoringCase(name, "Panel" + std::to_string(101 + i)))
            return &rows[i];
    }
    return nullptr;
}

OptionList* PlainWindow::FindList(std::string_view name) {
    for (int i = 0; i < kParameterCount; ++i) {
        // List names count from 1, so "JvxCheckListBox1" finds list 0.
        if (EqualsIgnoringCase(name, "JvxCheckListBox" + std::to_string(i + 1))) {
            return &questionnaire.List(i);
        }
    }
    return nullptr;
}

}  // namespace vvgron
