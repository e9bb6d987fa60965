/*
 * Turns the selection and the form into the finished texts the questionnaire prints.
 * BindReportData copies texts at full length and does not call CheckFieldLengths, so a caller that
 * must refuse long texts runs the check itself. Neither function changes its arguments.
 */
#include "report/ReportData.h"

#include <string>

namespace vvgron {
namespace {

std::string RecordValue(const SelectionState& selection, const Form& fields, int record) {
    // The selection holds an option index per parameter, so the same record number must address
    // both the selection and the catalogue.
    std::string value(ParameterCatalogue[record].options[selection[record]]);
    // The spare-parts row prints what the user typed into the memo instead of "есть".
    if (record == SparePartsKit && selection[SparePartsKit] == 1 &&
        fields.spareParts != SparePartsPrompt) {
        value = fields.spareParts;
    }
    return value;
}

}  // namespace

std::optional<Error> CheckFieldLengths(const Form& fields) {
    for (const FormFieldRow& field : kFormFields) {
        // A row without a text member is passed over before its null member pointer could be
        // applied to the form.
        if (field.text != nullptr && !FitsField(field, fields.*field.text)) {
            return Error{"Поле «" + std::string(field.label) + "»: " + TooLongText(field) +
                         "; сократите его"};
        }
    }
    return std::nullopt;
}

ReportData BindReportData(const SelectionState& selection, const Form& fields) {
    ReportData data;
    for (int i = 0; i < kParameterCount; ++i) {
        ReportRecord& record = data.records[i];
        record.Param = ParamNames[i];
        record.Value = RecordValue(selection, fields, i);
    }

    // Option 0 picks both fixed texts and any other index both withdrawable ones, so heading and
    // equipment list agree.
    const bool withdrawable = selection[Execution] != 0;
    ReportVariables& v = data.variables;
    v.organisation = fields.organisation;
    v.address = fields.address;
    v.contact = fields.contact;
    v.quantity = std::to_string(fields.quantity);
    v.designation = fields.designation;
    v.note = fields.note;
    v.orderCode = fields.orderCode;
    v.execution = withdrawable ? ExecutionTextWithdrawable : ExecutionTextFixed;
    v.equipment = withdrawable ? EquipmentSetWithdrawable : EquipmentSetFixed;
    return data;
}

}  // namespace vvgron
