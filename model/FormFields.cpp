/*
 * Measures a field's text in the units of its length limit, converts typed text to the stored form
 * and words the message for text that is too long.
 */
#include "model/FormFields.h"

#include "model/Utf8.h"

namespace vvgron {

std::size_t FieldTextLength(std::string_view text) {
    // Utf16Length counts a CR LF as two, so "a\r\nb" gives 4 - 1 = 3.
    std::size_t lineBreaks = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
         at = text.find("\r\n", at + 2))
        ++lineBreaks;
    return Utf16Length(text) - lineBreaks;
}

std::optional<std::string> TextAsHeld(const FormFieldRow& row, std::string_view typed) {
    if (row.kind == FieldKind::SingleLine) {
        if (typed.find_first_of("\r\n") != std::string_view::npos)
            return std::nullopt;
        return std::string(typed);
    }
    std::string held;
    held.reserve(typed.size());
    for (std::size_t i = 0; i < typed.size(); ++i) {
        // The LF that follows writes the whole pair, so "a\r\nb\rc" becomes "a\r\nb\r\nc" and text
        // already in CR LF stays unchanged.
        if (typed[i] == '\r' && i + 1 < typed.size() && typed[i + 1] == '\n')
            continue;
        if (typed[i] == '\n' || typed[i] == '\r') {
            held += "\r\n";
        } else {
            held += typed[i];
        }
    }
    return held;
}

std::string TooLongText(const FormFieldRow& field) {
    return "текст длиннее " + std::to_string(field.maxLength) + " символов";
}

}  // namespace vvgron
