// The questionnaire as the user fills it in, without a window: the 24 option lists, the
// selection state, the composed codes, the spare-parts memo and the form's texts. The window,
// the renderer, the answers and the tests all change it through these operations and learn
// what changed from one notification.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "model/Availability.h"
#include "model/Catalogue.h"
#include "model/Check.h"
#include "model/FormFields.h"
#include "model/OptionList.h"
#include "model/SelectionState.h"

namespace vvgron {

// One thing that an operation changed, reported at once, before the operation goes on.
struct QuestionnaireChange {
    enum class Kind {
        Checked,      // `parameter`'s checked option; Selection() and the codes follow
        Enabled,      // the enabled flag of `option` of `parameter`
        CurrentItem,  // `parameter`'s current item
        Codes,        // OrderCode and Designation of Fields() were recomposed
        MemoShown,    // MemoVisible() changed
        MemoFocus,    // the memo is to take the input focus with all of its text selected
        Text,         // the text of form field `field` was set
        Quantity,     // the form's quantity was set
    };
    Kind kind;
    int parameter = -1;  // Checked, Enabled, CurrentItem
    int option = -1;     // Enabled: the option; Checked: the option now checked
    FormField field = FormField::Organisation;  // Text

    bool operator==(const QuestionnaireChange&) const = default;
};

class Questionnaire {
public:
    using ChangeHandler = std::function<void(const QuestionnaireChange&)>;

    // A questionnaire as the window shows it at its start: every list with option 0 checked,
    // the codes composed from those, the prompt in the memo, and the rules run once as if the
    // rated current had been clicked (which leaves only "310/252" unavailable). Reports nothing.
    Questionnaire();

    // A copy has the state and no handler: a dry run on a copy changes no view.
    Questionnaire(const Questionnaire& other);
    Questionnaire& operator=(const Questionnaire& other);

    // Receives every change from now on; an empty handler receives nothing.
    void SetChangeHandler(ChangeHandler handler) { onChange_ = std::move(handler); }

    // Precondition: 0 <= parameter < kParameterCount.
    const OptionList& List(int parameter) const {
        VVGRON_EXPECTS(0 <= parameter && parameter < kParameterCount);
        return lists_[parameter];
    }
    const SelectionState& Selection() const { return selection_; }
    // The form as the save prints it: the typed texts, the quantity, the memo's text with its
    // prompt, the designation (composed or typed over) and the order code.
    const Form& Fields() const { return form_; }
    bool MemoVisible() const { return memoVisible_; }

    // The user's click on an option: it becomes the list's current item, then the click is
    // reported (ReportClick).
    void Click(int parameter, int option);

    // Makes `item` the current item of `parameter`'s list without a click report, as a keyboard
    // move does before it reports; -1 for none.
    void SetCurrentItem(int parameter, int item);

    // The user's toggle of `item`: checks it when the list allows (OptionList::CanToggle) and
    // reports the change. Returns whether the checked option changed. Runs no rules.
    bool Toggle(int parameter, int item);

    // A list's click report: checks its current item if that option is enabled, then runs the
    // availability rules with the list. Ignored while the list has no current item.
    void ReportClick(int parameter);

    // The user's typing into a text field. The designation is composed again at the next change
    // of a checked option. Precondition: `field` holds text (the quantity is SetQuantity's) and
    // is not the order code, which is only ever composed.
    void SetText(FormField field, std::string_view text);
    // Precondition: kMinQuantity <= quantity <= kMaxQuantity.
    void SetQuantity(int quantity);

    // Why option `option` of `parameter` is unavailable under the lists' checked options, in
    // a sentence for the user; empty when the rules allow it. After every run of the rules the
    // reason is empty exactly for the enabled options. Preconditions: 0 <= parameter <
    // kParameterCount, 0 <= option < List(parameter).OptionCount().
    std::string UnavailableReason(int parameter, int option) const;

private:
    // Builds the start state by running the rules; every other start copies it (AtStart).
    struct RunRules {};
    explicit Questionnaire(RunRules);
    static const Questionnaire& AtStart();

    void Notify(const QuestionnaireChange& change) const;
    // Checks option `option`; when that changes the checked option, stores it into the
    // selection, recomposes both codes and reports both.
    void Check(int parameter, int option);
    void SetEnabled(int parameter, int option, bool enabled);

    // The availability rules (Rules.cpp).
    void ApplyAvailabilityRules(int clicked);
    void ApplyDecisionTable(ParameterIndex parameter);
    void NormaliseSelections();
    void ApplyMemoStep();

    std::array<OptionList, kParameterCount> lists_;
    SelectionState selection_{};
    Form form_;
    bool memoVisible_ = false;
    ChangeHandler onChange_;
};

// The checked option of each of the questionnaire's lists, -1 where none is checked: what the
// decision table is read against.
CheckedOptions CheckedOptionsOf(const Questionnaire& questionnaire);

}  // namespace vvgron
