// The answers file of the headless renderer: what a user would type and click in the window.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Error.h"
#include "PlainControls.h"

namespace vvgron {

struct AnswerClick {
    int parameter = 0;  // ParameterIndex
    int option = 0;     // option index within the parameter
};

struct Answers {
    std::string organisation, address, contact, note;
    int quantity = 1;
    std::optional<std::string> spareParts;   // typed into the memo; CR LF line breaks
    std::optional<std::string> designation;  // typed over the designation field at the end
    std::vector<AnswerClick> clicks;
};

// Parses an answers file. Every key is optional; unknown keys, wrong types, unknown
// parameters or options, line breaks in single-line fields and quantities outside 1..999999
// are errors whose message says where (line and column for malformed JSON).
Result<Answers> ParseAnswers(std::string_view json);

// Applies the answers to a shown window as the user would: each click makes the option
// current and reports the click; then the memo and the designation are typed. A click on an
// option that is unavailable at that moment is an error naming the click.
std::optional<Error> ApplyAnswers(const Answers& answers, PlainWindow& window);

// The window's fields as the save button reads them.
struct WindowFields;
WindowFields FieldsOf(const Answers& answers, const PlainWindow& window);

}  // namespace vvgron
