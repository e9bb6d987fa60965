/*
 * Carries each operation on the questionnaire through to its state and its notifications. A click
 * sets the list's current item, checks that option if it is enabled, recomposes the codes when the
 * checked option changed, and then runs the availability rules. State is stored before its change
 * is reported, and a write that alters nothing reports nothing.
 */
#include "model/Questionnaire.h"

#include <utility>

#include "model/Availability.h"
#include "model/Codes.h"

namespace vvgron {
namespace {

template <std::size_t... Index>
std::array<OptionList, kParameterCount> CatalogueLists(std::index_sequence<Index...>) {
    // OptionList has no default constructor, so the array is built in one expression, with each
    // list's tag equal to its position.
    return {OptionList(static_cast<int>(Index), ParameterCatalogue[Index].options)...};
}

}  // namespace

// Built once per process: a batch starts a questionnaire for every file.
const Questionnaire& Questionnaire::AtStart() {
    static const Questionnaire start{RunRules{}};
    // This must use the RunRules constructor: the default constructor copies AtStart() and would
    // come back here.
    return start;
}

Questionnaire::Questionnaire() : Questionnaire(AtStart()) {}

Questionnaire::Questionnaire(RunRules)
    : lists_(CatalogueLists(std::make_index_sequence<kParameterCount>())) {
    // Check composes codes only when a checked option changes, which has not happened yet, so the
    // first codes are composed here. The zeroed selection_ agrees with option 0 checked in every
    // list.
    const ComposedCodes codes = ComposeCodes(selection_);
    form_.orderCode = codes.orderCode;
    form_.designation = codes.designation;
    form_.spareParts = SparePartsPrompt;
    ApplyAvailabilityRules(RatedCurrent);
}

Questionnaire::Questionnaire(const Questionnaire& other)
    : lists_(other.lists_),
      selection_(other.selection_),
      form_(other.form_),
      memoVisible_(other.memoVisible_) {}

// The target keeps its own handler and reports nothing, so a view attached to it has to be told of
// the new state separately.
Questionnaire& Questionnaire::operator=(const Questionnaire& other) {
    lists_ = other.lists_;
    selection_ = other.selection_;
    form_ = other.form_;
    memoVisible_ = other.memoVisible_;
    return *this;
}

void Questionnaire::Notify(const QuestionnaireChange& change) const {
    if (onChange_)
        onChange_(change);
}

void Questionnaire::Click(int parameter, int option) {
    SetCurrentItem(parameter, option);
    ReportClick(parameter);
}

void Questionnaire::SetCurrentItem(int parameter, int item) {
    if (lists_[parameter].SetItemIndex(item))
        Notify({QuestionnaireChange::Kind::CurrentItem, parameter, item});
}

bool Questionnaire::Toggle(int parameter, int item) {
    if (!lists_[parameter].CanToggle(item))
        return false;
    Check(parameter, item);
    return true;
}

void Questionnaire::ReportClick(int parameter) {
    const OptionList& list = lists_[parameter];
    const int item = list.ItemIndex();
    if (item < 0 || item >= list.OptionCount())
        return;
    if (list.OptionEnabled(item))
        Check(parameter, item);
    // The rules run even when the item was disabled or already checked, so a click without a new
    // choice still applies them.
    ApplyAvailabilityRules(parameter);
}

void Questionnaire::Check(int parameter, int option) {
    OptionList& list = lists_[parameter];
    // Stopping here on an unchanged option also keeps a designation that the user typed over.
    if (!list.SetCheckedIndex(option))
        return;
    selection_[parameter] = static_cast<std::int8_t>(list.CheckedIndex());
    // At this point Selection() is new but Fields() still holds the old codes; a handler that
    // needs the codes waits for the Codes change.
    Notify({QuestionnaireChange::Kind::Checked, parameter, list.CheckedIndex()});
    ComposedCodes codes = ComposeCodes(selection_);
    form_.orderCode = std::move(codes.orderCode);
    form_.designation = std::move(codes.designation);
    Notify({QuestionnaireChange::Kind::Codes});
}

void Questionnaire::SetEnabled(int parameter, int option, bool enabled) {
    if (lists_[parameter].SetOptionEnabled(option, enabled))
        Notify({QuestionnaireChange::Kind::Enabled, parameter, option});
}

void Questionnaire::SetText(FormField field, std::string_view text) {
    const FormFieldRow& row = FormFieldRowOf(field);
    VVGRON_EXPECTS(row.text != nullptr && field != FormField::OrderCode);
    // The check is not evaluated in a release build, which still ignores such a write.
    if (row.text == nullptr || field == FormField::OrderCode)
        return;
    std::string& value = form_.*row.text;
    // A handler that writes the same text back ends here, so an echo between view and model cannot
    // loop.
    if (value == text)
        return;
    value = text;
    QuestionnaireChange change{QuestionnaireChange::Kind::Text};
    change.field = field;
    Notify(change);
}

void Questionnaire::SetQuantity(int quantity) {
    VVGRON_EXPECTS(kMinQuantity <= quantity && quantity <= kMaxQuantity);
    if (form_.quantity == quantity)
        return;
    form_.quantity = quantity;
    Notify({QuestionnaireChange::Kind::Quantity});
}

std::string Questionnaire::UnavailableReason(int parameter, int option) const {
    VVGRON_EXPECTS(0 <= parameter && parameter < kParameterCount);
    VVGRON_EXPECTS(0 <= option && option < lists_[parameter].OptionCount());
    // The qualifier selects the namespace function; the bare name would find this member instead.
    return vvgron::UnavailableReason(parameter, option, CheckedOptionsOf(*this));
}

CheckedOptions CheckedOptionsOf(const Questionnaire& questionnaire) {
    CheckedOptions checked{};
    for (int i = 0; i < kParameterCount; ++i) checked[i] = questionnaire.List(i).CheckedIndex();
    return checked;
}

}  // namespace vvgron
