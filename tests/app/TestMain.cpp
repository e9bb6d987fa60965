// One application object for all window tests, on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <qpa/qwindowsysteminterface.h>
#include <QApplication>
#include <QScreen>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // A desktop screen that holds the window at its designed size; the offscreen one is lower.
    const QRect desktop(0, 0, 1920, 1200);
    QWindowSystemInterface::handleScreenGeometryChange(QGuiApplication::primaryScreen(), desktop,
                                                       desktop);
    QCoreApplication::processEvents();
    return RUN_ALL_TESTS();
}
