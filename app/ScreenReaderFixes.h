// What screen readers need of the window's stock widgets beyond what Qt gives them.
#pragma once

class QLineEdit;

namespace vvgron {

// Installs the factory that exposes a plain QFrame as a panel rather than as a frame, which
// Orca takes for a window of its own, inactive, and so keeps quiet about the fields inside.
// Safe to call any number of times; needs a QGuiApplication.
void InstallPanelAccessibility();

// Makes the line edit `edit`, when Tab, Backtab or a shortcut brings the focus, select its
// text only once the focus has been told to assistive technology. Qt 6.4 selects it inside
// the focus-in handler, before it tells of the focus, and Orca 43 then speaks the selection
// before the field, or, taking the field for its focus already, the field not at all.
// `edit` owns the helper.
void SelectAfterFocusIsTold(QLineEdit& edit);

}  // namespace vvgron
