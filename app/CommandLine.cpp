#include "app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace vvgron {

namespace {

constexpr int kExitBadCommandLine = 2;

struct OptionRow {
    const char* shortName;  // nullptr when the option has no short form
    const char* longName;
    const char* description;
};

// One row per option; the parser and the help text both read it.
constexpr OptionRow kHelpOption{"h", "help", "показать эту справку и выйти"};
constexpr OptionRow kVersionOption{nullptr, "version", "показать версию программы и выйти"};
constexpr const OptionRow* kOptionRows[] = {&kHelpOption, &kVersionOption};

QString UsageLine() {
    return QStringLiteral("Использование: %1 [ПАРАМЕТРЫ] [ФАЙЛ.pdf]\n")
        .arg(QLatin1String(kWindowProgram));
}

QStringList NamesOf(const OptionRow& row) {
    QStringList names;
    if (row.shortName != nullptr)
        names << QString::fromUtf8(row.shortName);
    names << QString::fromUtf8(row.longName);
    return names;
}

QString HelpText() {
    QString text = UsageLine();
    text += QStringLiteral(
        "Открывает окно опросного листа ВВ-ГРОН-10: данные организации, 24 технических\n"
        "параметра выключателя, количество и примечание; опросный лист сохраняется в PDF.\n"
        "ФАЙЛ.pdf — сохранённый опросный лист, который окно откроет при запуске.\n\n");
    for (const OptionRow* row : kOptionRows) {
        QString names;
        if (row->shortName != nullptr)
            names = QStringLiteral("-%1, ").arg(QString::fromUtf8(row->shortName));
        names += QStringLiteral("--%1").arg(QString::fromUtf8(row->longName));
        text +=
            QStringLiteral("  %1 %2\n").arg(names, -14).arg(QString::fromUtf8(row->description));
    }
    return text;
}

StartRequest Refuse(const QString& message) {
    return {false,
            QStringLiteral("%1: %2\n").arg(QLatin1String(kWindowProgram), message) + UsageLine() +
                QStringLiteral("Подробнее: %1 --help\n").arg(QLatin1String(kWindowProgram)),
            true,
            kExitBadCommandLine,
            {}};
}

}  // namespace

StartRequest ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    for (const OptionRow* row : kOptionRows)
        parser.addOption(QCommandLineOption(NamesOf(*row), QString::fromUtf8(row->description)));
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString& name = unknown.first();
            const QString dashes = name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
            return Refuse(QStringLiteral("неизвестный параметр «%1%2»").arg(dashes, name));
        }
        // The only other failure: a value given to an option that takes none ("--help=x").
        return Refuse(QStringLiteral("у параметров программы нет значений"));
    }
    if (parser.isSet(QString::fromUtf8(kHelpOption.longName)))
        return {false, HelpText(), false, 0, {}};
    if (parser.isSet(QString::fromUtf8(kVersionOption.longName))) {
        return {false,
                QStringLiteral("%1 %2\n").arg(QLatin1String(kWindowProgram),
                                              QStringLiteral(VVGRON_VERSION)),
                false,
                0,
                {}};
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return Refuse(QStringLiteral("лишний аргумент «%1»").arg(files.at(1)));
    StartRequest request;
    if (!files.isEmpty())
        request.fileToOpen = files.first();
    return request;
}

}  // namespace vvgron
