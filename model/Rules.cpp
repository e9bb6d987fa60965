#include "Rules.h"

#include <algorithm>
#include <iterator>

#include "Availability.h"

namespace vvgron {
namespace {

CheckedOptions CheckedOf(const RowTable& table) {
    CheckedOptions checked{};
    for (std::size_t i = 0; i < table.size(); ++i) checked[i] = table[i].List->CheckedIndex();
    return checked;
}

// Makes every option of the parameter's list available exactly when no row of the decision
// table rules it out under the lists' checked options as they are now.
void ApplyDecisionTable(ParameterIndex parameter, RowTable& table) {
    const CheckedOptions checked = CheckedOf(table);
    OptionList& list = *table[parameter].List;
    for (int j = 0; j < list.OptionCount(); ++j)
        list.SetOptionEnabled(j, RuleAgainst(parameter, j, checked) == nullptr);
}

void ApplyMemoStep(const OptionList& spareParts, MemoControl& memo) {
    memo.SetVisible(spareParts.CheckedIndex() == 1);
    if (memo.Visible() && memo.Text() == SparePartsPrompt)
        memo.FocusAndSelectAll();
}

}  // namespace

void NormaliseSelections(RowTable& table) {
    for (RowEntry& entry : table) {
        OptionList& list = *entry.List;
        if (list.CheckedIndex() == -1)
            list.SetCheckedIndex(0);
        if (list.OptionEnabled(list.CheckedIndex()))
            continue;
        for (int j = 0; j < list.OptionCount(); ++j) {
            if (list.OptionEnabled(j)) {
                list.SetCheckedIndex(j);
                break;
            }
        }
    }
    for (RowEntry& entry : table) entry.Row->SetTop(entry.RecordedTop);
}

void ApplyAvailabilityRules(const OptionList& clicked, RowTable& table, MemoControl& memo) {
    const OptionList* triggers[] = {table[RatedCurrent].List, table[BreakingCurrent].List,
                                    table[PhaseDistance].List};
    if (std::find(std::begin(triggers), std::end(triggers), &clicked) != std::end(triggers)) {
        ApplyDecisionTable(BreakingCurrent, table);
        ApplyDecisionTable(PhaseDistance, table);
        NormaliseSelections(table);
        ApplyDecisionTable(TerminalDistance, table);
        OptionList& terminalDistance = *table[TerminalDistance].List;
        terminalDistance.SetCheckedIndex(terminalDistance.OptionEnabled(0) ? 0 : 1);
    }
    ApplyMemoStep(*table[SparePartsKit].List, memo);
}

}  // namespace vvgron
