/*
 * Finds the first table row that forbids an option under the checked choices and words that row
 * for the user. With RatedCurrent at option 3 and PhaseDistance option 0, bit 3 is missing from
 * the allowed set 0..2, which gives "Недоступно при номинальном токе 2000 А".
 */
#include "model/Availability.h"

namespace vvgron {

const AvailabilityRule* RuleAgainst(int parameter, int option, const CheckedOptions& checked) {
    VVGRON_EXPECTS(0 <= parameter && parameter < kParameterCount);
    VVGRON_EXPECTS(0 <= option && option < kMaxOptionCount);
    for (const AvailabilityRule& rule : AvailabilityRules) {
        if (rule.target != parameter || (rule.ruled & (1u << option)) == 0)
            continue;
        // The -1 of an unchecked parameter has to be caught before it is used as a shift count,
        // since a negative shift is undefined.
        const int ruling = checked[rule.ruling];
        // A parameter without a checked option allows nothing.
        if (ruling < 0 || (rule.allowing & (1u << ruling)) == 0)
            return &rule;
    }
    return nullptr;
}

std::string UnavailableClause(const AvailabilityRule& rule, const CheckedOptions& checked) {
    const Parameter& ruling = ParameterCatalogue[rule.ruling];
    const int choice = checked[rule.ruling];
    if (choice < 0)
        return ", пока не выбран параметр «" + std::string(ruling.caption) + "»";
    return " " + std::string(rule.because) + " " + std::string(ruling.options[choice]);
}

std::string UnavailableReason(int parameter, int option, const CheckedOptions& checked) {
    const AvailabilityRule* rule = RuleAgainst(parameter, option, checked);
    if (rule == nullptr)
        return {};
    return "Недоступно" + UnavailableClause(*rule, checked);
}

}  // namespace vvgron
