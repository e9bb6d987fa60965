// vvgron-render: fills the questionnaire from an answers file without a window, prints the
// order code and the designation, and writes the PDF on request.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "PlainControls.h"
#include "Decode.h"
#include "QuestionnaireDocument.h"
#include "SystemReason.h"
#include "Utf8.h"

namespace {

constexpr int kExitBadInput = 2;
constexpr int kExitOutputFailed = 1;

constexpr std::string_view kProgram = "vvgron-render";
constexpr std::string_view kUsageLine =
    "Использование: vvgron-render [ПАРАМЕТРЫ] ОТВЕТЫ.json\n"
    "               vvgron-render --decode КОД [--json]\n";

enum class OptionId { Json, Output, Decode, Help, Version };

struct OptionRow {
    OptionId id;
    std::string_view shortName;  // "" when the option has no short form
    std::string_view longName;   // "" when the option has no long form
    std::string_view valueName;  // "" for a flag; otherwise the option takes the next argument
    std::string_view description;
};

// One row per option; the parser and the help text both read it.
constexpr OptionRow kOptionRows[] = {
    {OptionId::Json, "", "--json", "", "вывести результат одним объектом JSON"},
    {OptionId::Output, "-o", "", "ФАЙЛ.pdf", "записать опросный лист в PDF"},
    {OptionId::Decode, "", "--decode", "КОД", "расшифровать код для заказа по позициям"},
    {OptionId::Help, "-h", "--help", "", "показать эту справку и выйти"},
    {OptionId::Version, "", "--version", "", "показать версию программы и выйти"},
};

enum class Request { Render, Decode, Help, Version };

struct Options {
    Request request = Request::Render;
    std::string answersPath;
    std::string outputPath;
    std::string code;  // the order code to decode
    bool json = false;
};

std::string HelpText() {
    std::string text(kUsageLine);
    text +=
        "Заполняет опросный лист ВВ-ГРОН-10 по файлу ответов без окна, как пользователь в окне,\n"
        "выводит код для заказа и условное обозначение выключателя и по запросу записывает\n"
        "опросный лист в PDF.\n\n"
        "  ОТВЕТЫ.json    файл ответов («-» читает стандартный ввод)\n";
    for (const OptionRow& row : kOptionRows) {
        std::string names(row.shortName);
        if (!row.shortName.empty() && !row.longName.empty())
            names += ", ";
        names += row.longName;
        if (!row.valueName.empty())
            names += " " + std::string(row.valueName);
        text += "  " + names;
        // Pads by characters, not bytes: the value names are Cyrillic.
        const std::size_t width = vvgron::CharacterCount(names);
        text += std::string(width < 15 ? 15 - width : 1, ' ');
        text += std::string(row.description) + "\n";
    }
    text +=
        "\nКод выхода: 0 — готово, 2 — неверная командная строка или неверные ответы,\n"
        "1 — не удалось построить или записать PDF либо вывести результат.\n";
    return text;
}

const OptionRow* FindOption(std::string_view arg) {
    for (const OptionRow& row : kOptionRows) {
        if (arg == row.shortName || arg == row.longName)
            return &row;
    }
    return nullptr;
}

// The options of the command line, or what is wrong with it. "--help" and "--version" win
// over whatever follows them; "--" ends the options.
vvgron::Result<Options> ParseArguments(int argc, char** argv) {
    Options options;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool looksLikeOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (looksLikeOption && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!looksLikeOption) {
            if (!options.answersPath.empty())
                return vvgron::Error{"лишний аргумент «" + std::string(arg) + "»"};
            options.answersPath = arg;
            continue;
        }
        const OptionRow* row = FindOption(arg);
        if (row == nullptr)
            return vvgron::Error{"неизвестный параметр «" + std::string(arg) + "»"};
        std::string value;
        if (!row->valueName.empty()) {
            if (i + 1 >= argc) {
                return vvgron::Error{"после «" + std::string(arg) + "» нужен " +
                                     std::string(row->valueName)};
            }
            value = argv[++i];
        }
        switch (row->id) {
            case OptionId::Json:
                options.json = true;
                break;
            case OptionId::Output:
                options.outputPath = value;
                break;
            case OptionId::Decode:
                options.request = Request::Decode;
                options.code = value;
                break;
            case OptionId::Help:
                options.request = Request::Help;
                return options;
            case OptionId::Version:
                options.request = Request::Version;
                return options;
        }
    }
    if (options.request == Request::Decode) {
        if (!options.answersPath.empty() || !options.outputPath.empty())
            return vvgron::Error{"с «--decode» не указывают ни файл ответов, ни «-o»"};
        return options;
    }
    if (options.answersPath.empty())
        return vvgron::Error{"не указан файл ответов"};
    return options;
}

