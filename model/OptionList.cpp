#include "OptionList.h"

#include <algorithm>

namespace vvgron {

OptionList::OptionList(int tag, std::span<const std::string_view> options)
    : tag_(tag), texts_(options.begin(), options.end()), enabled_(options.size(), true) {
    if (!texts_.empty())
        checked_ = 0;
}

void OptionList::SetCheckedIndex(int v) {
    if (texts_.empty())
        return;
    const int option = std::max(v, 0);
    if (option == checked_)
        return;
    const int previous = checked_;
    checked_ = option;
    if (previous >= 0)
        NotifyItem(previous);
    NotifyItem(option);
    if (OnStateChange)
        OnStateChange(*this, option);
}

void OptionList::SetOptionEnabled(int i, bool enabled) {
    if (enabled_[i] == enabled)
        return;
    enabled_[i] = enabled;
    NotifyItem(i);
}

bool OptionList::Toggle(int i) {
    if (i < 0 || i >= OptionCount() || !enabled_[i] || i == checked_)
        return false;
    SetCheckedIndex(i);
    return true;
}

void OptionList::SetItemIndex(int i) {
    if (i == itemIndex_)
        return;
    itemIndex_ = i;
    NotifyItem(-1);
}

void OptionList::ReportCheckedOption() {
    if (checked_ >= 0 && OnStateChange)
        OnStateChange(*this, checked_);
}

void OptionList::NotifyItem(int item) const {
    if (OnItemChange)
        OnItemChange(item);
}

}  // namespace vvgron
