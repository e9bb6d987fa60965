/*
 * Changes one list's checked option, enabled flags and current item, and tells the caller whether
 * anything really changed.
 */
#include "model/OptionList.h"

#include <algorithm>

namespace vvgron {

OptionList::OptionList(int tag, std::span<const std::string_view> options)
    : tag_(tag), texts_(options.begin(), options.end()), enabled_(options.size(), true) {
    if (!texts_.empty())
        checked_ = 0;
}

bool OptionList::SetCheckedIndex(int v) {
    if (texts_.empty())
        return false;
    VVGRON_EXPECTS(v < OptionCount());
    // A write of -1 falls back to option 0, so a list with options cannot become unchecked.
    const int option = std::max(v, 0);
    if (option == checked_)
        return false;
    checked_ = option;
    return true;
}

bool OptionList::SetOptionEnabled(int i, bool enabled) {
    if (enabled_[i] == enabled)
        return false;
    enabled_[i] = enabled;
    return true;
}

bool OptionList::CanToggle(int i) const {
    // The range tests come first because enabled_ may be indexed only within its bounds.
    return i >= 0 && i < OptionCount() && enabled_[i] && i != checked_;
}

bool OptionList::SetItemIndex(int i) {
    if (i == itemIndex_)
        return false;
    itemIndex_ = i;
    return true;
}

}  // namespace vvgron
