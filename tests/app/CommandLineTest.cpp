// The window's command line: help and version in a terminal, a wrong command line refused
// with the short usage.
#include <gtest/gtest.h>

#include <QStringList>
#include <string>

#include "app/CommandLine.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(CommandLine, RequestsAndRefusals) {
    struct Case {
        QStringList args;  // after the program's name
        bool openWindow;
        int exitStatus;
        bool toStandardError;
        QString textPart;  // "" : no text
    };
    const Case cases[] = {
        {{}, true, 0, false, ""},
        {{"--help"},
         false,
         0,
         false,
         "Использование: vvgron-questionnaire [ПАРАМЕТРЫ] [ФАЙЛ.pdf]\n"},
        {{"-h"}, false, 0, false, "  --version      показать версию программы и выйти\n"},
        {{"--version"}, false, 0, false, "vvgron-questionnaire 4.0.0.0\n"},
        {{"--bogus"}, false, 2, true, "vvgron-questionnaire: неизвестный параметр «--bogus»\n"},
        {{"-x"}, false, 2, true, "неизвестный параметр «-x»"},
        {{"--help=all"}, false, 2, true, "у параметров программы нет значений"},
        {{"saved.pdf"}, true, 0, false, ""},
        {{"saved.pdf", "other.pdf"}, false, 2, true, "лишний аргумент «other.pdf»"},
        // Qt's own options, left to QApplication with their values, beside ours.
        {{"-style", "Fusion", "saved.pdf"}, true, 0, false, ""},
        {{"-style=Fusion", "-reverse", "--platform", "xcb", "saved.pdf"}, true, 0, false, ""},
        {{"-platform", "offscreen", "--version"},
         false,
         0,
         false,
         "vvgron-questionnaire 4.0.0.0\n"},
        {{"saved.pdf", "-style"}, false, 2, true, "параметру «-style» нужно значение"},
        {{"-reverse=1"}, false, 2, true, "неизвестный параметр «-r»"},
    };
    for (const Case& c : cases) {
        const QString shown = c.args.join(' ');
        const vvgron::StartRequest request =
            vvgron::ParseCommandLine(QStringList{"vvgron-questionnaire"} + c.args);
        EXPECT_EQ(request.openWindow, c.openWindow) << shown.toStdString();
        EXPECT_EQ(request.exitStatus, c.exitStatus) << shown.toStdString();
        EXPECT_EQ(request.toStandardError, c.toStandardError) << shown.toStdString();
        EXPECT_EQ(request.text.isEmpty(), c.textPart.isEmpty()) << shown.toStdString();
        EXPECT_TRUE(request.text.contains(c.textPart)) << request.text.toStdString();
        // A wrong command line ends with the short usage, never with the whole help.
        EXPECT_EQ(request.text.endsWith("Подробнее: vvgron-questionnaire --help\n"),
                  c.exitStatus == 2)
            << request.text.toStdString();
        EXPECT_EQ(request.fileToOpen,
                  c.openWindow && c.args.contains("saved.pdf") ? QStringLiteral("saved.pdf") : "")
            << shown.toStdString();
    }
}

// Help, version and refusals must not need a display: the program answers before Qt starts.
// Without a display the window cannot start; that is a message and status 1, not an abort.
// An answer that cannot be printed is a failure too.
TEST(CommandLine, AnswersWithoutADisplay) {
    const struct {
        const char* args;
        const char* output;  // where standard output goes
        int status;
        const char* errPart;  // "" : not checked
    } cases[] = {
        {"--version", "/dev/null", 0, ""},
        {"--help", "/dev/null", 0, ""},
        {"--bogus", "/dev/null", 2, "неизвестный параметр"},
        {"", "/dev/null", 1, "vvgron-questionnaire: не удалось открыть окно: "},
        {"--help", "/dev/full", 1, "не удалось вывести ответ"},
        {"--version", "/dev/full", 1, "не удалось вывести ответ"},
        // QApplication takes the platform that it is given, and fails to start without it.
        {"-platform nonexistent", "/dev/null", 1, "не удалось открыть окно: "},
        {"-style Fusion --help", "/dev/null", 0, ""},
    };
    for (const auto& c : cases) {
        const std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
            vvgron::testing_support::ShellQuoted(
                vvgron::testing_support::ProgramPath("vvgron-questionnaire")) +
            " " + c.args + " >" + c.output;
        const vvgron::testing_support::RunResult run =
            vvgron::testing_support::RunCommand("{ " + command + "; }");
        EXPECT_EQ(run.status, c.status) << c.args << " > " << c.output << "\n" << run.err;
        EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err;
    }
}

}  // namespace
