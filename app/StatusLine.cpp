/*
 * Shows a sentence for a limited time and presents it to screen readers as a notification. The
 * constructor installs the accessible factory and leaves the label hidden; Show then sets the
 * text, makes the label visible and starts the timer, which hides and empties it again.
 */
#include "app/StatusLine.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "app/AccessibleFactory.h"

namespace vvgron {
namespace {

// Orca 43 speaks a notification when it starts showing; Qt 6.4 has no announcement event.
class StatusLineAccessible final : public QAccessibleWidget {
public:
    explicit StatusLineAccessible(StatusLine* line)
        : QAccessibleWidget(line, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<const StatusLine*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* StatusLineFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(StatusLine::staticMetaObject.className()) && object != nullptr &&
        object->isWidgetType()) {
        return new StatusLineAccessible(static_cast<StatusLine*>(object));
    }
    return nullptr;
}

}  // namespace

void InstallStatusLineAccessibility() {
    InstallAccessibleFactoryOnce<StatusLineFactory>();
}

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
    InstallStatusLineAccessibility();
    setObjectName(QStringLiteral("statusLine"));
    // Markup characters in a sentence appear as typed instead of being taken for rich text.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // An explicit hide keeps the line hidden when its parent is shown.
    hide();
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(kShownMilliseconds);
    connect(&hideTimer_, &QTimer::timeout, this, [this] {
        hide();
        clear();
    });
}

void StatusLine::Show(const QString& text) {
    // Without this, an empty text would leave the previous countdown running.
    hideTimer_.stop();
    // Hidden first, so that showing it again tells screen readers anew.
    hide();
    // Set while still hidden, because the notification takes its name from the text when it
    // appears.
    setText(text);
    if (text.isEmpty())
        return;
    show();
    hideTimer_.start();
}

}  // namespace vvgron
