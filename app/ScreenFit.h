// Fitting a top-level window to the screen it opens on: never larger than the screen's
// available area, its frame and title bar inside it.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace vvgron {

// The client geometry for a window whose client area is designed as `designed`, inside a
// window-system frame of `frame`, on a screen whose available area is `available`: each side
// as designed where the frame fits around it, else as much as fits; the frame centred in the
// available area, or at its top left where it takes all of it.
QRect FitClientGeometry(QSize designed, QRect available, QMargins frame);

// Gives `window` (a top-level, not yet shown) the fitted geometry on its screen, with the frame
// that the style suggests until the window system tells the real one; when the window is first
// activated, framed by then, it is fitted again if its frame passes the available area.
void FitToScreen(QWidget& window, QSize designed);

}  // namespace vvgron
