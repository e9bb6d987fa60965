// The form's data besides the 24 choices, and one table of its fields: the answers format, the
// window and the document read each field's key, label, kind and length limit from it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "model/Catalogue.h"

namespace vvgron {

struct Form {
    std::string organisation;
    std::string address;
    std::string contact;
    std::string note;
    std::string designation;  // composed from the choices, or typed over
    std::string orderCode;    // composed from the choices; never typed
    std::string spareParts;   // the memo's text, lines joined by CR LF
    int quantity = 1;

    bool operator==(const Form&) const = default;
};

inline constexpr int kMinQuantity = 1;
inline constexpr int kMaxQuantity = 999999;

// The form's fields, in the order in which the answers file writes them.
enum class FormField {
    Organisation,
    Address,
    Contact,
    Quantity,
    Note,
    SpareParts,
    Designation,
    OrderCode
};

enum class FieldKind { SingleLine, MultiLine, Number };

struct FormFieldRow {
    FormField field;
    std::string_view key;    // in the answers file
    std::string_view label;  // as the window shows it (the hidden order code: its accessible name)
    FieldKind kind;
    std::string Form::*text;  // where the form holds it; nullptr for the number
    std::size_t maxLength;    // in FieldTextLength units; 0 for the number
};

// Qt's own default for a one-line field, so that no file that the window ever saved is refused.
inline constexpr std::size_t kLineFieldMaxLength = 32767;
// The composed code has kOrderCodeLength characters; this only bounds what a file may bring.
inline constexpr std::size_t kOrderCodeMaxLength = 64;
// Far beyond any real list of spare parts, and at most 6 MB of UTF-8.
inline constexpr std::size_t kSparePartsMaxLength = 2'000'000;

inline constexpr std::array<FormFieldRow, 8> kFormFields{{
    {FormField::Organisation, "organisation", "Наименование организации", FieldKind::SingleLine,
     &Form::organisation, kLineFieldMaxLength},
    {FormField::Address, "address", "Адрес и номер телефона организации", FieldKind::SingleLine,
     &Form::address, kLineFieldMaxLength},
    {FormField::Contact, "contact", "ФИО контактного лица", FieldKind::SingleLine, &Form::contact,
     kLineFieldMaxLength},
    {FormField::Quantity, "quantity", "Количество, шт.", FieldKind::Number, nullptr, 0},
    {FormField::Note, "note", "Примечание, дополнительные требования", FieldKind::SingleLine,
     &Form::note, kLineFieldMaxLength},
    {FormField::SpareParts, "spare_parts", ParameterCatalogue[SparePartsKit].caption,
     FieldKind::MultiLine, &Form::spareParts, kSparePartsMaxLength},
    {FormField::Designation, "designation", "Условное обозначение выключателя",
     FieldKind::SingleLine, &Form::designation, kLineFieldMaxLength},
    {FormField::OrderCode, "order_code", "Код для заказа", FieldKind::SingleLine, &Form::orderCode,
     kOrderCodeMaxLength},
}};

static_assert(
    [] {
        for (std::size_t i = 0; i < kFormFields.size(); ++i) {
            if (static_cast<std::size_t>(kFormFields[i].field) != i)
                return false;
        }
        return true;
    }(),
    "each row stands at its FormField");

// The row of `field`.
constexpr const FormFieldRow& FormFieldRowOf(FormField field) {
    return kFormFields[static_cast<std::size_t>(field)];
}

// The row whose answers key is `key`, or nullptr.
constexpr const FormFieldRow* FormFieldRowByKey(std::string_view key) {
    for (const FormFieldRow& row : kFormFields) {
        if (row.key == key)
            return &row;
    }
    return nullptr;
}

// The length of a field's text as the window counts it: UTF-16 code units (Utf16Length), a
// CR LF line break one, as the memo holds it.
std::size_t FieldTextLength(std::string_view text);

// `typed` as the form holds it in the text field `row`: the memo's line breaks of any kind
// become CR LF; nothing when a one-line field is given a line break.
std::optional<std::string> TextAsHeld(const FormFieldRow& row, std::string_view typed);

// Whether `text` fits the limit of the text field `row`.
inline bool FitsField(const FormFieldRow& row, std::string_view text) {
    return FieldTextLength(text) <= row.maxLength;
}

// What a text beyond the limit of `row` is told: "текст длиннее N символов".
std::string TooLongText(const FormFieldRow& row);

}  // namespace vvgron
