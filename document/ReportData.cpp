/*
 * Checks form texts against their length limits and copies the rows, selection and form into the
 * plain data that a report is laid out from. The two are separate steps: binding copies texts at
 * whatever length they have, so a caller that wants the limits kept runs the check first.
 */
#include "ReportData.h"

#include <string>

#include "OptionList.h"

namespace vvgron {
namespace {

std::string RecordValue(const RowTable& rows, const SelectionState& selection,
                        const WindowFields& fields, int record) {
    const OptionList* list = rows[record].List;
    std::string value;
    if (list != nullptr && list->CheckedIndex() >= 0) {
        value = list->OptionText(list->CheckedIndex());
    }
    // The spare-parts row prints what the user typed into the memo instead of "есть".
    if (record == SparePartsKit && selection[SparePartsKit] == 1 &&
        fields.spareParts != SparePartsPrompt) {
        // An untouched prompt keeps the option's text, while a memo the user has emptied gives an
        // empty value.
        value = fields.spareParts;
    }
    return value;
}

}  // namespace

std::optional<Error> CheckFieldLengths(const WindowFields& fields) {
    for (const FormField& field : kFormFields) {
        // Stops at the first text that is too long, in the order of kFormFields, so one error
        // names one field.
        if (!FitsField(field, fields.*field.text)) {
            return Error{"Поле «" + std::string(field.label) + "»: " + TooLongText(field) +
                         "; сократите его"};
        }
    }
    return std::nullopt;
}

ReportData BindReportData(const RowTable& rows, const SelectionState& selection,
                          const WindowFields& fields) {
    ReportData data;
    for (int i = 0; i < kParameterCount; ++i) {
        // One index serves records, names, rows and selection, so their orders must agree.
        ReportRecord& record = data.records[i];
        record.Param = ParamNames[i];
        record.Value = RecordValue(rows, selection, fields, i);
        // A parameter without a row counts as visible; a hidden one still gets its value.
        record.Visible = rows[i].Row == nullptr || rows[i].Row->Visible();
    }

    // Any execution but 0 counts as withdrawable, and this one flag picks both texts below so that
    // they agree.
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
