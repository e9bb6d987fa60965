// Reads the command line, then starts the questionnaire window and runs it until the window
// closes.
#include <QApplication>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/Translations.h"
#include "system/SaveQuestionnaire.h"
#include "system/SystemReason.h"

namespace {

QtMessageHandler defaultMessageHandler = nullptr;

// Qt ends the program with abort() after a fatal message (no display, say); the user gets
// the message and an exit status instead of a signal.
void EndOnFatalMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        defaultMessageHandler(type, context, text);
        return;
    }
    std::fprintf(stderr, "%s: не удалось открыть окно: %s\n", vvgron::kWindowProgram,
                 text.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
}

// Prints the answer to the command line; status 1 when it could not be printed.
int PrintAnswer(const vvgron::StartRequest& request) {
    std::FILE* stream = request.toStandardError ? stderr : stdout;
    errno = 0;
    if (std::fputs(request.text.toUtf8().constData(), stream) >= 0 && std::fflush(stream) == 0)
        return request.exitStatus;
    const std::string reason = vvgron::SystemReason(errno);
    std::fprintf(stderr, "%s: не удалось вывести ответ: %s\n", vvgron::kWindowProgram,
                 reason.c_str());
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Before QApplication, which needs a display and would end the program without one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const vvgron::StartRequest request = vvgron::ParseCommandLine(arguments);
    if (!request.openWindow)
        return PrintAnswer(request);

    defaultMessageHandler = qInstallMessageHandler(EndOnFatalMessage);
    QApplication application(argc, argv);
    // The task-bar entry's name; the window keeps its own caption (a display name would be
    // appended to it).
    QApplication::setApplicationName(QStringLiteral(VVGRON_APPLICATION_NAME));
    QApplication::setApplicationVersion(QStringLiteral(VVGRON_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(VVGRON_APP_ID));
    if (!vvgron::InstallRussianQtTranslations(application))
        qWarning("Qt's Russian translations are not installed; dialog buttons stay English");

    // The fonts are loaded at the first save and kept for the later ones.
    vvgron::MainWindow mainWindow(nullptr, vvgron::MetricsKeptOnceLoaded());
    mainWindow.show();
    if (!request.fileToOpen.isEmpty())
        mainWindow.OpenFileAtStart(request.fileToOpen.toStdString());
    return QApplication::exec();
}
