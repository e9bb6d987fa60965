// The decision table of the availability rules: which choice rules out which options, and
// the sentence that tells the user why. The rules set the options' availability from it and
// the window explains a dimmed option from it, so the two cannot disagree.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "model/Catalogue.h"
#include "model/Check.h"

namespace vvgron {

// A set of option indices of one parameter: bit i stands for option i.
using OptionSet = unsigned;
static_assert(kMaxOptionCount <= 32, "an OptionSet holds a bit for every option");

// Options first..last. Precondition: 0 <= first <= last < kMaxOptionCount.
constexpr OptionSet OptionRange(int first, int last) {
    VVGRON_EXPECTS(0 <= first && first <= last && last < kMaxOptionCount);
    OptionSet set = 0;
    for (int i = first; i <= last; ++i) set |= 1u << i;
    return set;
}

// The options `ruled` of parameter `target` are available only while the checked option of
// parameter `ruling` lies in `allowing`.
struct AvailabilityRule {
    ParameterIndex target;
    OptionSet ruled;
    ParameterIndex ruling;
    OptionSet allowing;
    // Completes "Недоступно ", and the ruling option's text follows it.
    std::string_view because;
};

// A high rated or breaking current rules out the two smaller interphase distances, and the
// interphase distance fixes the terminal distance. An option is available when every row
// that rules it allows the checked option of its ruling parameter.
inline constexpr std::array<AvailabilityRule, 6> AvailabilityRules{{
    {BreakingCurrent, OptionRange(0, 4), RatedCurrent, OptionRange(0, 6), "при номинальном токе"},
    {PhaseDistance, OptionRange(0, 1), RatedCurrent, OptionRange(0, 2), "при номинальном токе"},
    {PhaseDistance, OptionRange(0, 1), BreakingCurrent, OptionRange(0, 2),
     "при номинальном токе отключения"},
    {PhaseDistance, OptionRange(2, 2), BreakingCurrent, OptionRange(0, 4),
     "при номинальном токе отключения"},
    {TerminalDistance, OptionRange(0, 0), PhaseDistance, OptionRange(0, 1),
     "при межфазном расстоянии"},
    {TerminalDistance, OptionRange(1, 1), PhaseDistance, OptionRange(2, 2),
     "при межфазном расстоянии"},
}};

// The checked option of every parameter, -1 where none is checked.
using CheckedOptions = std::array<int, kParameterCount>;

// The first row of AvailabilityRules that rules option `option` of `parameter` out under
// `checked`, or nullptr when the option is available. Options of parameters that no row
// rules are always available. Preconditions: 0 <= parameter < kParameterCount,
// 0 <= option < kMaxOptionCount.
const AvailabilityRule* RuleAgainst(int parameter, int option, const CheckedOptions& checked);

// What follows "Недоступно" when `rule` rules an option out under `checked`: the ruling
// choice (" при номинальном токе 2000 А"), or, while its parameter has no checked option,
// ", пока не выбран параметр «Номинальный ток»".
std::string UnavailableClause(const AvailabilityRule& rule, const CheckedOptions& checked);

// Why option `option` of `parameter` is unavailable under `checked`, naming the ruling
// choice ("Недоступно при номинальном токе 2000 А"); empty when the option is available.
std::string UnavailableReason(int parameter, int option, const CheckedOptions& checked);

}  // namespace vvgron
