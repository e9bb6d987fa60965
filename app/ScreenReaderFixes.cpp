#include "app/ScreenReaderFixes.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QLineEdit>
#include <QScopedValueRollback>

#include "app/AccessibleFactory.h"

namespace vvgron {
namespace {

QAccessibleInterface* PanelFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(QFrame::staticMetaObject.className()) && object != nullptr &&
        object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Pane);
    }
    return nullptr;
}

// Hands the line edit a focus-in without the keyboard's reason, which would select all of its
// text at once, and selects it after Qt's focus notice, from the event loop.
class SelectLater final : public QObject {
public:
    explicit SelectLater(QLineEdit& edit) : QObject(&edit), edit_(edit) {
        edit.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::FocusIn || forwarding_)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
            reason != Qt::ShortcutFocusReason)
            return false;
        QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
        const QScopedValueRollback forwarding(forwarding_, true);
        QCoreApplication::sendEvent(&edit_, &plain);
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (edit_.hasFocus() && !edit_.hasSelectedText())
                    edit_.selectAll();
            },
            Qt::QueuedConnection);
        return true;
    }

private:
    QLineEdit& edit_;
    bool forwarding_ = false;
};

}  // namespace

void InstallPanelAccessibility() {
    InstallAccessibleFactoryOnce<PanelFactory>();
}

void SelectAfterFocusIsTold(QLineEdit& edit) {
    new SelectLater(edit);
}

}  // namespace vvgron