// The whole answers file, or the errno value of the failed open or read.
std::optional<int> ReadAll(const std::string& path, std::string& text) {
    const int fd = path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    std::optional<int> error;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        error = EISDIR;
    char buffer[65536];
    while (!error) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    if (fd != STDIN_FILENO)
        close(fd);
    return error;
}

nlohmann::ordered_json Report(const vvgron::PlainWindow& window) {
    nlohmann::ordered_json out;
    out["order_code"] = window.orderCode.text;
    out["designation"] = window.designation.text;
    nlohmann::ordered_json selections = nlohmann::ordered_json::object();
    nlohmann::ordered_json texts = nlohmann::ordered_json::object();
    for (const vvgron::Parameter& p : vvgron::ParameterCatalogue) {
        const int checked = window.questionnaire.List(p.index).CheckedIndex();
        selections[std::string(p.identifier)] = checked;
        texts[std::string(p.identifier)] = std::string(p.options[checked]);
    }
    out["selections"] = selections;
    out["option_texts"] = texts;
    return out;
}

// Flushes a standard stream; false when what was written to it did not arrive.
bool Flushed(std::ostream& stream) {
    stream.flush();
    return !stream.fail();
}

// A failed write to standard error turns any status into kExitOutputFailed.
int Fail(int status, const std::string& message) {
    std::cerr << kProgram << ": " << message << "\n";
    return Flushed(std::cerr) ? status : kExitOutputFailed;
}

// What standard output was given, or kExitOutputFailed with a message where it did not arrive.
int Finish() {
    if (Flushed(std::cout))
        return 0;
    Fail(kExitOutputFailed, "не удалось вывести результат: " + vvgron::SystemReason(errno));
    return kExitOutputFailed;
}

int Decode(const std::string& code, bool json) {
    const auto decoded = vvgron::DecodeProducibleOrderCode(code);
    if (!decoded)
        return Fail(kExitBadInput, "код для заказа «" + code + "»: " + decoded.error().message);
    if (json) {
        std::cout << vvgron::DecodedJson(code, decoded.value()).dump(2, ' ', false) << "\n";
    } else {
        std::cout << vvgron::DecodedText(code, decoded.value());
    }
    return Finish();
}

int Run(int argc, char** argv) {
    auto parsed = ParseArguments(argc, argv);
    if (!parsed) {
        std::cerr << kProgram << ": " << parsed.error().message << "\n"
                  << kUsageLine << "Подробнее: " << kProgram << " --help\n";
        return Flushed(std::cerr) ? kExitBadInput : kExitOutputFailed;
    }
    const Options& options = parsed.value();
    if (options.request == Request::Help) {
        std::cout << HelpText();
        return Finish();
    }
    if (options.request == Request::Version) {
        std::cout << kProgram << " " << VVGRON_VERSION << "\n";
        return Finish();
    }
    if (options.request == Request::Decode)
        return Decode(options.code, options.json);

    std::string text;
    if (const std::optional<int> error = ReadAll(options.answersPath, text)) {
        return Fail(kExitBadInput, "не удалось прочитать файл ответов «" + options.answersPath +
                                       "»: " + vvgron::SystemReason(*error));
    }
    auto answers = vvgron::ParseAnswers(text);
    if (!answers)
        return Fail(kExitBadInput, answers.error().message);

    vvgron::PlainWindow window;
    window.Show();
    if (auto error = vvgron::ApplyAnswers(answers.value(), window)) {
        return Fail(kExitBadInput, error->message);
    }

    nlohmann::ordered_json report = Report(window);
    if (!options.outputPath.empty()) {
        vvgron::SaveSteps steps;
        steps.chooseFile = [&options] { return std::optional<std::string>(options.outputPath); };
        const vvgron::SaveOutcome saved =
            vvgron::SaveQuestionnaire(window.questionnaire, window.Fields(), steps);
        if (saved.error)
            return Fail(kExitOutputFailed, saved.error->message);
        report["pages"] = saved.pageCount;
    }

    if (options.json) {
        std::cout << report.dump(2, ' ', false) << "\n";
    } else {
        std::cout << "Код для заказа: " << window.orderCode.text << "\n"
                  << "Условное обозначение выключателя: " << window.designation.text << "\n";
    }
    return Finish();
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        return Fail(kExitOutputFailed, std::string("внутренняя ошибка: ") + e.what());
    }
}
