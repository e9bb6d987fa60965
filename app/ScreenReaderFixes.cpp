#include "app/ScreenReaderFixes.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFrame>

namespace vvgron {
namespace {

QAccessibleInterface* PanelFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(QFrame::staticMetaObject.className()) && object != nullptr &&
        object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Pane);
    }
    return nullptr;
}

// Sends the focus event as the focus arrives, before the widget's own handler moves the caret;
// Qt's own focus event follows and finds the screen reader already there.
class FocusFirst final : public QObject {
public:
    explicit FocusFirst(QWidget& edit) : QObject(&edit) { edit.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && QAccessible::isActive()) {
            QAccessibleEvent focus(watched, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
        return false;
    }
};

}  // namespace

void InstallPanelAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(PanelFactory);
        return true;
    }();
    (void)installed;
}

void AnnounceFocusBeforeCaret(QWidget& edit) {
    new FocusFirst(edit);
}

}  // namespace vvgron
