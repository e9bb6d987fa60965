// The window's command line. It is read before any window or display exists, so that
// "--help" and "--version" answer in a terminal without a desktop.
#pragma once

#include <QString>
#include <QStringList>

namespace vvgron {

// The window program's name, as the command line and "--version" give it.
inline constexpr char kWindowProgram[] = "vvgron-questionnaire";

// What the command line asks of the program.
struct StartRequest {
    bool openWindow = true;        // false: print `text` and end with `exitStatus`
    QString text;                  // help, version, or a message with the short usage
    bool toStandardError = false;  // where `text` goes
    int exitStatus = 0;            // 0 for help and version, 2 for a wrong command line
    QString fileToOpen;            // a saved questionnaire to open in the window; may be empty
};

// Reads `arguments` as main receives them, the program's name first. Accepts "-h"/"--help",
// "--version" and one saved questionnaire to open, and passes over Qt's standard options
// ("-style Fusion", "-style=Fusion", "-platform xcb", "-reverse", ...) with their values,
// which QApplication takes; anything else, or a Qt option without its value, gives a message
// and the short usage with status 2.
StartRequest ParseCommandLine(const QStringList& arguments);

}  // namespace vvgron
