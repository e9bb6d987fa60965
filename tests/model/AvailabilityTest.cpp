/*
 * Checks the availability rules from two sides. The first test feeds hand-built option arrays to
 * the free functions UnavailableReason and RuleAgainst and compares the exact Russian text; the
 * second drives a Questionnaire through clicks and compares its reasons with its lists' enabled
 * flags. An empty reason means that the option is available, and both tests rest on that
 * convention.
 */
#include "model/Availability.h"

#include <gtest/gtest.h>

#include <string>

#include "model/Questionnaire.h"

namespace vvgron {
namespace {

// Option 0 is checked for every parameter, so a table row lists only the parameters that differ,
// and an empty list leaves this state as it is.
CheckedOptions Defaults() {
    CheckedOptions checked{};
    checked.fill(0);
    return checked;
}

// Every row of the decision table rules at least once; a parameter without a checked option
// (which the lists never have) allows nothing.
TEST(AvailabilityTable, ReasonsNameTheRulingChoice) {
    struct Case {
        const char* name;
        // Pairs of parameter and checked option, written over the defaults; -1 stands for a
        // parameter with nothing checked.
        std::initializer_list<std::pair<ParameterIndex, int>> checked;
        ParameterIndex parameter;
        int option;
        std::string reason;
    };
    // Some rows sit on either side of a limit: 150 mm is refused at 2000 А (rated option 3) and at
    // 40 kA (breaking option 3), yet allowed at 1600 А with 31,5 kA, option 2 of both. Where 3150
    // А and 50 kA are checked together, the expected reason names the rated current, so the order
    // in which the rules are consulted matters.
    const Case cases[] = {
        {"150 mm at 2000 А",
         {{RatedCurrent, 3}},
         PhaseDistance,
         0,
         "Недоступно при номинальном токе 2000 А"},
        {"210 mm at 4000 А",
         {{RatedCurrent, 6}},
         PhaseDistance,
         1,
         "Недоступно при номинальном токе 4000 А"},
        {"150 mm at 40 kA",
         {{BreakingCurrent, 3}},
         PhaseDistance,
         0,
         "Недоступно при номинальном токе отключения 40 kA"},
        {"both currents rule, the rated one is named",
         {{RatedCurrent, 5}, {BreakingCurrent, 4}},
         PhaseDistance,
         1,
         "Недоступно при номинальном токе 3150 А"},
        {"275/237 at 275 mm",
         {{PhaseDistance, 2}},
         TerminalDistance,
         0,
         "Недоступно при межфазном расстоянии 275 mm"},
        {"310/252 at 210 mm",
         {{PhaseDistance, 1}},
         TerminalDistance,
         1,
         "Недоступно при межфазном расстоянии 210 mm"},
        {"breaking current without a rated current",
         {{RatedCurrent, -1}},
         BreakingCurrent,
         2,
         "Недоступно, пока не выбран параметр «Номинальный ток»"},
        {"275 mm without a breaking current",
         {{BreakingCurrent, -1}},
         PhaseDistance,
         2,
         "Недоступно, пока не выбран параметр «Номинальный ток отключения при коротком "
         "замыкании»"},
        {"150 mm at 1600 А and 31,5 kA",
         {{RatedCurrent, 2}, {BreakingCurrent, 2}},
         PhaseDistance,
         0,
         ""},
        {"275 mm at 4000 А and 50 kA",
         {{RatedCurrent, 6}, {BreakingCurrent, 4}},
         PhaseDistance,
         2,
         ""},
        {"275/237 at 150 mm", {}, TerminalDistance, 0, ""},
        {"a parameter that no rule rules",
         {{RatedCurrent, -1}, {PhaseDistance, -1}},
         Execution,
         1,
         ""},
    };
    for (const Case& c : cases) {
        CheckedOptions checked = Defaults();
        for (const auto& [parameter, option] : c.checked) checked[parameter] = option;
        EXPECT_EQ(UnavailableReason(c.parameter, c.option, checked), c.reason) << c.name;
        // The rule pointer and the text must agree: no rule goes with an empty reason, and a rule
        // with a non-empty one.
        EXPECT_EQ(RuleAgainst(c.parameter, c.option, checked) == nullptr, c.reason.empty())
            << c.name;
    }
}

// Over every combination of the ruling choices the lists' enabled flags, which the rules set,
// and the reasons agree option by option.
TEST(AvailabilityTable, ReasonsAgreeWithTheRulesInEveryState) {
    // 7 × 5 × 3 gives 105 click sequences, each on a fresh questionnaire so that no state carries
    // over from the last one.
    for (int rated = 0; rated < 7; ++rated) {
        for (int breaking = 0; breaking < 5; ++breaking) {
            for (int phase = 0; phase < 3; ++phase) {
                Questionnaire q;
                q.Click(RatedCurrent, rated);
                q.Click(BreakingCurrent, breaking);
                q.Click(PhaseDistance, phase);
                for (int p = 0; p < kParameterCount; ++p) {
                    for (int option = 0; option < q.List(p).OptionCount(); ++option) {
                        const std::string reason = q.UnavailableReason(p, option);
                        // Flag and reason come from the same questionnaire, so the comparison
                        // holds for whatever state the clicks led to. The three numbers in the
                        // failure message are the options clicked, which need not be the ones
                        // checked afterwards.
                        EXPECT_EQ(reason.empty(), q.List(p).OptionEnabled(option))
                            << rated << " " << breaking << " " << phase << ": parameter " << p
                            << " option " << option << " " << reason;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace vvgron
