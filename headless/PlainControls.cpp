/*
 * Connects the in-memory controls to the questionnaire model, which looks up rows and lists by
 * name through the window it is given. Answers flow in through ApplyAnswers, and Fields with the
 * model's selection carries the resulting state out.
 */
#include "PlainControls.h"

#include "RowTable.h"
#include "Utf8.h"

namespace vvgron {

// `questionnaire` is the last member declared, so the controls already exist when its constructor
// receives *this.
PlainWindow::PlainWindow() : questionnaire(*this) {
    questionnaire.ReportCreatedOptions();
}

void PlainWindow::Click(int parameter, int item) {
    OptionList& list = questionnaire.List(parameter);
    list.SetItemIndex(item);
    questionnaire.CheckListBoxClick(list);
}

// The pointer leads into `rows` and is valid only while the window lives; an unknown name gives
// nullptr.
RowControl* PlainWindow::FindRow(std::string_view name) {
    for (int i = 0; i < kParameterCount; ++i) {
        if (EqualsIgnoringCase(name, RowName(i)))
            return &rows[i];
    }
    return nullptr;
}

OptionList* PlainWindow::FindList(std::string_view name) {
    for (int i = 0; i < kParameterCount; ++i) {
        if (EqualsIgnoringCase(name, ListName(i))) {
            return &questionnaire.List(i);
        }
    }
    return nullptr;
}

WindowFields PlainWindow::Fields() const {
    WindowFields fields;
    fields.organisation = organisation.text;
    fields.address = address.text;
    fields.contact = contact.text;
    fields.note = note.text;
    fields.designation = designation.text;
    fields.orderCode = orderCode.text;
    fields.quantity = quantity;
    fields.spareParts = memo.text;
    return fields;
}

// The model goes first: when it reports an error, the organisation's fields and the quantity keep
// their earlier values.
std::optional<Error> ApplyAnswers(const Answers& answers, PlainWindow& window) {
    if (auto error = ApplyAnswers(answers, window.questionnaire, window))
        return error;
    window.organisation.SetText(answers.organisation);
    window.address.SetText(answers.address);
    window.contact.SetText(answers.contact);
    window.note.SetText(answers.note);
    window.quantity = answers.quantity;
    return std::nullopt;
}

Result<Answers> FreshWindowState(const Answers& answers) {
    PlainWindow window;
    window.Show();
    if (auto error = ApplyAnswers(answers, window))
        return *error;
    return AnswersOf(window.Fields(), window.questionnaire.Selection());
}

}  // namespace vvgron
