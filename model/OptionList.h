// One parameter's list of options as the model sees it: radio kind, one checked option,
// per-option enabled flags, and a state-change notification.
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace vvgron {

class OptionList {
public:
    // Receives the list and the index of the option that became checked.
    using StateChangeHandler = std::function<void(OptionList& sender, int index)>;
    // Receives an item whose checked or enabled flag changed, or -1 when the current item
    // moved; views repaint from it.
    using ItemChangeHandler = std::function<void(int item)>;

    // Option 0 is checked (when there is one) and every option enabled; nothing is reported.
    OptionList(int tag, std::span<const std::string_view> options);

    OptionList(const OptionList&) = delete;
    OptionList& operator=(const OptionList&) = delete;

    // The ParameterIndex of the list.
    int Tag() const { return tag_; }
    int OptionCount() const { return static_cast<int>(texts_.size()); }
    // Precondition: 0 <= i < OptionCount().
    std::string_view OptionText(int i) const { return texts_[i]; }

    // The checked option, or -1 when none is checked.
    int CheckedIndex() const { return checked_; }
    // Checks option max(v, 0) and unchecks the rest without looking at the enabled flags.
    // Reports OnStateChange once, after the change, if that option was not checked before;
    // a list without options ignores the write. Precondition: v < OptionCount().
    void SetCheckedIndex(int v);

    bool OptionEnabled(int i) const { return enabled_[i]; }
    // Never changes the checked option and never reports OnStateChange.
    void SetOptionEnabled(int i, bool enabled);

    // The user's toggle of option i: an enabled, unchecked option becomes checked (one
    // OnStateChange); the checked option and disabled options stay as they are, since a
    // radio list refuses to uncheck and never toggles a disabled option.
    // Returns whether the checked option changed.
    bool Toggle(int i);

    // The item that the user last pressed or reached with the keyboard; -1 until then.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int i);

    // Reports OnStateChange for the checked option, as every list does once when the
    // window has been created.
    void ReportCheckedOption();

    // The notifications, bound by assignment; an empty handler is not called.
    StateChangeHandler OnStateChange;  // the model's handler
    ItemChangeHandler OnItemChange;    // the view's repaint

private:
    void NotifyItem(int item) const;

    int tag_;
    std::vector<std::string_view> texts_;
    std::vector<bool> enabled_;
    int checked_ = -1;
    int itemIndex_ = -1;
};

}  // namespace vvgron
