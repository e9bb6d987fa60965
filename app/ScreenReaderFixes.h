// What screen readers need of the window's stock widgets beyond what Qt gives them.
#pragma once

class QLineEdit;

namespace vvgron {

// Installs the factory that exposes a plain QFrame as a panel rather than as a frame, which
// Orca takes for a window of its own, inactive, and so keeps quiet about the fields inside.
// Safe to call any number of times; needs a QGuiApplication.
void InstallPanelAccessibility();

// Installs the factory that exposes a line edit (but a spin box's own) through an interface
// that tells its text as one run without attributes. Qt 6.4's own tells a run of no length at
// every offset, and Orca 43, which speaks a field's text run by run, then leaves out its last
// character. Safe to call any number of times; needs a QGuiApplication.
void InstallLineEditAccessibility();

// Makes the line edit `edit`, when Tab, Backtab or a shortcut brings the focus, select its
// text only once the focus has been told to assistive technology. Qt 6.4 selects it inside
// the focus-in handler, before it tells of the focus, and Orca 43 then speaks the selection
// before the field, or, taking the field for its focus already, the field not at all.
// `edit` owns the helper.
void SelectAfterFocusIsTold(QLineEdit& edit);

}  // namespace vvgron
