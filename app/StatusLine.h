// The window's status line: shows a sentence for a few seconds and hands it to screen readers
// as a notification, which Orca reads as it appears. Hidden while it has nothing to say.
#pragma once

#include <QLabel>
#include <QTimer>

namespace vvgron {

class StatusLine : public QLabel {
    Q_OBJECT

public:
    // How long a sentence stays on screen.
    static constexpr int kShownMilliseconds = 6000;

    // Named "statusLine", hidden. Needs a QApplication.
    explicit StatusLine(QWidget* parent);

    // Shows `text` for kShownMilliseconds and announces it once; an empty text hides the line
    // at once and announces nothing. The same text again is shown and announced again.
    void Show(const QString& text);

private:
    QTimer hideTimer_;
};

// Installs the factory that gives status lines their accessible interface: a notification
// named by its text. Safe to call any number of times; needs a QGuiApplication.
void InstallStatusLineAccessibility();

}  // namespace vvgron
