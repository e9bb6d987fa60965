// The answers format: what a user would type and click in the window. The renderer reads it,
// and every saved questionnaire carries its own state in it, so both programs open it again.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Error.h"
#include "model/FormFields.h"
#include "model/Questionnaire.h"

namespace vvgron {

struct AnswerClick {
    int parameter = 0;  // ParameterIndex
    int option = 0;     // option index within the parameter

    bool operator==(const AnswerClick&) const = default;
};

// The value of "format" in the files that this program writes, and the newest "version" read.
inline constexpr std::string_view kAnswersFormat = "vvgron-questionnaire";
inline constexpr int kAnswersVersion = 1;

// What ParseAnswers reads at most: arrays and objects nested this deep (the format's own
// deepest value, a click, sits at depth 3) and this many values of any kind in the file (a
// saved questionnaire holds about 40).
inline constexpr int kMaxAnswersNesting = 8;
inline constexpr std::size_t kMaxAnswersValues = 100000;

struct Answers {
    // The fields that the file gives, by FormField; the others keep the form's defaults and
    // are not applied. The memo's line breaks are CR LF; the order code is what the applied
    // state must compose.
    Form form;
    std::array<bool, kFormFields.size()> given{};
    std::vector<AnswerClick> selections;  // at most one per parameter, in catalogue order
    std::vector<AnswerClick> clicks;
    // The option that each of these parameters must end with ("option_texts" of the renderer's
    // report), at most one per parameter, in catalogue order; checked, never applied.
    std::vector<AnswerClick> statedOptions;

    bool Given(FormField field) const { return given[static_cast<std::size_t>(field)]; }
    // Sets a text field and marks it given. Precondition: `field` is a text field.
    void SetText(FormField field, std::string text);
    void SetQuantity(int quantity);

    bool operator==(const Answers&) const = default;
};

// Parses an answers file, or the renderer's --json report of one: its "option_texts" are read
// into statedOptions, and the keys that tell of the run ("pages", "input", "output" and their
// "_bytes") are passed over. A parameter is named by its identifier or its index, in
// "selections" and "option_texts" as in "clicks". Every key is optional; unknown keys, wrong
// types, unknown parameters or options, a parameter named twice, line breaks in single-line
// fields, texts longer than their field's limit (kFormFields, counted by FieldTextLength),
// quantities outside 1..999999, a "format" other than kAnswersFormat and a "version" other
// than 1..kAnswersVersion are errors whose message says where (line and column for malformed
// JSON) and quotes texts of the file with Quoted. So are a key repeated in one object (naming
// the key and both places), nesting deeper than kMaxAnswersNesting, more than
// kMaxAnswersValues values and any byte after the value but white space; these are refused
// before any value is built, in time and memory linear in the text's length.
Result<Answers> ParseAnswers(std::string_view json);

// The answers that reopen a questionnaire as it stands: its form as it is (the memo's text
// with its prompt, the designation typed over or not, the order code) and every parameter's
// checked option.
Answers AnswersOf(const Questionnaire& questionnaire);

// The answers as a file that ParseAnswers reads back to the same answers but their stated
// options ("option_texts"), which are not written: "format",
// "version", the texts, "quantity", "order_code" when known, "selections" by option text
// and "clicks" when there are any; the memo's lines end with LF.
std::string SerialiseAnswers(const Answers& answers);

// Applies the answers to a questionnaire as the user would: each selection, in catalogue
// order, and then each click makes the option current and reports the click; then the texts
// are typed, the designation last, and the quantity set. A selection or click on an option
// that is unavailable at that moment, a stated option other than the one the state holds,
// and an order code other than the one the state composes, are errors naming them; what was
// applied before stays applied.
std::optional<Error> ApplyAnswers(const Answers& answers, Questionnaire& questionnaire);

}  // namespace vvgron
