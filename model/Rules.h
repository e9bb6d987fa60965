// The availability rules that keep the option lists consistent after every click.
#pragma once

#include "Controls.h"
#include "OptionList.h"
#include "RowTable.h"

namespace vvgron {

// Recomputes the availability of the breaking currents, phase distances and terminal
// distances from the decision table of Availability.h when the clicked list is one of RatedCurrent, BreakingCurrent or PhaseDistance,
// moves selections that became unavailable, forces the terminal distance, and always ends
// with the memo step: the memo is shown exactly while SparePartsKit is "есть" and takes the
// focus with all text selected while it holds the prompt.
// Precondition: every entry of the table has its row and list.
void ApplyAvailabilityRules(const OptionList& clicked, RowTable& table, MemoControl& memo);

// Moves every list whose checked option is unavailable to its first available option, then
// writes each row's recorded top back.
void NormaliseSelections(RowTable& table);

}  // namespace vvgron
