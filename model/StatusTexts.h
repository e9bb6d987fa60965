// The sentences that the window's status line shows and announces to screen readers: what
// the rules moved after a choice, and why a list's dimmed options are unavailable. Built from
// the catalogue's captions and options and the decision table.
#pragma once

#include <string>

#include "model/Availability.h"
#include "model/Questionnaire.h"

namespace vvgron {

// What a choice in parameter `chosen` made the rules move: every other parameter whose checked
// option differs between `before` and `after`, in catalogue order, as its caption and its new
// option, joined by "; " with the later captions in lower case ("Межфазное расстояние (Р):
// 275 mm; расстояние между выводами, мм (h2/h1): 310/252"). Empty when nothing else moved;
// a parameter left without a checked option is skipped. Precondition: 0 <= chosen <
// kParameterCount.
std::string MovedChoicesSentence(int chosen, const CheckedOptions& before,
                                 const CheckedOptions& after);

// Why the options of `parameter` that the decision table rules out under `checked` are
// unavailable, the options of one reason together ("150 mm, 210 mm: недоступно при
// номинальном токе 2000 А"), groups in the order of their first option, joined by "; ".
// Empty when every option is available. Precondition: 0 <= parameter < kParameterCount.
std::string UnavailableOptionsSentence(int parameter, const CheckedOptions& checked);

}  // namespace vvgron
