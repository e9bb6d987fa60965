// The renderer's reading of an order code: what each part stands for, checked against what
// the questionnaire can produce.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "model/Codes.h"
#include "model/Error.h"

namespace vvgron {

// Decodes `code` and fills a fresh questionnaire from it (FillFromOrderCode), as the user would
// click the options; a code that the rules cannot produce (an interphase distance that the
// currents rule out) is refused at its first position that the questionnaire composes otherwise.
// Every error message starts with the position concerned.
Result<DecodedOrderCode> DecodeProducibleOrderCode(std::string_view code);

// Position by position: the parts' texts, the option or the fitting pairs of options that each
// decided part stands for, and the designation; one line each, the pairs indented below.
std::string DecodedText(std::string_view code, const DecodedOrderCode& decoded);

// {"order_code", "designation", "parts": [{"positions": [first, last], "text",
// "constant": true} or {"positions", "text", "parameters": [identifiers],
// "fits": [[option text per parameter], ...]}]}.
nlohmann::ordered_json DecodedJson(std::string_view code, const DecodedOrderCode& decoded);

}  // namespace vvgron
