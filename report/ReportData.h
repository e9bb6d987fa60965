// What the questionnaire document is fed from the model and the window when the user saves.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Catalogue.h"
#include "model/Error.h"
#include "model/FormFields.h"
#include "model/SelectionState.h"

namespace vvgron {

// One data row of the document, record i for parameter i.
struct ReportRecord {
    std::string Param;
    std::string Value;
    bool Visible = true;
    bool operator==(const ReportRecord&) const = default;
};

// The document variables by name; each holds the exact text it prints.
struct ReportVariables {
    std::string organisation;  // "Наименование организации"
    std::string address;       // "Адрес и номер телефона организации"
    std::string contact;       // "ФИО контактного лица"
    std::string quantity;      // "Количество данного типоисполнения"
    std::string designation;   // "Описание"
    std::string note;          // "Примечание"
    std::string orderCode;     // "Код для заказа"
    std::string execution;     // "Исполнение"
    std::string equipment;     // "Комплектация", lines joined by CR LF
    bool operator==(const ReportVariables&) const = default;
};

struct ReportData {
    std::array<ReportRecord, kParameterCount> records;
    ReportVariables variables;
};

// The first text, in kFormFields order, that is longer than its field's limit, as an error
// naming the field and the limit; nothing when every text fits. A save refuses such a text
// rather than cut it: the memo has no limit of its own in the window.
std::optional<Error> CheckFieldLengths(const Form& fields);

// Fills the 24 records and the variables from the selection and the form.
ReportData BindReportData(const SelectionState& selection, const Form& fields);

}  // namespace vvgron
