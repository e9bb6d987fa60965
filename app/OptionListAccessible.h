// What assistive technology sees of an option list: a group named like the list, with one
// radio button per option that carries the option's text, its checked, focused and disabled
// states, the reason of a disabled option as its description, and a default action that
// chooses the option as a left click does.
#pragma once

class QAccessibleInterface;

namespace vvgron {

class OptionListWidget;

// Installs the factory that gives option lists their accessible interface. Safe to call any
// number of times; needs a QGuiApplication.
void InstallOptionListAccessibility();

// Tells assistive technology which of option `item`'s checked state, enabled state and
// description changed. Does nothing while accessibility is inactive.
void AnnounceOptionChanged(const OptionListWidget& list, int item, bool checked, bool enabled,
                           bool description);

// Tells assistive technology that the keyboard now stands on option `item`; nothing for -1.
void AnnounceOptionFocused(const OptionListWidget& list, int item);

}  // namespace vvgron
