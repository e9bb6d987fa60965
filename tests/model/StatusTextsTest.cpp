/*
 * Checks the Russian sentences that explain the rules' effects: which other choices moved along
 * with a chosen one, and why options are dimmed. Both are built from plain arrays of checked
 * options, one entry per parameter. The last test ties those arrays to a real questionnaire.
 */
#include "model/StatusTexts.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace vvgron {
namespace {

using Choices = std::initializer_list<std::pair<ParameterIndex, int>>;

// Parameters not named stay at option 0, the default. No rules run here, so a test can set up
// states that clicking would not leave behind, such as 2000 А with phase distance 0, or -1 for no
// checked option.
CheckedOptions With(Choices choices) {
    CheckedOptions checked{};
    checked.fill(0);
    for (const auto& [parameter, option] : choices) checked[parameter] = option;
    return checked;
}

TEST(MovedChoicesSentence, NamesWhatElseMovedByCaptionAndOption) {
    struct Case {
        const char* name;
        ParameterIndex chosen;
        Choices before, after;
        std::string sentence;
    };
    // In the first case three lists differ, but the chosen rated current is left out. The other
    // two are joined by a semicolon, and the second caption starts in lower case, while option
    // texts such as «DC 110» keep their capitals.
    const Case cases[] = {
        {"the currents move both distances",
         RatedCurrent,
         {},
         {{RatedCurrent, 3}, {PhaseDistance, 2}, {TerminalDistance, 1}},
         "Межфазное расстояние (Р): 275 mm; расстояние между выводами, мм (h2/h1): 310/252"},
        {"the chosen list itself is not told", RatedCurrent, {}, {{RatedCurrent, 3}}, ""},
        {"nothing moved", PhaseDistance, {{PhaseDistance, 2}}, {{PhaseDistance, 2}}, ""},
        {"a list left without a checked option is skipped",
         PhaseDistance,
         {},
         {{PhaseDistance, 1}, {TerminalDistance, -1}, {BreakingCurrent, 2}},
         "Номинальный ток отключения при коротком замыкании: 31,5 kA"},
        {"a later Latin capital stays readable",
         Execution,
         {},
         {{MotorDriveVoltage, 1}, {OperatingVoltage, 2}},
         "Напряжение моторного привода, В: AC 230; эксплуатационное напряжение, В: DC 110"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MovedChoicesSentence(c.chosen, With(c.before), With(c.after)), c.sentence)
            << c.name;
    }
}

TEST(UnavailableOptionsSentence, GroupsTheDimmedOptionsByTheirReason) {
    struct Case {
        const char* name;
        ParameterIndex parameter;
        Choices checked;
        std::string sentence;
    };
    // Options with a common reason share one entry, as 150 mm and 210 mm do under 2000 А. When the
    // ruling list has nothing checked, both terminal distances are dimmed and the reason names the
    // parameter to choose.
    const Case cases[] = {
        {"both small distances for one reason",
         PhaseDistance,
         {{RatedCurrent, 3}},
         "150 mm, 210 mm: недоступно при номинальном токе 2000 А"},
        {"a ruling list without a checked option",
         TerminalDistance,
         {{PhaseDistance, -1}},
         "275/237, 310/252: недоступно, пока не выбран параметр «Межфазное расстояние (Р)»"},
        {"the defaults dim the larger terminal distance",
         TerminalDistance,
         {},
         "310/252: недоступно при межфазном расстоянии 150 mm"},
        {"every option available", RatedCurrent, {{RatedCurrent, 6}}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnavailableOptionsSentence(c.parameter, With(c.checked)), c.sentence) << c.name;
}

TEST(CheckedOptionsOf, FollowsTheQuestionnairesLists) {
    Questionnaire questionnaire;
    questionnaire.Click(RatedCurrent, 3);
    const CheckedOptions checked = CheckedOptionsOf(questionnaire);
    // One click accounts for three entries, two of them set by the rules. Comparing the whole
    // array also shows that no other list moved.
    EXPECT_EQ(checked, With({{RatedCurrent, 3}, {PhaseDistance, 2}, {TerminalDistance, 1}}));
}

}  // namespace
}  // namespace vvgron
