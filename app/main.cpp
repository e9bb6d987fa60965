// Reads the command line, then starts the questionnaire window and runs it until the window
// closes.
#include <QApplication>
#include <QStringList>
#include <cstdio>

#include "CommandLine.h"
#include "MainFrm.h"
#include "Translations.h"

int main(int argc, char* argv[]) {
    // Before QApplication, which needs a display and would end the program without one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const vvgron::StartRequest request = vvgron::ParseCommandLine(arguments);
    if (!request.openWindow) {
        std::fputs(request.text.toUtf8().constData(), request.toStandardError ? stderr : stdout);
        return request.exitStatus;
    }

    QApplication application(argc, argv);
    // The task-bar entry's name; the window keeps its own caption (a display name would be
    // appended to it).
    QApplication::setApplicationName(QStringLiteral(VVGRON_APPLICATION_NAME));
    QApplication::setApplicationVersion(QStringLiteral(VVGRON_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(VVGRON_APP_ID));
    if (!vvgron::InstallRussianQtTranslations(application))
        qWarning("Qt's Russian translations are not installed; dialog buttons stay English");

    vvgron::MainForm mainForm;
    mainForm.show();
    if (!request.fileToOpen.isEmpty())
        mainForm.OpenFile(request.fileToOpen.toStdString());
    return QApplication::exec();
}
