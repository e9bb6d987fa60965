// The application's icon for the window, read from the resources size by size as it is shown.
#pragma once

#include <QIcon>

namespace vvgron {

// The icon at every size that the build rendered into the resources. Each size is decoded only
// when something asks for a pixmap near it, then kept; a size between two is scaled from the
// next larger one.
QIcon ApplicationIcon();

}  // namespace vvgron
