// Filling the questionnaire from an order code: every parameter that the code decides is
// clicked as the user would click it, so that the availability rules stay the one judge of
// what the questionnaire can produce.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/Codes.h"
#include "model/Questionnaire.h"

namespace vvgron {

// A part of the code that several options, or pairs of options, give: the one taken.
struct OrderCodeChoice {
    const OrderCodePart* part = nullptr;
    std::string text;          // the code's characters at the part's positions
    std::vector<int> options;  // the option taken for each parameter of the part, in its order
    int fitCount = 0;          // how many options or pairs give `text`; more than one
    bool keptCurrent = false;  // the questionnaire's checked options fitted and were kept

    bool operator==(const OrderCodeChoice&) const = default;
};

struct OrderCodeFill {
    DecodedOrderCode decoded;              // the code read part by part
    std::vector<OrderCodeChoice> choices;  // the parts that were a choice, in position order
};

// Clicks every parameter that enters `code`, in catalogue order. A part that one option or
// pair gives takes it; a part that several give keeps the questionnaire's checked options
// when they fit, else takes the first fitting pair in catalogue order. The other parameters
// and the texts stay as they are. Faults, with the questionnaire left unchanged: a text that
// DecodeOrderCode refuses, and a code that the rules cannot produce, named at its first
// position that the clicked questionnaire composes otherwise. Every message starts with
// "позиция N:".
std::variant<OrderCodeFill, OrderCodeFault> FillFromOrderCode(std::string_view code,
                                                              Questionnaire& questionnaire);

// One line for the user that names the choice's positions, the options taken and how many
// fitted, so that the choice can be checked: "позиция 19 «1»: Напряжение моторного привода,
// В — DC 220; Эксплуатационное напряжение, В — DC 220 (оставлен прежний выбор; подходящих
// вариантов: 13)".
std::string ChoiceText(const OrderCodeChoice& choice);

}  // namespace vvgron
