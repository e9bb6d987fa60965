#include "Questionnaire.h"

#include "Availability.h"
#include "Rules.h"

namespace vvgron {

Questionnaire::Questionnaire(QuestionnaireView& view) : view_(view) {
    for (const Parameter& parameter : ParameterCatalogue) {
        auto list = std::make_unique<OptionList>(parameter.index, parameter.options);
        list->OnStateChange = [this](OptionList& sender, int index) {
            CheckListBoxStateChange(sender, index);
        };
        lists_[parameter.index] = std::move(list);
    }
}

void Questionnaire::ReportCreatedOptions() {
    for (auto& list : lists_) list->ReportCheckedOption();
}

void Questionnaire::FormShow() {
    BuildRowTable(view_, rows_, selection_);
    view_.Memo().SetText(SparePartsPrompt);
    ApplyAvailabilityRules(*rows_[RatedCurrent].List, rows_, view_.Memo());
}

void Questionnaire::CheckListBoxClick(OptionList& sender) {
    const int item = sender.ItemIndex();
    if (item < 0 || item >= sender.OptionCount())
        return;
    if (sender.OptionEnabled(item))
        sender.SetCheckedIndex(item);
    ApplyAvailabilityRules(sender, rows_, view_.Memo());
}

void Questionnaire::CheckListBoxStateChange(OptionList& sender, int /*index*/) {
    selection_[sender.Tag()] = static_cast<std::int8_t>(sender.CheckedIndex());
    const ComposedCodes codes = ComposeCodes(selection_);
    view_.OrderCodeField().SetText(codes.orderCode);
    view_.DesignationField().SetText(codes.designation);
}

std::string Questionnaire::UnavailableReason(int parameter, int option) const {
    CheckedOptions checked{};
    for (int i = 0; i < kParameterCount; ++i) checked[i] = lists_[i]->CheckedIndex();
    return vvgron::UnavailableReason(parameter, option, checked);
}

}  // namespace vvgron
