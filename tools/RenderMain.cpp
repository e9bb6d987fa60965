// vvgron-render: fills the questionnaire from an answers file or a saved questionnaire without
// a window, prints the order code and the designation, and writes the PDF on request; renders
// many inputs in one run, and reads order codes back.
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <iterator>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Utf8.h"
#include "system/SystemReason.h"
#include "tools/Batch.h"
#include "tools/Decode.h"
#include "tools/OutputText.h"

namespace {

using vvgron::kExitBadInput;
using vvgron::kExitOutputFailed;

constexpr std::string_view kProgram = "vvgron-render";
constexpr std::string_view kUsageLine =
    "Использование: vvgron-render [ПАРАМЕТРЫ] ОТВЕТЫ.json\n"
    "               vvgron-render [--json] ОТВЕТЫ.json... --out-dir ПАПКА [--jobs N]\n"
    "               vvgron-render --decode КОД [--json]\n";

enum class OptionId { Json, Output, OutDir, Jobs, Decode, Help, Version };

struct OptionRow {
    OptionId id;
    std::string_view shortName;  // "" when the option has no short form
    std::string_view longName;   // "" when the option has no long form
    std::string_view valueName;  // "" for a flag; otherwise the option takes the next argument
    std::string_view description;
};

// One row per option; the parser and the help text both read it.
constexpr OptionRow kOptionRows[] = {
    {OptionId::Json, "", "--json", "",
     "вывести результат в JSON (в пакете — по объекту на строку)"},
    {OptionId::Output, "-o", "", "ФАЙЛ.pdf", "записать опросный лист в PDF"},
    {OptionId::OutDir, "", "--out-dir", "ПАПКА",
     "записать опросный лист каждого входа в ПАПКА/ИМЯ.pdf"},
    {OptionId::Jobs, "", "--jobs", "N",
     "писать пакет в N потоков (по умолчанию — по числу процессоров)"},
    {OptionId::Decode, "", "--decode", "КОД", "расшифровать код для заказа по позициям"},
    {OptionId::Help, "-h", "--help", "", "показать эту справку и выйти"},
    {OptionId::Version, "", "--version", "", "показать версию программы и выйти"},
};

enum class Request { Render, Decode, Help, Version };

struct Options {
    Request request = Request::Render;
    std::vector<std::string> inputs;
    std::string outputPath;
    std::optional<std::string> outDir;  // a batch
    std::optional<std::size_t> jobs;    // a batch's threads, when given
    std::string code;                   // the order code to decode
    bool json = false;
};

std::string HelpText() {
    std::string text(kUsageLine);
    text +=
        "Заполняет опросный лист ВВ-ГРОН-10 по файлу ответов без окна, как пользователь в окне,\n"
        "выводит код для заказа и условное обозначение выключателя и по запросу записывает\n"
        "опросный лист в PDF.\n\n"
        "  ОТВЕТЫ.json      файл ответов или сохранённый опросный лист PDF («-» читает\n"
        "                   стандартный ввод)\n";
    for (const OptionRow& row : kOptionRows) {
        std::string names(row.shortName);
        if (!row.shortName.empty() && !row.longName.empty())
            names += ", ";
        names += row.longName;
        if (!row.valueName.empty())
            names += " " + std::string(row.valueName);
        text += "  " + names;
        // Pads by characters, not bytes: the value names are Cyrillic.
        constexpr std::size_t kDescriptionColumn = 17;  // the longest names and two blanks
        const std::size_t width = vvgron::CharacterCount(names);
        text += std::string(width + 2 < kDescriptionColumn ? kDescriptionColumn - width : 2, ' ');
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

// The first thing wrong with the options in `options`, read from every argument, or nothing.
std::optional<vvgron::Error> CheckedCombination(const Options& options) {
    if (options.request == Request::Decode) {
        if (!options.inputs.empty() || !options.outputPath.empty() || options.outDir)
            return vvgron::Error{
                "с «--decode» не указывают ни файл ответов, ни «-o», ни «--out-dir»"};
        return std::nullopt;
    }
    if (options.inputs.empty())
        return vvgron::Error{"не указан файл ответов"};
    if (options.outDir && !options.outputPath.empty())
        return vvgron::Error{"«-o» и «--out-dir» не указывают вместе"};
    if (!options.outDir && options.jobs)
        return vvgron::Error{"«--jobs» указывают только вместе с «--out-dir»"};
    if (!options.outDir && options.inputs.size() > 1)
        return vvgron::Error{"лишний аргумент " + vvgron::Quoted(options.inputs[1]) +
                             "; несколько входов пишутся с «--out-dir»"};
    return std::nullopt;
}

// Keeps `message` as what is wrong with the command line unless something earlier is.
void NoteMistake(std::optional<vvgron::Error>& wrong, std::string message) {
    if (!wrong)
        wrong = vvgron::Error{std::move(message)};
}

// A batch's threads beyond this would only wait for one another.
constexpr std::size_t kMaxJobs = 1024;

// The number of threads written as `value`, or nothing when it is no whole number from 1 to
// kMaxJobs.
std::optional<std::size_t> JobCount(std::string_view value) {
    std::size_t jobs = 0;
    for (const char digit : value) {
        if (digit < '0' || digit > '9' || jobs > kMaxJobs)
            return std::nullopt;
        jobs = jobs * 10 + static_cast<std::size_t>(digit - '0');
    }
    if (jobs < 1 || jobs > kMaxJobs)
        return std::nullopt;
    return jobs;
}

// What is wrong with `value`, given to the option `row` written as `arg`, or nothing.
std::optional<std::string> ValueMistake(const OptionRow& row, std::string_view arg,
                                        std::string_view value, bool givenBefore) {
    if (value.empty()) {
        return "после «" + std::string(arg) + "» нужен " + std::string(row.valueName) +
               ", а дана пустая строка";
    }
    // A second value would silently replace the first.
    if (givenBefore)
        return "«" + std::string(arg) + "» указан дважды; его указывают один раз";
    if (row.id == OptionId::Jobs && !JobCount(value)) {
        return "после «" + std::string(arg) + "» нужно целое число потоков от 1 до " +
               std::to_string(kMaxJobs) + ", а дано " + vvgron::Quoted(value);
    }
    return std::nullopt;
}

// Whether the option answers the request alone, so that whatever follows it does not matter.
bool AnswersAlone(OptionId id) {
    return id == OptionId::Help || id == OptionId::Version;
}

// Sets in `options` what an option that does not answer alone asks for, with its `value`.
void Apply(OptionId id, std::string value, Options& options) {
    switch (id) {
        case OptionId::Json:
            options.json = true;
            break;
        case OptionId::Output:
            options.outputPath = std::move(value);
            break;
        case OptionId::OutDir:
            options.outDir = std::move(value);
            break;
        case OptionId::Jobs:
            options.jobs = JobCount(value);
            break;
        case OptionId::Decode:
            options.request = Request::Decode;
            options.code = std::move(value);
            break;
        case OptionId::Help:
        case OptionId::Version:
            break;
    }
}

// Reads the command line into `options` and returns the first thing wrong with it. "--help"
// and "--version" win over whatever follows them; "--" ends the options. Past a mistake the
// rest is still read, so that `options.json` says how the mistake is to be reported.
std::optional<vvgron::Error> ParseArguments(int argc, char** argv, Options& options) {
    std::optional<vvgron::Error> wrong;
    bool given[std::size(kOptionRows)] = {};
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.inputs.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionRow* row = FindOption(arg);
        if (row == nullptr) {
            NoteMistake(wrong, "неизвестный параметр " + vvgron::Quoted(arg));
            continue;
        }
        bool& givenBefore = given[row - kOptionRows];
        std::string value;
        if (!row->valueName.empty()) {
            if (i + 1 >= argc) {
                NoteMistake(
                    wrong, "после «" + std::string(arg) + "» нужен " + std::string(row->valueName));
                break;
            }
            value = argv[++i];
            if (auto mistake = ValueMistake(*row, arg, value, givenBefore))
                NoteMistake(wrong, std::move(*mistake));
        }
        givenBefore = true;
        if (AnswersAlone(row->id) && !wrong) {
            options.request = row->id == OptionId::Help ? Request::Help : Request::Version;
            return std::nullopt;
        }
        Apply(row->id, std::move(value), options);
    }
    return wrong ? wrong : CheckedCombination(options);
}

// Flushes a standard stream; false when what was written to it did not arrive.
bool Flushed(std::ostream& stream) {
    stream.flush();
    return !stream.fail();
}

// A failed write to standard error turns any status into kExitOutputFailed.
int Fail(int status, const std::string& message) {
    std::cerr << kProgram << ": " << vvgron::TerminalText(message) << "\n";
    return Flushed(std::cerr) ? status : kExitOutputFailed;
}

// What standard output was given, or kExitOutputFailed with a message where it did not arrive.
int Finish() {
    if (Flushed(std::cout))
        return 0;
    Fail(kExitOutputFailed, "не удалось вывести результат: " + vvgron::SystemReason(errno));
    return kExitOutputFailed;
}

// Each part of an order code that was a choice, on standard error, for the user to check;
// `input` names the input in a batch. False when the lines did not arrive.
bool ReportedChoices(const vvgron::InputOutcome& outcome, const std::string& input = {}) {
    std::string about = input.empty() ? "" : vvgron::Quoted(input) + ": ";
    about += "выбрано по коду для заказа, проверьте: ";
    for (const std::string& choice : outcome.choices)
        std::cerr << kProgram << ": " << vvgron::TerminalText(about + choice) << "\n";
    return Flushed(std::cerr);
}

// Fail, and with --json the failure's object on standard output as well. Bad input outweighs
// a standard output that fails, as in a batch.
int Failed(int status, const std::string& message, bool json) {
    const int reported = Fail(status, message);
    if (!json)
        return reported;
    std::cout << vvgron::FailureJson(status, message) << "\n";
    const int written = Finish();
    return written != 0 && reported != kExitBadInput ? written : reported;
}

// A wrong command line: Failed with status 2, and the short usage on standard error.
int UsageFailed(const std::string& message, bool json) {
    const int reported = Failed(kExitBadInput, message, json);
    std::cerr << kUsageLine << "Подробнее: " << kProgram << " --help\n";
    return Flushed(std::cerr) ? reported : kExitOutputFailed;
}

int Decode(const std::string& code, bool json) {
    const auto decoded = vvgron::DecodeProducibleOrderCode(code);
    if (!decoded)
        return Failed(kExitBadInput,
                      "код для заказа " + vvgron::Quoted(code) + ": " + decoded.error().message,
                      json);
    if (json) {
        std::cout << vvgron::JsonText(vvgron::DecodedJson(code, decoded.value()), 2) << "\n";
    } else {
        std::cout << vvgron::TerminalLines(vvgron::DecodedText(code, decoded.value()));
    }
    return Finish();
}

// One line on a terminal's standard error, rewritten in place as the batch goes on.
class ProgressLine {
public:
    explicit ProgressLine(std::size_t total) : shown_(total > 1 && isatty(STDERR_FILENO)) {}
    ~ProgressLine() { Clear(); }

    void Show(std::size_t done, std::size_t total, const std::string& input) {
        if (!shown_)
            return;
        std::cerr << "\r\033[K"
                  << "Готово " << done << " из " << total << ": " << vvgron::TerminalText(input)
                  << std::flush;
    }
    // Before any other line goes to standard error.
    void Clear() {
        if (shown_)
            std::cerr << "\r\033[K" << std::flush;
    }

private:
    bool shown_;
};

// Many inputs, each to its file in the output folder; one line (of JSON, with --json) per input
// on standard output, in the order of the inputs, and each bad input on standard error.
int Batch(const Options& options) {
    if (const auto failed = vvgron::MakeOutputFolder(*options.outDir))
        return Failed(kExitOutputFailed, failed->message, options.json);
    ProgressLine progress(options.inputs.size());
    const auto done = [&](std::size_t index, const vvgron::InputOutcome& outcome) {
        const std::string& input = options.inputs[index];
        progress.Clear();
        if (outcome.status != 0)
            Fail(outcome.status, outcome.namesInput
                                     ? outcome.message
                                     : vvgron::Quoted(input) + ": " + outcome.message);
        ReportedChoices(outcome, input);
        if (options.json) {
            nlohmann::ordered_json line;
            vvgron::PutFileName(line, "input", input);
            if (outcome.status == 0) {
                vvgron::PutFileName(line, "output", outcome.output);
                line.update(outcome.report);
            } else {
                line["status"] = outcome.status;
                line["error"] = outcome.message;
            }
            std::cout << vvgron::JsonText(line, -1) << "\n";
        } else if (outcome.status == 0) {
            std::cout << vvgron::TerminalText(input) << " → "
                      << vvgron::TerminalText(outcome.output) << ": "
                      << vvgron::TerminalText(outcome.report["order_code"].get<std::string>())
                      << ", "
                      << vvgron::TerminalText(outcome.report["designation"].get<std::string>())
                      << "\n";
        }
        progress.Show(index + 1, options.inputs.size(), input);
    };
    const vvgron::BatchOutcome batch =
        vvgron::RenderBatch(options.inputs, *options.outDir, vvgron::MetricsLoadedOnce(), done,
                            options.jobs.value_or(vvgron::DefaultBatchJobs()));
    progress.Clear();
    // A line without "input": the failure concerns the folder, not one input.
    for (const vvgron::Error& failure : batch.folderFailures)
        Failed(kExitOutputFailed, failure.message, options.json);
    const int status = batch.status;
    const int written = Finish();
    return status == kExitBadInput ? status : written != 0 ? written : status;
}

int Render(const Options& options) {
    const vvgron::InputOutcome outcome =
        vvgron::RenderInput(options.inputs[0], options.outputPath, vvgron::LoadArialMetrics);
    if (outcome.status != 0)
        return Failed(outcome.status, outcome.message, options.json);
    const bool choicesReported = ReportedChoices(outcome);
    const nlohmann::ordered_json& report = outcome.report;
    if (options.json) {
        std::cout << vvgron::JsonText(report, 2) << "\n";
    } else {
        std::cout << "Код для заказа: "
                  << vvgron::TerminalText(report["order_code"].get<std::string>()) << "\n"
                  << "Условное обозначение выключателя: "
                  << vvgron::TerminalText(report["designation"].get<std::string>()) << "\n";
    }
    const int written = Finish();
    return written == 0 && !choicesReported ? kExitOutputFailed : written;
}

int Perform(const Options& options) {
    switch (options.request) {
        case Request::Help:
            std::cout << HelpText();
            return Finish();
        case Request::Version:
            std::cout << kProgram << " " << VVGRON_VERSION << "\n";
            return Finish();
        case Request::Decode:
            return Decode(options.code, options.json);
        case Request::Render:
            break;
    }
    return options.outDir ? Batch(options) : Render(options);
}

int Run(int argc, char** argv) {
    Options options;
    if (const auto wrong = ParseArguments(argc, argv, options))
        return UsageFailed(wrong->message, options.json);
    try {
        return Perform(options);
    } catch (const std::bad_alloc&) {
        return Failed(kExitOutputFailed, "внутренняя ошибка: недостаточно памяти", options.json);
    } catch (const std::exception& e) {
        return Failed(kExitOutputFailed, std::string("внутренняя ошибка: ") + e.what(),
                      options.json);
    } catch (...) {
        return Failed(kExitOutputFailed, "внутренняя ошибка", options.json);
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        return Fail(kExitOutputFailed, "внутренняя ошибка: недостаточно памяти");
    } catch (const std::exception& e) {
        return Fail(kExitOutputFailed, std::string("внутренняя ошибка: ") + e.what());
    } catch (...) {
        return Fail(kExitOutputFailed, "внутренняя ошибка");
    }
}
