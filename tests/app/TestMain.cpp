// One application object for all window tests, on Qt's offscreen platform, with the user's
// settings in a temporary folder that each test finds empty.
#include <gtest/gtest.h>

#include <qpa/qwindowsysteminterface.h>
#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

namespace {

class EmptySettingsForEachTest : public testing::EmptyTestEventListener {
public:
    explicit EmptySettingsForEachTest(const QString& folder) : folder_(folder) {}
    void OnTestStart(const testing::TestInfo& /*test*/) override {
        QDir(folder_).removeRecursively();
    }

private:
    QString folder_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // A desktop screen that holds the window at its designed size; the offscreen one is lower.
    const QRect desktop(0, 0, 1920, 1200);
    QWindowSystemInterface::handleScreenGeometryChange(QGuiApplication::primaryScreen(), desktop,
                                                       desktop);
    QCoreApplication::processEvents();
    // The user's real settings stay untouched.
    const QTemporaryDir settingsFolder;
    if (!settingsFolder.isValid())
        return 1;
    const QString folder = settingsFolder.filePath(QStringLiteral("settings"));
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, folder);
    testing::UnitTest::GetInstance()->listeners().Append(new EmptySettingsForEachTest(folder));
    return RUN_ALL_TESTS();
}
