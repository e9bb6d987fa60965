#include "Rules.h"

#include <array>

namespace vvgron {
namespace {

bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

// "150 mm", "210 mm", "275 mm" by the rated and the breaking current:
//   rated 630..1600 A, breaking 20..31,5 kA:  all three
//   rated 630..1600 A, breaking 40..50 kA:    only 275 mm
//   rated 2000..4000 A:                       only 275 mm
std::array<bool, 3> PhaseDistanceAvailability(int ratedCurrent, int breakingCurrent) {
    const bool anyBreaking = InRange(breakingCurrent, 0, 4);
    if (InRange(ratedCurrent, 0, 2)) {
        const bool lowBreaking = InRange(breakingCurrent, 0, 2);
        return {lowBreaking, lowBreaking, anyBreaking};
    }
    return {false, false, anyBreaking};
}

// "275/237" and "310/252" by the phase distance: 150 and 210 mm take the first, 275 mm the
// second.
std::array<bool, 2> TerminalDistanceAvailability(int phaseDistance) {
    return {InRange(phaseDistance, 0, 1), phaseDistance == 2};
}

template <std::size_t N>
void SetAvailability(OptionList& list, const std::array<bool, N>& available) {
    for (std::size_t j = 0; j < N; ++j) list.SetOptionEnabled(static_cast<int>(j), available[j]);
}

void ApplyMemoStep(const OptionList& spareParts, MemoControl& memo) {
    memo.SetVisible(spareParts.CheckedIndex() == 1);
    if (memo.Visible() && memo.Text() == SparePartsPrompt)
        memo.FocusAndSelectAll();
}

}  // namespace

void NormaliseSelections(const RowTable& table) {
    for (const RowEntry& entry : table) {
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
    for (const RowEntry& entry : table) entry.Row->SetTop(entry.RecordedTop);
}

void ApplyAvailabilityRules(const OptionList& clicked, const RowTable& table, MemoControl& memo) {
    OptionList& ratedCurrent = *table[RatedCurrent].List;
    OptionList& breakingCurrent = *table[BreakingCurrent].List;
    OptionList& phaseDistance = *table[PhaseDistance].List;
    OptionList& terminalDistance = *table[TerminalDistance].List;

    const bool triggers =
        &clicked == &ratedCurrent || &clicked == &breakingCurrent || &clicked == &phaseDistance;
    if (triggers) {
        const bool anyRated = InRange(ratedCurrent.CheckedIndex(), 0, 6);
        SetAvailability(breakingCurrent,
                        std::array<bool, 5>{anyRated, anyRated, anyRated, anyRated, anyRated});
        if (ratedCurrent.CheckedIndex() >= 0) {
            SetAvailability(phaseDistance,
                            PhaseDistanceAvailability(ratedCurrent.CheckedIndex(),
                                                      breakingCurrent.CheckedIndex()));
        }
        NormaliseSelections(table);
        SetAvailability(terminalDistance,
                        TerminalDistanceAvailability(phaseDistance.CheckedIndex()));
        terminalDistance.SetCheckedIndex(terminalDistance.OptionEnabled(0) ? 0 : 1);
    }
    ApplyMemoStep(*table[SparePartsKit].List, memo);
}

}  // namespace vvgron
