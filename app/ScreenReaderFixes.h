// What screen readers need of the window's stock widgets beyond what Qt gives them.
#pragma once

class QWidget;

namespace vvgron {

// Installs the factory that exposes a plain QFrame as a panel rather than as a frame, which
// Orca takes for a window of its own, inactive, and so keeps quiet about the fields inside.
// Safe to call any number of times; needs a QGuiApplication.
void InstallPanelAccessibility();

// Makes `edit` (a line edit, or a text edit's viewport-owning widget) tell assistive technology
// that it has the focus before it moves its caret: Qt 6.4 reports the caret of a field reached
// by Tab first, and Orca 43 then takes the focus event that follows for old news and reads
// nothing. `edit` owns the helper.
void AnnounceFocusBeforeCaret(QWidget& edit);

}  // namespace vvgron
