// One parameter's list of options: radio kind, one checked option, per-option enabled flags and
// the item that the user last pressed or reached. A plain value: the questionnaire that owns
// the list reports what changes.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "model/Check.h"

namespace vvgron {

class OptionList {
public:
    // Option 0 is checked (when there is one) and every option enabled.
    OptionList(int tag, std::span<const std::string_view> options);

    // The ParameterIndex of the list.
    int Tag() const { return tag_; }
    int OptionCount() const { return static_cast<int>(texts_.size()); }
    // Precondition: 0 <= i < OptionCount().
    std::string_view OptionText(int i) const {
        VVGRON_EXPECTS(0 <= i && i < OptionCount());
        return texts_[i];
    }

    // The checked option, or -1 when none is checked.
    int CheckedIndex() const { return checked_; }
    // Checks option max(v, 0) and unchecks the rest without looking at the enabled flags; a
    // list without options ignores the write. Returns whether the checked option changed.
    // Precondition: v < OptionCount() for a list with options.
    bool SetCheckedIndex(int v);

    // Precondition: 0 <= i < OptionCount().
    bool OptionEnabled(int i) const {
        VVGRON_EXPECTS(0 <= i && i < OptionCount());
        return enabled_[i];
    }
    // Never changes the checked option. Returns whether the flag changed.
    bool SetOptionEnabled(int i, bool enabled);

    // Whether the user's toggle of option i would check it: an enabled, unchecked option. A
    // radio list refuses to uncheck and never toggles a disabled option.
    bool CanToggle(int i) const;

    // The item that the user last pressed or reached with the keyboard; -1 until then.
    int ItemIndex() const { return itemIndex_; }
    // Returns whether the current item moved.
    bool SetItemIndex(int i);

    bool operator==(const OptionList&) const = default;

private:
    int tag_;
    std::vector<std::string_view> texts_;
    std::vector<bool> enabled_;
    int checked_ = -1;
    int itemIndex_ = -1;
};

}  // namespace vvgron
