#include "app/CommandLine.h"

#include <algorithm>
#include <optional>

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

// How one of Qt's own options takes its value.
enum class QtValue { None, Next, Attached, NextOrAttached };

struct QtOption {
    const char* name;  // without its dash; Qt takes it with one dash or two
    QtValue value;     // Next: the following argument; Attached: after "=" in the same one
};

// The options that QApplication (and its X11 platform) take from the command line, which it
// reads after us: they are passed over here, their values included.
constexpr QtOption kQtOptions[] = {
    {"style", QtValue::NextOrAttached},
    {"stylesheet", QtValue::NextOrAttached},
    {"widgetcount", QtValue::None},
    {"reverse", QtValue::None},
    {"qmljsdebugger", QtValue::Attached},
    {"platform", QtValue::Next},
    {"platformpluginpath", QtValue::Next},
    {"platformtheme", QtValue::Next},
    {"plugin", QtValue::Next},
    {"qwindowgeometry", QtValue::Next},
    {"qwindowicon", QtValue::Next},
    {"qwindowtitle", QtValue::Next},
    {"session", QtValue::Next},
    {"display", QtValue::Next},
    {"geometry", QtValue::Next},
    {"name", QtValue::Next},
    {"title", QtValue::Next},
    {"icon", QtValue::Next},
    {"visual", QtValue::Next},
    {"sync", QtValue::None},
    {"nograb", QtValue::None},
    {"dograb", QtValue::None},
};

// How many arguments from `arguments[index]` on are one of Qt's options with its value: 0 for
// none of them, nothing for one whose value is missing.
std::optional<int> QtOptionLength(const QStringList& arguments, qsizetype index) {
    const QString& argument = arguments.at(index);
    const qsizetype dashes = argument.startsWith(QLatin1String("--")) ? 2 : 1;
    if (!argument.startsWith(u'-') || argument.size() == dashes)
        return 0;
    const QString name = argument.mid(dashes).section(u'=', 0, 0);
    const bool attached = argument.contains(u'=');
    for (const QtOption& option : kQtOptions) {
        if (name != QLatin1String(option.name))
            continue;
        switch (option.value) {
            case QtValue::None:
                return attached ? 0 : 1;
            case QtValue::Attached:
                return attached ? 1 : 0;
            case QtValue::Next:
            case QtValue::NextOrAttached:
                if (attached)
                    return option.value == QtValue::NextOrAttached ? 1 : 0;
                if (index + 1 >= arguments.size())
                    return std::nullopt;
                return 2;
        }
    }
    return 0;
}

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
        "ФАЙЛ.pdf — сохранённый опросный лист, который окно откроет при запуске.\n"
        "Стандартные параметры Qt (-style СТИЛЬ, -platform ПЛАТФОРМА, -reverse и другие)\n"
        "принимаются тоже.\n\n");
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
    // Qt's options are left to QApplication, which takes them out before the window starts.
    QStringList ours;
    for (qsizetype i = 0; i < arguments.size();) {
        const std::optional<int> length = i == 0 ? 0 : QtOptionLength(arguments, i);
        if (!length)
            return Refuse(QStringLiteral("параметру «%1» нужно значение").arg(arguments.at(i)));
        if (*length == 0)
            ours << arguments.at(i);
        i += std::max(*length, 1);
    }

    QCommandLineParser parser;
    for (const OptionRow* row : kOptionRows)
        parser.addOption(QCommandLineOption(NamesOf(*row), QString::fromUtf8(row->description)));
    if (!parser.parse(ours)) {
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
