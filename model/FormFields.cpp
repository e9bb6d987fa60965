#include "model/FormFields.h"

#include "model/Utf8.h"

namespace vvgron {

std::size_t FieldTextLength(std::string_view text) {
    std::size_t lineBreaks = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
         at = text.find("\r\n", at + 2))
        ++lineBreaks;
    return Utf16Length(text) - lineBreaks;
}

std::string TooLongText(const FormFieldRow& field) {
    return "текст длиннее " + std::to_string(field.maxLength) + " символов";
}

}  // namespace vvgron
