// The form's data besides the 24 choices: the organisation's texts, the quantity, the note, the
// designation, the order code and the spare-parts text, with one table of the text fields that
// the answers format, the window and the document all read.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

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
enum class FormField { Organisation, Address, Contact, Quantity, Note, SpareParts, Designation, OrderCode };

enum class FieldKind { SingleLine, MultiLine, Number };

struct FormFieldRow {
    FormField field;
    std::string_view key;    // in the answers format
    std::string_view label;  // as the window names the field
    FieldKind kind;
    std::string Form::*text;  // nullptr for the number
};

inline constexpr std::array<FormFieldRow, 8> kFormFields{{
    {FormField::Organisation, "organisation", "Наименование организации", FieldKind::SingleLine,
     &Form::organisation},
    {FormField::Address, "address", "Адрес и номер телефона организации", FieldKind::SingleLine,
     &Form::address},
    {FormField::Contact, "contact", "ФИО контактного лица", FieldKind::SingleLine, &Form::contact},
    {FormField::Quantity, "quantity", "Количество, шт.", FieldKind::Number, nullptr},
    {FormField::Note, "note", "Примечание, дополнительные требования", FieldKind::SingleLine,
     &Form::note},
    {FormField::SpareParts, "spare_parts", "Комплект ЗИП", FieldKind::MultiLine,
     &Form::spareParts},
    {FormField::Designation, "designation", "Условное обозначение выключателя",
     FieldKind::SingleLine, &Form::designation},
    {FormField::OrderCode, "order_code", "Код для заказа", FieldKind::SingleLine,
     &Form::orderCode},
}};

// Precondition: `field` is one of the table's rows, as every enumerator is.
constexpr const FormFieldRow& FormFieldRowOf(FormField field) {
    return kFormFields[static_cast<std::size_t>(field)];
}
static_assert([] {
    for (std::size_t i = 0; i < kFormFields.size(); ++i) {
        if (static_cast<std::size_t>(kFormFields[i].field) != i)
            return false;
    }
    return true;
}());

}  // namespace vvgron
