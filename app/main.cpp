// Starts the questionnaire window and runs it until the window closes. No command line.
#include <QApplication>

#include "MainFrm.h"
#include "Translations.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The task-bar entry's name; the window keeps its own caption (a display name would be
    // appended to it).
    QApplication::setApplicationName(QStringLiteral(VVGRON_APPLICATION_NAME));
    QApplication::setApplicationVersion(QStringLiteral(VVGRON_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("vvgron-questionnaire"));
    if (!vvgron::InstallRussianQtTranslations(application))
        qWarning("Qt's Russian translations are not installed; dialog buttons stay English");

    vvgron::MainForm mainForm;
    mainForm.show();
    return QApplication::exec();
}
