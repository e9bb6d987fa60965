// The form's fields and one table of those that hold text: the answers format, the window and
// the document read each field's key, label, kind and length limit from it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "ConstUnit.h"

namespace vvgron {

// The window's fields as they are when the save button is pressed.
struct WindowFields {
    std::string organisation;  // Edit3
    std::string address;       // Edit4
    std::string contact;       // Edit5
    std::string note;          // Edit6
    std::string designation;   // Edit2
    std::string orderCode;     // Edit1
    int quantity = 1;          // SpinEdit1
    std::string spareParts;    // Memo1, lines joined by CR LF
    bool operator==(const WindowFields&) const = default;
};

// The text fields, in the order of the table's rows.
enum class FieldId { Organisation, Address, Contact, Note, Designation, OrderCode, SpareParts };

enum class FieldLines { Single, Multi };

struct FormField {
    FieldId id;
    std::string WindowFields::*text;  // where the window's fields hold it
    std::string_view key;             // in the answers file
    std::string_view label;  // as the window shows it (the hidden order code: its accessible name)
    FieldLines lines;
    std::size_t maxLength;  // in FieldTextLength units
};

// Qt's own default for a one-line field, so that no file that the window ever saved is refused.
inline constexpr std::size_t kLineFieldMaxLength = 32767;
// The composed code has kOrderCodeLength characters; this only bounds what a file may bring.
inline constexpr std::size_t kOrderCodeMaxLength = 64;
// Far beyond any real list of spare parts, and at most 6 MB of UTF-8.
inline constexpr std::size_t kSparePartsMaxLength = 2'000'000;

inline constexpr std::array<FormField, 7> kFormFields{{
    {FieldId::Organisation, &WindowFields::organisation, "organisation", "Наименование организации",
     FieldLines::Single, kLineFieldMaxLength},
    {FieldId::Address, &WindowFields::address, "address", "Адрес и номер телефона организации",
     FieldLines::Single, kLineFieldMaxLength},
    {FieldId::Contact, &WindowFields::contact, "contact", "ФИО контактного лица",
     FieldLines::Single, kLineFieldMaxLength},
    {FieldId::Note, &WindowFields::note, "note", "Примечание, дополнительные требования",
     FieldLines::Single, kLineFieldMaxLength},
    {FieldId::Designation, &WindowFields::designation, "designation",
     "Условное обозначение выключателя", FieldLines::Single, kLineFieldMaxLength},
    {FieldId::OrderCode, &WindowFields::orderCode, "order_code", "Код для заказа",
     FieldLines::Single, kOrderCodeMaxLength},
    {FieldId::SpareParts, &WindowFields::spareParts, "spare_parts",
     ParameterCatalogue[SparePartsKit].caption, FieldLines::Multi, kSparePartsMaxLength},
}};

static_assert(
    [] {
        for (std::size_t i = 0; i < kFormFields.size(); ++i) {
            if (static_cast<std::size_t>(kFormFields[i].id) != i)
                return false;
        }
        return true;
    }(),
    "each row stands at its FieldId");

// The row of field `id`.
constexpr const FormField& FieldOf(FieldId id) {
    return kFormFields[static_cast<std::size_t>(id)];
}

// The row whose answers key is `key`, or nullptr.
constexpr const FormField* FieldByKey(std::string_view key) {
    for (const FormField& field : kFormFields) {
        if (field.key == key)
            return &field;
    }
    return nullptr;
}

// The length of a field's text as the window counts it: UTF-16 code units (Utf16Length), a
// CR LF line break one, as the memo holds it.
std::size_t FieldTextLength(std::string_view text);

// Whether `text` fits `field`'s limit.
inline bool FitsField(const FormField& field, std::string_view text) {
    return FieldTextLength(text) <= field.maxLength;
}

// What a text beyond `field`'s limit is told: "текст длиннее N символов".
std::string TooLongText(const FormField& field);

}  // namespace vvgron
