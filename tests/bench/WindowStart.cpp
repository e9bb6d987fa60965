// A whole process up to the window's first paint, for timing from outside against a minimal
// window: `vvgron-window-start` shows the questionnaire's window, `vvgron-window-start
// --minimal` a plain window with as many widgets of the same kinds, and each ends as soon as
// its window has painted. `--count` prints what the questionnaire's window holds, kind by kind,
// to keep kMinimalWidgets in step. Run it with QT_QPA_PLATFORM=offscreen or under a display.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/MainWindow.h"
#include "system/SaveQuestionnaire.h"

namespace {

// What the questionnaire's window holds, by kind, as `--count` prints it; the project's own
// list widgets are plain widgets in the minimal window, and the scroll area makes its own
// scroll bars.
struct WidgetCount {
    const char* kind;
    int count;
    QWidget* (*make)(QWidget* parent);
};
constexpr WidgetCount kMinimalWidgets[] = {
    {"QLabel", 32,
     [](QWidget* parent) -> QWidget* {
         return new QLabel(QStringLiteral("Данные организации"), parent);
     }},
    {"QLineEdit", 6, [](QWidget* parent) -> QWidget* { return new QLineEdit(parent); }},
    {"QPlainTextEdit", 1, [](QWidget* parent) -> QWidget* { return new QPlainTextEdit(parent); }},
    {"QPushButton", 4,
     [](QWidget* parent) -> QWidget* {
         return new QPushButton(QStringLiteral("Сохранить в pdf"), parent);
     }},
    {"QSpinBox", 1, [](QWidget* parent) -> QWidget* { return new QSpinBox(parent); }},
    {"QScrollArea", 1, [](QWidget* parent) -> QWidget* { return new QScrollArea(parent); }},
    {"QFrame", 31, [](QWidget* parent) -> QWidget* { return new QFrame(parent); }},
    {"QWidget", 75, [](QWidget* parent) { return new QWidget(parent); }},
};

// Whether `widget` is made by another widget as its own part (a spin box's field, a scroll
// area's viewport), which the minimal window's widgets make for themselves as well.
bool IsPartOfAnother(const QWidget* widget, const QWidget* window) {
    if (widget->objectName().startsWith(QLatin1String("qt_")))
        return true;
    for (const QWidget* up = widget->parentWidget(); up != nullptr && up != window;
         up = up->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(up) != nullptr ||
            qobject_cast<const QPlainTextEdit*>(up) != nullptr)
            return true;
    }
    return false;
}

// Ends the event loop once the watched window has painted.
class QuitAfterPaint final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    const auto given = [argc, argv](const char* option) {
        return std::any_of(argv + 1, argv + argc,
                           [option](const char* arg) { return std::strcmp(arg, option) == 0; });
    };
    const bool minimal = given("--minimal");
    const bool count = given("--count");
    QApplication application(argc, argv);
    QuitAfterPaint quit;
    QWidget* window = nullptr;
    if (minimal) {
        window = new QWidget;
        window->setWindowTitle(QStringLiteral("Опросный лист"));
        auto* layout = new QVBoxLayout(window);
        for (const WidgetCount& kind : kMinimalWidgets) {
            for (int i = 0; i < kind.count; ++i) layout->addWidget(kind.make(window));
        }
        window->resize(1000, 700);
    } else {
        window = new vvgron::MainWindow(nullptr, vvgron::MetricsKeptOnceLoaded());
    }
    if (count) {
        QMap<QString, int> kinds;
        for (const QWidget* child : window->findChildren<QWidget*>()) {
            if (IsPartOfAnother(child, window))
                continue;
            const QMetaObject* meta = child->metaObject();
            // The project's own widgets are counted as the Qt kind they derive from.
            while (meta != nullptr && !QString(meta->className()).startsWith(QLatin1Char('Q')))
                meta = meta->superClass();
            kinds[QString(meta != nullptr ? meta->className() : "QWidget")] += 1;
        }
        for (auto it = kinds.begin(); it != kinds.end(); ++it)
            std::printf("%s %d\n", qPrintable(it.key()), it.value());
        return 0;
    }
    window->installEventFilter(&quit);
    window->show();
    const int status = QApplication::exec();
    delete window;
    return status;
}
