#include "app/ScreenFit.h"

#include <algorithm>

#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace vvgron {
namespace {

// A frame until the window system has framed the window: the style's title bar above, a thin
// border on the other sides, as most window managers draw them.
QMargins EstimatedFrame(const QWidget& window) {
    constexpr int kBorder = 4;
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return {kBorder, titleBar + kBorder, kBorder, kBorder};
}

QMargins KnownFrame(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

void Fit(QWidget& window, QSize designed, QMargins frame) {
    if (const QScreen* screen = window.screen())
        window.setGeometry(FitClientGeometry(designed, screen->availableGeometry(), frame));
}

// Fits the window again once, at its first activation, if its real frame then passes the
// screen's available area; the window may have been framed otherwise than estimated.
class RefitOnActivation final : public QObject {
public:
    RefitOnActivation(QWidget& window, QSize designed)
        : QObject(&window), window_(window), designed_(designed) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_ || event->type() != QEvent::ActivationChange ||
            !window_.isActiveWindow())
            return false;
        const QScreen* screen = window_.screen();
        if (screen != nullptr && !screen->availableGeometry().contains(window_.frameGeometry()))
            Fit(window_, designed_, KnownFrame(window_));
        deleteLater();
        return false;
    }

private:
    QWidget& window_;
    QSize designed_;
};

}  // namespace

QRect FitClientGeometry(QSize designed, QRect available, QMargins frame) {
    const QSize room = available.size().shrunkBy(frame);
    const QSize client(std::clamp(designed.width(), 1, std::max(room.width(), 1)),
                       std::clamp(designed.height(), 1, std::max(room.height(), 1)));
    const QSize framed = client.grownBy(frame);
    const QPoint frameTopLeft(
        available.left() + std::max(available.width() - framed.width(), 0) / 2,
        available.top() + std::max(available.height() - framed.height(), 0) / 2);
    return {frameTopLeft + QPoint(frame.left(), frame.top()), client};
}

void FitToScreen(QWidget& window, QSize designed) {
    const QMargins known = KnownFrame(window);
    Fit(window, designed, known.isNull() ? EstimatedFrame(window) : known);
    new RefitOnActivation(window, designed);
}

}  // namespace vvgron
