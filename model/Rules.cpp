// The availability rules that keep the option lists consistent after every click.
#include <algorithm>

#include "model/Availability.h"
#include "model/Questionnaire.h"

namespace vvgron {

// Makes every option of the parameter's list available exactly when no row of the decision
// table rules it out under the lists' checked options as they are now.
void Questionnaire::ApplyDecisionTable(ParameterIndex parameter) {
    const CheckedOptions checked = CheckedOptionsOf(*this);
    for (int j = 0; j < lists_[parameter].OptionCount(); ++j)
        SetEnabled(parameter, j, RuleAgainst(parameter, j, checked) == nullptr);
}

// Moves every list whose checked option is unavailable to its first available option.
void Questionnaire::NormaliseSelections() {
    for (int i = 0; i < kParameterCount; ++i) {
        const OptionList& list = lists_[i];
        if (list.CheckedIndex() == -1)
            Check(i, 0);
        if (list.OptionEnabled(list.CheckedIndex()))
            continue;
        for (int j = 0; j < list.OptionCount(); ++j) {
            if (list.OptionEnabled(j)) {
                Check(i, j);
                break;
            }
        }
    }
}

// The memo is shown exactly while the kit is "есть", and offers its prompt for typing over.
void Questionnaire::ApplyMemoStep() {
    const bool visible = lists_[SparePartsKit].CheckedIndex() == 1;
    if (visible != memoVisible_) {
        memoVisible_ = visible;
        Notify({QuestionnaireChange::Kind::MemoShown});
    }
    if (memoVisible_ && form_.spareParts == SparePartsPrompt)
        Notify({QuestionnaireChange::Kind::MemoFocus});
}

// The rated and breaking currents decide the phase distances, which force the terminal
// distance; every click ends with the memo step.
void Questionnaire::ApplyAvailabilityRules(int clicked) {
    constexpr ParameterIndex kTriggers[] = {RatedCurrent, BreakingCurrent, PhaseDistance};
    if (std::find(std::begin(kTriggers), std::end(kTriggers), clicked) != std::end(kTriggers)) {
        ApplyDecisionTable(BreakingCurrent);
        ApplyDecisionTable(PhaseDistance);
        NormaliseSelections();
        ApplyDecisionTable(TerminalDistance);
        Check(TerminalDistance, lists_[TerminalDistance].OptionEnabled(0) ? 0 : 1);
    }
    ApplyMemoStep();
}

}  // namespace vvgron
