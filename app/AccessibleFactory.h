// Installing the window's own accessible interfaces with Qt.
#pragma once

#include <QAccessible>

namespace vvgron {

// Installs `Factory` on the first call and does nothing on later ones: Qt would keep a factory
// installed twice in its list twice and ask it twice for every object.
template <QAccessible::InterfaceFactory Factory>
void InstallAccessibleFactoryOnce() {
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

}  // namespace vvgron
