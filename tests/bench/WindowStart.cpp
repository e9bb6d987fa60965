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
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <functional>

#include "app/MainWindow.h"
#include "system/SaveQuestionnaire.h"

namespace {

// What the questionnaire's window holds, by kind, as `--count` prints it; the project's own
// list widgets are plain widgets in the minimal window.
struct WidgetCount {
    const char* kind;
    int count;
};
constexpr WidgetCount kMinimalWidgets[] = {
    {"QLabel", 31},     {"QLineEdit", 6}, {"QPlainTextEdit", 1},
    {"QPushButton", 3}, {"QSpinBox", 1},  {"QScrollArea", 1},
    {"QScrollBar", 2},  {"QFrame", 31},   {"QWidget", 75},
};

QWidget* MakeWidget(const char* kind, QWidget* parent) {
    const std::function<QWidget*()> makers[] = {
        [&] { return new QLabel(QStringLiteral("Данные организации"), parent); },
        [&] { return new QLineEdit(parent); },
        [&] { return new QPlainTextEdit(parent); },
        [&] { return new QPushButton(QStringLiteral("Сохранить в pdf"), parent); },
        [&] { return new QSpinBox(parent); },
        [&] { return new QScrollArea(parent); },
        [&] { return new QScrollBar(parent); },
        [&] { return new QFrame(parent); },
        [&] { return new QWidget(parent); },
    };
    for (std::size_t i = 0; i < std::size(kMinimalWidgets); ++i) {
        if (std::strcmp(kMinimalWidgets[i].kind, kind) == 0)
            return makers[i]();
    }
    return new QWidget(parent);
}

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
    const bool minimal = argc > 1 && std::strcmp(argv[1], "--minimal") == 0;
    const bool count = argc > 1 && std::strcmp(argv[1], "--count") == 0;
    QApplication application(argc, argv);
    QuitAfterPaint quit;
    QWidget* window = nullptr;
    if (minimal) {
        window = new QWidget;
        window->setWindowTitle(QStringLiteral("Опросный лист"));
        auto* layout = new QVBoxLayout(window);
        for (const WidgetCount& kind : kMinimalWidgets) {
            for (int i = 0; i < kind.count; ++i) layout->addWidget(MakeWidget(kind.kind, window));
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
