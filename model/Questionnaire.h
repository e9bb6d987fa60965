// The window-free half of the main window: the 24 option lists, the selection state, the row
// table and the handlers that the window's lists and its show event are bound to.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Codes.h"
#include "ConstUnit.h"
#include "Controls.h"
#include "OptionList.h"
#include "RowTable.h"
#include "SelectionState.h"

namespace vvgron {

class Questionnaire {
public:
    // Creates the 24 lists from the catalogue (option 0 checked, all enabled, Tag = index)
    // with their state-change reports bound to CheckListBoxStateChange. Reports nothing yet.
    // The view must outlive the questionnaire.
    explicit Questionnaire(QuestionnaireView& view);

    Questionnaire(const Questionnaire&) = delete;
    Questionnaire& operator=(const Questionnaire&) = delete;

    // Precondition: 0 <= index < kParameterCount.
    OptionList& List(int index) { return *lists_[index]; }
    const OptionList& List(int index) const { return *lists_[index]; }

    // The end of the window's creation: each list reports its checked option once, so the
    // selection is filled and the codes are composed before the first show.
    void ReportCreatedOptions();

    // The first show: builds the row table, puts the prompt into the memo and runs the rules
    // as if RatedCurrent had been clicked.
    void FormShow();

    // A list's click report: checks its current item if that option is enabled, then runs the
    // rules with the list. Ignored while the list has no current item.
    void CheckListBoxClick(OptionList& sender);

    // A list's state-change report: stores its checked option into the selection and
    // recomposes both codes into the window's fields.
    void CheckListBoxStateChange(OptionList& sender, int index);

    // Why option `option` of list `parameter` is unavailable under the lists' checked options,
    // in a sentence for the user; empty when the rules allow it. The rules set the lists'
    // enabled flags from the same table, so after every run of the rules the reason is empty
    // exactly for the enabled options. Preconditions: 0 <= parameter < kParameterCount,
    // 0 <= option < List(parameter).OptionCount().
    std::string UnavailableReason(int parameter, int option) const;

    const SelectionState& Selection() const { return selection_; }
    const RowTable& Rows() const { return rows_; }

private:
    QuestionnaireView& view_;
    std::array<std::unique_ptr<OptionList>, kParameterCount> lists_;
    SelectionState selection_{};
    RowTable rows_{};
};

}  // namespace vvgron
