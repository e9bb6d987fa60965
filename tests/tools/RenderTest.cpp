// The headless renderer as a batch user meets it: answers in, codes and exit status out.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "answers/SavedQuestionnaire.h"
#include "system/PdfAttachment.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

using vvgron::testing_support::ProgramPath;
using vvgron::testing_support::ReadFile;
using vvgron::testing_support::RunCommand;
using vvgron::testing_support::RunProgram;
using vvgron::testing_support::RunResult;
using vvgron::testing_support::ShellQuoted;
using vvgron::testing_support::TempDir;

// The first line on standard error without the program's name: the message of a failure.
std::string FirstMessage(const std::string& err) {
    // Fifteen bytes, the blank included. Without this prefix the result is empty, so a comparison
    // with a real message fails.
    const std::string prefix = "vvgron-render: ";
    // Searching backwards from position 0 can match at the start alone, so this tests how the text
    // begins.
    if (err.rfind(prefix, 0) != 0)
        return "";
    // The line end is found from the start of err, hence the subtraction: in "vvgron-render: abc"
    // and a line end, it stands at 18, and 18 - 15 leaves the three letters. With no line end the
    // length stays huge and substr takes all the rest.
    return err.substr(prefix.size(), err.find('\n') - prefix.size());
}

// True when `text` is valid UTF-8 with no control character but the line end: no C0 control,
// DEL or C1 control (U+0080..U+009F) that a terminal would obey.
bool ShowsNoControls(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Zero after the last byte keeps a C2 at the very end from being read as the start of a C1
        // control; the UTF-8 check below refuses that cut sequence.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        // A C1 control is C2 followed by 80 to 9F in UTF-8. The second byte alone proves nothing:
        // the letter П is D0 9F, and must pass.
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F ||
            (byte == 0xC2 && next >= 0x80 && next <= 0x9F))
            return false;
    }
    // The default dump throws a type_error on text that is not valid UTF-8, so this one call
    // covers stray bytes, cut sequences and overlong ones.
    try {
        (void)nlohmann::json(text).dump();  // refuses what is not UTF-8
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
    return true;
}

// The bytes of `text` as lower-case hex.
std::string Hex(std::string_view text) {
    // Two digits for each byte, the high half first: "a" is 0x61 and gives "61", the byte 0xFF
    // gives "ff".
    std::string out;
    for (const char c : text) {
        constexpr char kDigits[] = "0123456789abcdef";
        // The cast matters where char is signed: 0xFF would be negative, and shifting it would
        // give an index outside the digits.
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 0x0F];
    }
    return out;
}

// The tests below run the built renderer as a process of its own and judge it by its exit status,
// its two streams and the files it leaves. GoogleTest makes a new fixture for each test, so every
// test has its own scratch folder; within one test the files stay between runs, and Render
// overwrites answers.json each time. Some tests also read the written PDFs back in the test
// process to see which answers they carry.
class Renderer : public ::testing::Test {
protected:
    // Runs the renderer on `answers` (written to a file, or piped when `args` names "-").
    RunResult Render(const std::string& answers, const std::string& args = "--json") {
        const fs::path input = dir_ / "answers.json";
        std::ofstream(input, std::ios::binary) << answers;
        // A lone "-" counts when a blank follows it, as in "- --json" or "--json - -o x.pdf". As
        // the last argument it is not recognised, and the answers file would be passed as an input
        // instead.
        const bool piped = args.find(" - ") != std::string::npos || args.rfind("- ", 0) == 0;
        // The path goes before `args`, so `args` may end with options or redirections; when piped,
        // it is the shell that opens the file.
        return Run(piped ? args + " < '" + input.string() + "'"
                         : "'" + input.string() + "' " + args);
    }

    // Runs the renderer with `args`, shell syntax allowed.
    RunResult Run(const std::string& args) { return RunProgram("vvgron-render", args); }

    // Writes `text` into the scratch folder as `name`; returns its quoted path.
    std::string Write(const std::string& name, std::string_view text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return ShellQuoted((dir_ / name).string());
    }

    // The questionnaire saved from `answers` as `name`; returns its quoted path.
    std::string Saved(const std::string& name, const std::string& answers) {
        // For "first.pdf" the answers lie beside it as "first.pdf.answers", so several
        // questionnaires saved in one test do not overwrite each other's answers.
        const std::string input = Write(name + ".answers", answers);
        std::string pdf = ShellQuoted((dir_ / name).string());
        const RunResult run = Run(input + " -o " + pdf);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one. After a failed save the path still comes back, and the later
        // checks of the caller fail too.
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
        return pdf;
    }

    // Must be declared before dir_, which is initialised from it: members are set up in the order
    // of their declaration.
    const TempDir temp_;
    const fs::path dir_ = temp_.path();
};

// An empty object leaves every field at its default. Without --json the result is two lines, the
// order code and the designation, and the rated current of 630 stands in both: as 0630 in the code
// and as /630 in the designation.
TEST_F(Renderer, DefaultsAndPlainOutput) {
    const RunResult run = Render("{}", "");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Код для заказа: ВВГРОН2А10010630У31С00000\n"
              "Условное обозначение выключателя: ВВ-ГРОН-2-А-10-20/630 У3\n");
}

// One click names its parameter and option by text, the other by index, and the answers come
// through standard input.
TEST_F(Renderer, ClicksByNameAndIndexFromStandardInput) {
    const RunResult run = Render(R"({"clicks": [{"parameter": "RatedCurrent", "option": "2000 А"},
                                         {"parameter": 4, "option": 1}]})",
                                 "- --json");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["order_code"], "ВВГРОН2С10012000У31В00000");
    EXPECT_EQ(report["designation"], "ВВ-ГРОН-2-С-10-20/2000 У3");
    // The text "2000 А" has turned into its index, 3. The two distances below were not both
    // clicked, as there are just two clicks: the rules move them to values that fit the rated
    // current, 310/252 being the forced terminal distance.
    EXPECT_EQ(report["selections"]["RatedCurrent"], 3);
    EXPECT_EQ(report["selections"]["PhaseDistance"], 2);
    EXPECT_EQ(report["selections"]["TerminalDistance"], 1);
    EXPECT_EQ(report["option_texts"]["TerminalDistance"], "310/252");
    EXPECT_EQ(report["option_texts"]["Execution"], "выкатное (с тележкой)");
    // One entry for each parameter, so the valid indices run from 0 to 23; the refusal test below
    // uses 24 as the first index out of range.
    EXPECT_EQ(report["selections"].size(), 24u);
}

// The click comes with a typed designation, and the typed text must win over the composed one. Its
// quotes and brackets must come through unchanged as well.
TEST_F(Renderer, TypedDesignationIsWhatTheFieldHolds) {
    const RunResult run = Render(R"({"designation": "ВВ-ГРОН 'особый' [1]",
                               "clicks": [{"parameter": "EarthingMethod", "option": 1}]})");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["designation"], "ВВ-ГРОН 'особый' [1]");
}

// Bad input: a message on standard error, exit status 2, and on standard output (--json)
// the same failure as one object.
TEST_F(Renderer, BadInputIsRefusedWithAMessage) {
    // messagePart is looked for anywhere on standard error, so a case can pin down the telling
    // part of a message without repeating the rest.
    struct Case {
        const char* name;
        const char* answers;
        const char* messagePart;
    };
    const Case cases[] = {
        {"malformed JSON", "{\n  \"quantity\": 2,\n  oops\n}", "строка 3, столбец 3"},
        {"not an object", "[1, 2]", "объект"},
        {"unknown key", R"({"quantiy": 2})", "«quantiy»"},
        {"wrong type", R"({"organisation": 5})", "«organisation»"},
        {"quantity as text", R"({"quantity": "5"})", "«quantity»"},
        {"quantity zero", R"({"quantity": 0})", "от 1 до 999999"},
        {"quantity too large", R"({"quantity": 1000000})", "от 1 до 999999"},
        {"fractional quantity", R"({"quantity": 1.5})", "целое"},
        {"quantity beyond a double", R"({"quantity": 1e400})",
         "ключ «quantity»: число 1e400 слишком велико по модулю (строка 1, столбец 14)"},
        {"negative quantity beyond a double", R"({"quantity": -1e400})", "ключ «quantity»"},
        {"option beyond a double", R"({"clicks": [{"parameter": 0, "option": 1e309}]})",
         "щелчок №1: ключ «option»"},
        {"unknown key beyond a double", R"({"extra": [0, 1e309]})", "ключ «extra»: элемент №2"},
        {"line break in a single-line field", R"({"note": "a\nb"})", "перевод строки"},
        {"unknown parameter", R"({"clicks": [{"parameter": "ratedCurrent", "option": 0}]})",
         "неизвестный параметр"},
        {"parameter index out of range", R"({"clicks": [{"parameter": 24, "option": 0}]})",
         "неизвестный параметр"},
        {"look-alike letter in an option",
         R"({"clicks": [{"parameter": "BreakingCurrent", "option": "20 кА"}]})", "«20 кА»"},
        {"option index out of range", R"({"clicks": [{"parameter": 0, "option": 1}]})",
         "нет варианта"},
        {"unknown key in a click", R"({"clicks": [{"parameter": 0, "option": 0, "double": true}]})",
         "«double»"},
        {"click without option", R"({"clicks": [{"parameter": 0}]})", "«option»"},
        {"unavailable option",
         R"({"clicks": [{"parameter": "RatedCurrent", "option": "2000 А"},
                        {"parameter": "PhaseDistance", "option": "150 mm"}]})",
         "щелчок №2: вариант «150 mm» параметра PhaseDistance в этот момент недоступен; окно не "
         "приняло бы его. Недоступно при номинальном токе 2000 А"},
        {"forced terminal distance",
         R"({"clicks": [{"parameter": "TerminalDistance", "option": "310/252"}]})",
         "щелчок №1: вариант «310/252» параметра TerminalDistance в этот момент недоступен; окно "
         "не приняло бы его. Недоступно при межфазном расстоянии 150 mm"},
        {"unknown format", R"({"format": "vvgron-order", "version": 1})",
         "ключ «format»: неизвестный формат «vvgron-order»"},
        {"format as a number", R"({"format": 1})", "неизвестный формат «1»"},
        {"newer version", R"({"format": "vvgron-questionnaire", "version": 2})",
         "ключ «version»: версия 2 новее"},
        {"newer version with keys of its own",
         R"({"clicks": [], "colour": 1, "selections": {"NewParameter": 0}, "version": 2})",
         "ключ «version»: версия 2 новее"},
        {"version zero", R"({"version": 0})", "неизвестная версия «0»"},
        {"unknown identifier in the selections", R"({"selections": {"RatedCurent": "630 А"}})",
         "ключ «selections»: неизвестный параметр «RatedCurent»"},
        {"unknown option text in the selections", R"({"selections": {"RatedCurrent": "630 A"}})",
         "у параметра RatedCurrent нет варианта «630 A»"},
        {"selections not an object", R"({"selections": ["630 А"]})", "ожидается объект"},
        {"selection that the rules rule out",
         R"({"selections": {"PhaseDistance": "150 mm", "RatedCurrent": "2000 А"}})",
         "выбор «PhaseDistance»: вариант «150 mm»"},
        {"order code of another state",
         R"({"selections": {"RatedCurrent": "1250 А"}, "order_code": "ВВГРОН2А10010630У31С00000"})",
         "в ответах код для заказа «ВВГРОН2А10010630У31С00000», а выбранные варианты дают "
         "«ВВГРОН2А10011250У31С00000»"},
        {"option texts that the result contradicts",
         R"({"selections": {"RatedCurrent": 3}, "option_texts": {"RatedCurrent": "630 А"}})",
         "в ответах у параметра RatedCurrent вариант «630 А» (ключ «option_texts»), а выбранные "
         "варианты дают «2000 А»"},
        {"unknown option text in the option texts",
         R"({"option_texts": {"RatedCurrent": "630 A"}})",
         "ключ «option_texts»: у параметра RatedCurrent нет варианта «630 A»"},
        {"quantity twice", "{\"quantity\": 2,\n \"quantity\": 3}",
         "файл ответов: ключ «quantity» повторяется (строка 2, столбец 2; впервые — строка 1, "
         "столбец 2)"},
    };
    // Each failure is checked in three places: the exit status, the message on standard error and
    // the object on standard output, whose error is that same message.
    for (const Case& c : cases) {
        const RunResult run = Render(c.answers);
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_NE(run.err.find(c.messagePart), std::string::npos) << c.name << ": " << run.err;
        const std::string message = FirstMessage(run.err);
        // The comparison is of the whole output, so nothing may stand before or after the object.
        // An ordered_json keeps "status" before "error"; the plain json type would sort the keys
        // and put "error" first.
        EXPECT_EQ(run.out,
                  nlohmann::ordered_json({{"status", 2}, {"error", message}}).dump() + "\n")
            << c.name;
    }
}

TEST_F(Renderer, CommandLine) {
    // Each run is described by what both streams hold and whether the short usage follows. The
    // arguments are shell text, so a file name in them has to be quoted already.
    struct Case {
        std::string args;
        int status;
        std::string outPart;  // "" : nothing on standard output
        std::string errPart;  // "" : nothing on standard error
        bool shortUsage;      // the short usage follows the message
    };
    const std::string missing = "'" + (dir_ / "missing.json").string() + "'";
    // The one file that the test makes. The last check lists the folder and expects to find
    // nothing else, so a case that wrote an output would show there.
    const std::string answers = Write("answers.json", "{}");
    const std::string first = ShellQuoted((dir_ / "first.pdf").string());
    const std::string second = ShellQuoted((dir_ / "second.pdf").string());
    // Used twice, with --json before and after the wrong argument: the option has to count
    // wherever it stands, even if the parser meets the error first.
    const std::string unknownAsJson =
        R"({"status":2,"error":"неизвестный параметр «--frobnicate»"})"
        "\n";
    // Files such as a.json do not exist, yet the messages speak of the arguments: the command line
    // is refused before any input is opened. For --jobs the values 0 and 1025 lie just outside the
    // range of 1 to 1024, and the number of 23 digits is too large for a 64-bit integer, so it
    // must be quoted as typed and not wrapped round. After "--" the text --json is a file name,
    // which is why that case prints no object.
    const Case cases[] = {
        {"--help", 0, "Использование: vvgron-render [ПАРАМЕТРЫ] ОТВЕТЫ.json\n", "", false},
        {"-h", 0, "  -o ФАЙЛ.pdf      записать опросный лист в PDF\n", "", false},
        {"--version", 0, "vvgron-render 4.0.0.0\n", "", false},
        {"--frobnicate x.json", 2, "", "неизвестный параметр «--frobnicate»", true},
        {"", 2, "", "не указан файл ответов", true},
        {"a.json b.json", 2, "", "лишний аргумент «b.json»; несколько входов пишутся с «--out-dir»",
         true},
        {"a.json --out-dir out -o x.pdf", 2, "", "«-o» и «--out-dir» не указывают вместе", true},
        {"--decode ВВГРОН2А10010630У31С00000 --out-dir out", 2, "", "«--out-dir»", true},
        {"a.json -o", 2, "", "после «-o» нужен ФАЙЛ.pdf", true},
        {answers + " -o ''", 2, "", "после «-o» нужен ФАЙЛ.pdf, а дана пустая строка", true},
        {answers + " --out-dir ''", 2, "", "после «--out-dir» нужен ПАПКА, а дана пустая строка",
         true},
        {"--decode ''", 2, "", "после «--decode» нужен КОД, а дана пустая строка", true},
        {answers + " --out-dir out --jobs 0", 2, "",
         "после «--jobs» нужно целое число потоков от 1 до 1024, а дано «0»", true},
        {answers + " --out-dir out --jobs 1025", 2, "", "от 1 до 1024, а дано «1025»", true},
        {answers + " --out-dir out --jobs 99999999999999999999999", 2, "",
         "а дано «99999999999999999999999»", true},
        {answers + " --out-dir out --jobs -3", 2, "", "а дано «-3»", true},
        {answers + " --jobs 2", 2, "", "«--jobs» указывают только вместе с «--out-dir»", true},
        {answers + " --out-dir out --jobs 2 --jobs 2", 2, "", "«--jobs» указан дважды", true},
        {answers + " -o " + first + " -o " + second, 2, "", "«-o» указан дважды", true},
        {answers + " --out-dir " + first + " --out-dir " + second, 2, "",
         "«--out-dir» указан дважды", true},
        {"--decode ВВГРОН2А10010630У31С00000 --decode ВВГРОН2А10010630У31С00000", 2, "",
         "«--decode» указан дважды", true},
        // With --json anywhere a wrong command line is also an object on standard output.
        {"--json --frobnicate x.json", 2, unknownAsJson, "неизвестный параметр «--frobnicate»",
         true},
        {"--frobnicate x.json --json", 2, unknownAsJson, "неизвестный параметр «--frobnicate»",
         true},
        {"-- --json", 2, "", "не удалось прочитать файл ответов «--json»", false},
        {missing, 2, "", "не удалось прочитать файл ответов", false},
    };
    for (const Case& c : cases) {
        const RunResult run = Run(c.args);
        const std::string& out = run.out;
        const std::string& err = run.err;
        EXPECT_EQ(run.status, c.status) << c.args;
        // An empty part means an empty stream. This line is what checks it, because the search
        // below finds an empty text in any output.
        EXPECT_EQ(out.empty(), c.outPart.empty()) << c.args << ": " << out;
        EXPECT_NE(out.find(c.outPart), std::string::npos) << c.args << ": " << out;
        EXPECT_NE(err.find(c.errPart), std::string::npos) << c.args << ": " << err;
        EXPECT_EQ(err.empty(), c.errPart.empty()) << c.args << ": " << err;
        // A wrong command line ends with the short usage, never with the whole help.
        EXPECT_EQ(err.find("Подробнее: vvgron-render --help\n") != std::string::npos, c.shortUsage)
            << c.args;
        EXPECT_EQ(err.find("Код выхода"), std::string::npos) << c.args;
    }
    // A refused command line writes nothing.
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename(), "answers.json");
}

// With --json a failure is also one line on standard output, {"status", "error"}, its error the
// message that standard error gets.
TEST_F(Renderer, FailuresAsJson) {
    // Good answers, so that the cases which use them fail at the output and not at the input.
    const std::string answers = Write("answers.json", "{}");
    const fs::path dangling = dir_ / "dangling";
    // A link whose target does not exist. The path is there, but it is no folder, and making one
    // at that path has to fail.
    fs::create_directory_symlink(dir_ / "nowhere", dangling);
    struct Case {
        const char* name;
        std::string args;
        int status;
        std::string errorPart;
    };
    const Case cases[] = {
        {"missing input", ShellQuoted((dir_ / "missing.json").string()) + " --json", 2,
         "«" + (dir_ / "missing.json").string() + "»"},
        {"answers refused", Write("bad.json", R"({"quantity": 0})") + " --json", 2,
         "ключ «quantity»"},
        {"unwritable output",
         answers + " --json -o " + ShellQuoted((dir_ / "answers.json" / "x.pdf").string()), 1,
         "x.pdf"},
        {"code that is no order code", "--decode ВВГРОН3А10010630У31С00000 --json", 2,
         "код для заказа «ВВГРОН3А10010630У31С00000»: позиция 7:"},
        {"output folder that cannot be made",
         answers + " --json --out-dir " + ShellQuoted(dangling.string()), 1,
         "не удалось создать папку «" + dangling.string() + "»"},
        // A text of the command line is quoted as the answers' texts are, its blanks shown.
        {"code with a trailing blank", "--decode 'ВВГРОН2А10010630У31С00000 ' --json", 2,
         "код для заказа «ВВГРОН2А10010630У31С00000⎵»"},
        {"missing input with a no-break space",
         ShellQuoted((dir_ / "a\u00A0b.json").string()) + " --json", 2,
         "«" + (dir_ / "a\\u00a0b.json").string() + "»"},
    };
    for (const Case& c : cases) {
        const RunResult run = Run(c.args);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        // Taken from standard error and then looked for in the object, so the two streams cannot
        // drift apart in their wording.
        const std::string message = FirstMessage(run.err);
        EXPECT_NE(message.find(c.errorPart), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(run.out,
                  nlohmann::ordered_json({{"status", c.status}, {"error", message}}).dump() + "\n")
            << c.name;
    }
    // A failed attempt to make the folder must not have made the link's target instead.
    EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
}

// Control characters and bytes that are not UTF-8, from the answers, the file names or the
// command line, reach neither stream raw: plain text shows them as \xHH or \u00HH, JSON escapes
// them as \u00HH and shows a stray byte as the text \xHH. A message quotes its input with them
// shown already, so JSON carries that text.
TEST_F(Renderer, ControlCharactersReachNoTerminalRaw) {
    // In the raw string these escapes are plain characters that the renderer's JSON parser
    // decodes, so the file holds no control byte but the designation does: ESC, BEL, the C1
    // control U+009B and DEL.
    const std::string hostile =
        Write("hostile.json", R"({"designation": "\u001b]0;PWNED\u0007 \u009b x\u007f"})");
    const std::string hostileKey = Write("key.json", R"({"\u001b]0;PWNED\u0007": 1})");
    // Here the escape is the compiler's, so the file name itself holds the byte 0x1B. Its output
    // name in a batch holds it too.
    const std::string named = Write("e\x1b[31m.json", "{}");
    const std::string missing = ShellQuoted((dir_ / "m\x1b]0;T\x07.json").string());
    const std::string out = ShellQuoted((dir_ / "out").string());
    struct Case {
        const char* name;
        std::string args;
        int status;
        std::string outPart;
        std::string errPart;
    };
    const Case cases[] = {
        {"designation, plain", hostile, 0,
         "Условное обозначение выключателя: \\x1b]0;PWNED\\x07 \\u009b x\\x7f\n", ""},
        {"designation, JSON", hostile + " --json", 0,
         R"("designation": "\u001b]0;PWNED\u0007 \u009b x\u007f")", ""},
        {"unknown key, plain", hostileKey, 2, "", "«\\x1b]0;PWNED\\x07»"},
        {"unknown key, JSON", hostileKey + " --json", 2, R"(«\\x1b]0;PWNED\\x07»)",
         "«\\x1b]0;PWNED\\x07»"},
        {"code, plain", "--decode " + ShellQuoted("В\xff\x1b"), 2, "",
         "код для заказа «В\\xff\\x1b»"},
        {"code, JSON", "--decode " + ShellQuoted("\xff\xc2\x9b") + " --json", 2,
         R"(код для заказа «\\xff\\u009b»)", "код для заказа «\\xff\\u009b»"},
        {"missing input", missing, 2, "", "m\\x1b]0;T\\x07.json»"},
        {"unknown option", ShellQuoted("--\x1b[2J"), 2, "", "неизвестный параметр «--\\x1b[2J»"},
        {"batch, plain", named + " --out-dir " + out, 0,
         (dir_ / "e\\x1b[31m.json").string() + " → " + (dir_ / "out" / "e\\x1b[31m.pdf").string(),
         ""},
        {"batch, JSON", named + " --out-dir " + out + " --json", 0,
         R"({"input":")" + (dir_ / R"(e\u001b[31m.json)").string() + R"(","output":")" +
             (dir_ / "out" / R"(e\u001b[31m.pdf)").string() + R"(",)",
         ""},
    };
    for (const Case& c : cases) {
        const RunResult run = Run(c.args);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        EXPECT_NE(run.out.find(c.outPart), std::string::npos) << c.name << ": " << run.out;
        EXPECT_NE(run.err.find(c.errPart), std::string::npos) << c.name << ": " << run.err;
        // The whole of both streams is checked, not just the expected part, so a raw control
        // anywhere else in the output fails the case too.
        EXPECT_TRUE(ShowsNoControls(run.out)) << c.name << ": " << run.out;
        EXPECT_TRUE(ShowsNoControls(run.err)) << c.name << ": " << run.err;
    }
}

// What cannot be read or written ends the run with a message where there is a way to give one:
// status 2 for the input, 1 for the output.
TEST_F(Renderer, UnreadableInputAndUnwritableOutput) {
    // These commands need their own redirections, to /dev/full among others, so they are put
    // together as shell text and run with std::system instead of Run.
    const std::string renderer = "'" + ProgramPath("vvgron-render") + "'";
    const std::string answers = "'" + (dir_ / "answers.json").string() + "'";
    std::ofstream(dir_ / "answers.json") << "{}";
    // Added to the commands that have a message to give; it sends standard error to a file that
    // the loop reads afterwards.
    const std::string err = " 2> '" + (dir_ / "err").string() + "'";
    const auto path = [this](const char* name) { return (dir_ / name).string(); };
    // Nothing ever opens this pipe for writing, so a plain open for reading would wait without
    // end. The renderer has to see what it is before it opens it in that way.
    ASSERT_EQ(mkfifo(path("pipe.pdf").c_str(), 0600), 0);
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed above, and one byte fewer than the field is copied, so the path keeps
    // its closing zero. The scratch folder's path has to be short enough for this field, or the
    // socket would get a cut name.
    path("socket").copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Closing the descriptor does not remove the socket's entry from the folder, and that entry is
    // all the test needs.
    close(listening);
    // Made empty and grown in place, so that their bytes take no room on disk.
    ASSERT_TRUE(std::ofstream(path("beyond.json")));
    // The smallest size that must be refused; the file at the limit below is the largest that must
    // be accepted.
    fs::resize_file(path("beyond.json"), vvgron::kMaxInputBytes + 1);
    ASSERT_TRUE(std::ofstream(path("sparse.pdf")));
    // 4 << 30 is 4 294 967 296, one more than 32 bits can hold. The type makes the shift happen in
    // a wide integer, as it would overflow an int.
    fs::resize_file(path("sparse.pdf"), std::uintmax_t{4} << 30);
    // The blanks and the two braces add up to exactly kMaxInputBytes. JSON allows blanks before a
    // value, so the file is a valid empty set of answers.
    std::ofstream(path("at-limit.json"), std::ios::binary)
        << std::string(vvgron::kMaxInputBytes - 2, ' ') << "{}";
    const std::string tooLarge = "файл больше 32 МиБ — больше, чем бывает у файла ответов";
    const std::string folder =
        "это папка, а открыть можно только файл: укажите опросный лист PDF или файл ответов в ней";
    struct Case {
        const char* name;
        std::string command;
        int status;
        std::string messagePart;
    };
    // /dev/zero appears twice: as a named input it is refused for its kind, and on standard input
    // it has no end, so reading has to stop at the limit. A write to /dev/full fails as on a full
    // disk. When standard error itself cannot be written there is no way to give a message, and
    // status 1 is the one sign left, even for a wrong argument that would otherwise give 2.
    const Case cases[] = {
        {"missing file", renderer + " '" + (dir_ / "missing.json").string() + "' > /dev/null" + err,
         2, "«" + (dir_ / "missing.json").string() + "»: нет такого файла или папки"},
        {"folder", renderer + " '" + dir_.string() + "' > /dev/null" + err, 2,
         "не удалось прочитать файл ответов «" + dir_.string() + "»: " + folder},
        {"folder on standard input", renderer + " - < '" + dir_.string() + "' > /dev/null" + err, 2,
         folder},
        // A named pipe would block the open without a writer: the time limit shows the wait.
        {"named pipe", "timeout 10 " + renderer + " " + ShellQuoted(path("pipe.pdf")) + err, 2,
         "«" + path("pipe.pdf") + "»: это именованный канал, а не обычный файл"},
        {"socket", renderer + " " + ShellQuoted(path("socket")) + err, 2,
         "«" + path("socket") + "»: это сокет, а не обычный файл"},
        {"device", renderer + " /dev/zero" + err, 2,
         "«/dev/zero»: это устройство, а не обычный файл"},
        {"endless standard input", renderer + " - < /dev/zero" + err, 2, "«-»: " + tooLarge},
        {"one byte beyond the limit", renderer + " " + ShellQuoted(path("beyond.json")) + err, 2,
         tooLarge},
        {"sparse file of 4 GiB", renderer + " " + ShellQuoted(path("sparse.pdf")) + err, 2,
         tooLarge},
        {"file at the limit",
         renderer + " " + ShellQuoted(path("at-limit.json")) + " > /dev/null" + err, 0, ""},
        {"full standard output, JSON", renderer + " " + answers + " --json > /dev/full" + err, 1,
         "не удалось вывести результат: на диске нет свободного места"},
        {"full standard output, text", renderer + " " + answers + " > /dev/full" + err, 1,
         "не удалось вывести результат"},
        {"help to a full standard output", renderer + " --help > /dev/full" + err, 1,
         "не удалось вывести результат"},
        {"full standard error", renderer + " --frobnicate > /dev/null 2> /dev/full", 1, ""},
        {"message to a full standard error", renderer + " '" + dir_.string() + "' 2> /dev/full", 1,
         ""},
    };
    for (const Case& c : cases) {
        // The two cases that send standard error to /dev/full do not write this file, so a message
        // left by the case before would be taken for theirs.
        fs::remove(dir_ / "err");
        const int raw = std::system(c.command.c_str());
        // The value of std::system is a wait status. The exit code can be taken from it only if
        // the process ended by exiting; one ended by a signal has none.
        ASSERT_TRUE(WIFEXITED(raw)) << c.name;
        EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.name;
        const std::string message = ReadFile(dir_ / "err");
        EXPECT_NE(message.find(c.messagePart), std::string::npos) << c.name << ": " << message;
    }
}

// Several answer sets saved and reopened: the same selections, fields and page text.
TEST_F(Renderer, SavedQuestionnaireReopensToTheSameQuestionnaire) {
    struct Case {
        const char* name;
        const char* answers;
    };
    // The cases cover what a PDF could lose on the way: a line break in the memo, quotes, brackets
    // and backslashes, and characters that one code page does not hold, such as Greek, Chinese and
    // an emoji. The \n in the spare parts is JSON's escape, so the field really has two lines.
    const Case cases[] = {
        {"defaults", "{}"},
        {"withdrawable with spare parts",
         R"({"organisation": "ООО «Северная энергия»", "quantity": 4,
             "clicks": [{"parameter": "Execution", "option": 1},
                        {"parameter": "RatedCurrent", "option": "2000 А"},
                        {"parameter": "SparePartsKit", "option": "есть"}],
             "spare_parts": "Втычные контакты — 6 шт.\nРукоятка взвода — 1 шт."})"},
        {"typed designation",
         R"({"clicks": [{"parameter": "BreakingCurrent", "option": "40 kA"}],
             "designation": "ВВ-ГРОН особый"})"},
        {"prompt left in the memo", R"({"clicks": [{"parameter": "SparePartsKit", "option": 1}]})"},
        {"quotes, brackets and characters beyond the code page",
         R"({"organisation": "ООО \"Кавычки\" 'и' «ёлочки»", "address": "ул. [1] {2} (3) \\ /",
             "contact": "Zoë Ωmega 漢字 😀", "note": "3×240 мм² — ≤ 5 %, №",
             "designation": "ВВ-ГРОН \"x\" [y]"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string first = Saved("first.pdf", c.answers);
        // The same answers rendered directly, without a PDF in between, give the report that the
        // reopened file must match.
        const RunResult saved = Render(c.answers);
        // Saves the reopened questionnaire again, which gives a second generation to compare with
        // the first.
        const RunResult reopened =
            Run(first + " --json -o " + ShellQuoted((dir_ / "second.pdf").string()));
        ASSERT_EQ(reopened.status, 0) << reopened.err;
        auto expected = nlohmann::json::parse(saved.out);
        // A report has "pages" when a PDF was written, which the direct run did not do. Copying
        // the value lets the rest be compared as whole objects, so a key added to the report later
        // is covered as well.
        expected["pages"] = nlohmann::json::parse(reopened.out)["pages"];
        EXPECT_EQ(nlohmann::json::parse(reopened.out), expected);

        // The order code alone fills a questionnaire that composes the same code.
        const std::string code = expected["order_code"].get<std::string>();
        // The code can be put between the quotes as it is, since it has no character that JSON
        // would escape.
        const RunResult filled = Render(R"({"order_code": ")" + code + R"("})");
        ASSERT_EQ(filled.status, 0) << filled.err;
        // Different selections can share one order code, so it is the code that is compared here
        // and not the selections.
        EXPECT_EQ(nlohmann::json::parse(filled.out)["order_code"], code);

        // Read in the test process: the answers as they were typed, to be compared with the ones
        // that the first PDF carries.
        const auto typed = vvgron::ParseAnswers(c.answers);
        const auto carried =
            vvgron::ReadQuestionnaireInput(ReadFile(dir_ / "first.pdf"), vvgron::ReadPdfAttachment);
        ASSERT_TRUE(carried) << carried.error().message;
        const vvgron::Form& a = carried.value().form;
        const vvgron::Answers& t = typed.value();
        EXPECT_EQ(a.organisation, t.form.organisation);
        EXPECT_EQ(a.address, t.form.address);
        EXPECT_EQ(a.contact, t.form.contact);
        EXPECT_EQ(a.note, t.form.note);
        EXPECT_EQ(a.quantity, t.form.quantity);
        // A designation that was typed is carried as typed; otherwise the form holds the composed
        // one, as the report gives it.
        EXPECT_EQ(a.designation, t.Given(vvgron::FormField::Designation)
                                     ? t.form.designation
                                     : expected["designation"].get<std::string>());
        // Without typed spare parts the form carries the prompt of the memo. That is its text, not
        // an empty string, also in the case where the kit was chosen and the prompt was left in
        // place.
        EXPECT_EQ(a.spareParts,
                  t.Given(vvgron::FormField::SpareParts) ? t.form.spareParts : "Укажите ЗИП здесь");
        // Saving what was reopened must attach the very same answers, so a questionnaire can be
        // opened and saved again and again without a change creeping in.
        EXPECT_EQ(vvgron::AttachedAnswers(ReadFile(dir_ / "second.pdf"), vvgron::ReadPdfAttachment)
                      .value(),
                  vvgron::AttachedAnswers(ReadFile(dir_ / "first.pdf"), vvgron::ReadPdfAttachment)
                      .value());

        // The text of the pages as pdftotext finds it: what a reader sees, apart from the
        // attachment.
        const auto text = [](const fs::path& file) {
            return RunCommand("pdftotext -raw -enc UTF-8 " + ShellQuoted(file.string()) + " -").out;
        };
        EXPECT_EQ(text(dir_ / "second.pdf"), text(dir_ / "first.pdf"));
        // Two empty texts would be equal too, so the designation has to be found on the page.
        EXPECT_NE(text(dir_ / "first.pdf").find(a.designation), std::string::npos);
    }
}

// Answers with an order code and no selections or clicks are filled from the code: the texts
// typed, each part that was a choice named on standard error; selections given with the code
// are checked against it instead.
TEST_F(Renderer, FillsFromTheOrderCodeAlone) {
    struct Case {
        const char* name;
        std::string answers;
        std::string code;
        // A part is a choice when more than one combination of options fits it.
        std::vector<std::string> choices;  // the positions named on standard error, in order
    };
    // In the second code the choices are at positions 19, 20, 21 and 23, counted from 1 over its
    // 25 characters. Position 20 shows the difference between the cases: «В» fits a withdrawable
    // unit with or without phase barriers, while «П» in the first code fits a single combination.
    const Case cases[] = {
        {"no part is a choice",
         R"({"order_code": "ВВГРОН2С10031600У34П22211", "organisation": "ООО «Ромашка»"})",
         "ВВГРОН2С10031600У34П22211",
         {}},
        {"four parts are choices",
         R"({"order_code": "ВВГРОН2А10010630У31В10100"})",
         "ВВГРОН2А10010630У31В10100",
         {"позиция 19 «1»", "позиция 20 «В»", "позиция 21 «1»", "позиция 23 «1»"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult run = Render(c.answers);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto report = nlohmann::json::parse(run.out);
        EXPECT_EQ(report["order_code"], c.code);
        // One line for each choice. With no choice standard error is empty, the loop does not run
        // and the list stays empty, as the first case expects.
        std::istringstream lines(run.err);
        std::vector<std::string> named;
        for (std::string line; std::getline(lines, line);) {
            EXPECT_EQ(line.find("vvgron-render: выбрано по коду для заказа, проверьте: позиция "),
                      0u)
                << line;
            const std::size_t at = line.find("позиция");
            // Cuts from the word up to and including the closing quote, so a line with "позиция 19
            // «1»: ..." gives "позиция 19 «1»". The quote takes two bytes in UTF-8, so its size is
            // added rather than 1.
            named.push_back(
                line.substr(at, line.find("»:", at) + std::string_view("»").size() - at));
        }
        EXPECT_EQ(named, c.choices);
    }
    // The text typed beside the code has to reach the saved file as well, not just the code's own
    // choices.
    const RunResult typed =
        Render(R"({"order_code": "ВВГРОН2С10031600У34П22211", "organisation": "ООО «Ромашка»"})",
               "-o " + ShellQuoted((dir_ / "typed.pdf").string()));
    ASSERT_EQ(typed.status, 0) << typed.err;
    const auto carried =
        vvgron::ReadQuestionnaireInput(ReadFile(dir_ / "typed.pdf"), vvgron::ReadPdfAttachment);
    ASSERT_TRUE(carried) << carried.error().message;
    EXPECT_EQ(carried.value().form.organisation, "ООО «Ромашка»");

    // With a selection present the code is checked and not used for filling. Position 20 of this
    // code is «В», the withdrawable execution, which is index 1 of Execution; index 0 contradicts
    // it, so the answers are refused.
    const RunResult contradicted =
        Render(R"({"order_code": "ВВГРОН2А10010630У31В10100", "selections": {"Execution": 0}})");
    EXPECT_EQ(contradicted.status, 2);
    EXPECT_NE(FirstMessage(contradicted.err).find("а выбранные варианты дают"), std::string::npos)
        << contradicted.err;
}

// An order code that the decoder refuses is refused with the decoder's own message, and the
// output file stays as it was.
TEST_F(Renderer, OrderCodeAloneRefusedAsTheDecoderRefusesIt) {
    const std::string output = ShellQuoted((dir_ / "kept.pdf").string());
    // Known content, so that a changed, emptied or replaced file can be told from one left alone.
    std::ofstream(dir_ / "kept.pdf", std::ios::binary) << "earlier";
    // One code for each kind of refusal: the first has 15 characters, so position 16 is missing;
    // the second differs in its constant part at position 7; the third has a 5 at position 19; the
    // fourth joins a distance with currents that rule it out.
    for (const char* code : {"ВВГРОН2А1001063", "ВВГРОН3А10010630У31С00000",
                             "ВВГРОН2А10010630У35С00000", "ВВГРОН2А10042000У31С00000"}) {
        SCOPED_TRACE(code);
        const RunResult decoded = Run("--decode " + std::string(code));
        // Must hold before the messages are compared: a code that decodes has no message, and the
        // comparison below would have nothing to stand on.
        ASSERT_EQ(decoded.status, 2);
        const RunResult run =
            Render(R"({"order_code": ")" + std::string(code) + R"("})", "-o " + output);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        // The whole message has to be the same, so a user who decodes the code to look into the
        // failure meets the same words.
        EXPECT_EQ(FirstMessage(run.err), FirstMessage(decoded.err));
        EXPECT_NE(FirstMessage(run.err).find(": позиция "), std::string::npos) << run.err;
        EXPECT_EQ(ReadFile(dir_ / "kept.pdf"), "earlier");
    }
}

// The renderer's own report, single or a line of a batch, reads back as answers to the same
// report: its selections by index are applied, its option texts and order code are checked,
// and what tells of the run (the input, the output, the pages) is passed over.
TEST_F(Renderer, ItsOwnReportReadsBackAsAnswers) {
    const char* const answers[] = {
        "{}",
        R"({"organisation": "ООО «Северная энергия»", "quantity": 4,
            "clicks": [{"parameter": "RatedCurrent", "option": "2000 А"},
                       {"parameter": "Execution", "option": 1},
                       {"parameter": "MotorDriveVoltage", "option": "AC 230"}]})",
        R"({"clicks": [{"parameter": "BreakingCurrent", "option": "40 kA"}],
            "designation": "ВВ-ГРОН особый"})",
    };
    // The folder is shared by the three passes. The input has the same name each time, so each
    // pass replaces typed.pdf.
    const std::string toFolder = " --json --out-dir " + ShellQuoted((dir_ / "out").string());
    for (const char* typed : answers) {
        SCOPED_TRACE(typed);
        const std::string input = Write("typed.json", typed);
        // Written with -o so that the report also has the count of pages, one of the keys that
        // reading back must pass over.
        const RunResult single =
            Run(input + " --json -o " + ShellQuoted((dir_ / "x.pdf").string()));
        ASSERT_EQ(single.status, 0) << single.err;
        const RunResult batch = Run(input + toFolder);
        ASSERT_EQ(batch.status, 0) << batch.err;
        // Two ordered_json objects are equal when their keys also come in the same order, so the
        // order of the report's keys is compared too.
        auto expected = nlohmann::ordered_json::parse(single.out);
        // Erasing a key that is not there does nothing, so without this check the test would no
        // longer show that "pages" is passed over.
        ASSERT_TRUE(expected.contains("pages"));
        expected.erase("pages");
        for (const std::string& report : {single.out, batch.out}) {
            // Read back without -o, so the new report has no "pages", and it has no "input" or
            // "output" as a batch line has. That makes it comparable with both kinds of report.
            const RunResult reread = Run(Write("report.json", report) + " --json");
            ASSERT_EQ(reread.status, 0) << report << reread.err;
            EXPECT_EQ(nlohmann::ordered_json::parse(reread.out), expected) << report;
        }
    }
}

// Every JSON example of the README is an answers file that renders, to the order code that it
// states: each is marked so, and the suite takes every one.
TEST_F(Renderer, EveryJsonExampleOfTheReadmeRenders) {
    // The path comes from the build. The check below keeps an unread file from looking like one
    // without examples.
    const std::string readme = ReadFile(VVGRON_README);
    ASSERT_FALSE(readme.empty());
    const std::string marker = "<!-- answers example -->\n```json\n";
    const std::string fence = "```json\n";
    std::size_t examples = 0;
    // Looks for the bare fence and not for the marker, so a JSON block that lacks the marker is
    // found and reported instead of being passed over.
    for (std::size_t at = readme.find(fence); at != std::string::npos;
         at = readme.find(fence, at + fence.size())) {
        const std::size_t start = at + fence.size();
        const std::size_t end = readme.find("\n```\n", start);
        ASSERT_NE(end, std::string::npos) << "an unclosed block at byte " << at;
        // The end was found at the line end before the closing fence, and adding 1 keeps that line
        // end in the example: "{}" on a line of its own gives three bytes.
        const std::string example = readme.substr(start, end + 1 - start);
        SCOPED_TRACE(example);
        // The marker ends with the fence, so it has to begin 25 bytes before it, which is its 33
        // bytes less the fence's 8. The first condition keeps the subtraction from wrapping round
        // for a block that starts nearer to the top of the text.
        const bool marked =
            at >= marker.size() - fence.size() &&
            readme.compare(at - (marker.size() - fence.size()), marker.size(), marker) == 0;
        EXPECT_TRUE(marked) << "a JSON block without the answers example marker";
        ++examples;
        const RunResult run = Render(example);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto stated = nlohmann::json::parse(example);
        // An example may leave its code out; then it is enough that it renders.
        if (stated.contains("order_code")) {
            EXPECT_EQ(nlohmann::json::parse(run.out)["order_code"], stated["order_code"]);
        }
    }
    // With no block found the loop would check nothing and the test would pass.
    EXPECT_GE(examples, 1u);
}

// An answers file and a saved questionnaire are told apart by what they hold, not by name.
TEST_F(Renderer, InputsToldApartByContent) {
    // Gives a rated current of 4000, far from the default of 630, so the code compared below
    // proves that the answers were read and not replaced by defaults.
    const std::string pdf = Saved("saved.pdf", R"({"clicks": [{"parameter": 1, "option": 6}]})");
    // A PDF under a .json name, and below it answers under a .pdf name: going by the name would be
    // wrong for both.
    ASSERT_EQ(RunCommand("cp " + pdf + " " + ShellQuoted((dir_ / "saved.json").string())).status,
              0);
    const std::string json = Write("answers.pdf", R"({"clicks": [{"parameter": 1, "option": 6}]})");
    for (const std::string& input : {ShellQuoted((dir_ / "saved.json").string()), json}) {
        const RunResult run = Run(input + " --json");
        ASSERT_EQ(run.status, 0) << input << ": " << run.err;
        EXPECT_EQ(nlohmann::json::parse(run.out)["order_code"], "ВВГРОН2С10014000У31С00000")
            << input;
    }
}

// What is no saved questionnaire, or carries answers that do not fit: exit 2, a message
// saying which, nothing on standard output.
TEST_F(Renderer, RefusesWhatIsNoSavedQuestionnaire) {
    const std::string saved = Saved("saved.pdf", "{}");
    const std::string bytes = ReadFile(dir_ / "saved.pdf");
    // Takes a real saved questionnaire and exchanges its attachment under the same key. The pages
    // stay as they were, so the refusal can come from the answers alone. Returns the quoted path
    // of the new file.
    const auto replaced = [&](const std::string& name, std::string_view attachment) {
        const std::string file = Write(name + ".attachment", attachment);
        std::string out = ShellQuoted((dir_ / name).string());
        EXPECT_EQ(RunCommand("qpdf " + saved + " --add-attachment " + file +
                             " --key=questionnaire.json --replace -- " + out)
                      .status,
                  0);
        return out;
    };
    const std::string other = Saved("other.pdf", R"({"organisation": "Другая"})");
    // The file `name` made by `command` with the file's path after it.
    const auto made = [&](const std::string& name, const std::string& command) {
        // The output path is the last argument, so each command has to end where its tool expects
        // one; that is why the qpdf commands with pages or attachments close those options with
        // "--".
        std::string out = ShellQuoted((dir_ / name).string());
        const RunResult run = RunCommand(command + " " + out);
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
        return out;
    };
    const std::string rewritten =
        "в PDF нет вложенного файла questionnaire.json с ответами: вероятно, файл пересохранён "
        "другой программой (печать в PDF, объединение файлов); откройте файл, сохранённый "
        "опросным листом";
    const std::string encrypted =
        "файл защищён паролем (зашифрован), а опросный лист сохраняется без шифрования: "
        "откройте незащищённый файл, сохранённый опросным листом";
    const std::string neither =
        "это не опросный лист PDF и не файл ответов JSON: файл начинается не с «%PDF-», «{» или "
        "«[»; откройте PDF, сохранённый опросным листом, или файл ответов";
    struct Case {
        const char* name;
        std::string input;
        std::string messagePart;
    };
    // A questionnaire has two pages, so two merged ones have 4 and one with a page dropped has 1;
    // both counts give the file away although an attachment may still be there. The PNG's length
    // of 16 is given because its text holds zero bytes, at which a plain literal would end. The
    // half file still begins as a PDF, so it is called damaged and not a file of another kind.
    const Case cases[] = {
        {"PDF without the attachment",
         made("removed.pdf", "qpdf " + saved + " --remove-attachment=questionnaire.json --"),
         rewritten},
        {"PDF of another program", made("empty.pdf", "qpdf --empty"), rewritten},
        {"PDF with a user password", made("user.pdf", "qpdf --encrypt user owner 256 -- " + saved),
         encrypted},
        {"PDF with an owner password only",
         made("owner.pdf", "qpdf --encrypt '' owner 256 -- " + saved), encrypted},
        {"PDF with a password and object streams",
         made("user-streams.pdf",
              "qpdf --object-streams=generate --encrypt user owner 256 -- " + saved),
         encrypted},
        {"two questionnaires merged", made("merged.pdf", "pdfunite " + saved + " " + other),
         "в файле 4 страницы, а у опросного листа с его вложенными ответами их 2: файл "
         "объединён с другим или изменён другой программой; откройте файл, сохранённый "
         "опросным листом"},
        {"a page dropped", made("first-page.pdf", "qpdf " + saved + " --pages . 1 --"),
         "в файле 1 страница, а у опросного листа с его вложенными ответами их 2"},
        {"text named .pdf", Write("text.pdf", "Опросный лист заполнен\n"), neither},
        {"PNG image named .pdf",
         Write("image.pdf", std::string_view("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)), neither},
        {"PDF rewritten with object streams",
         made("streams.pdf", "qpdf --object-streams=generate " + saved),
         "PDF хранит таблицу ссылок в сжатом потоке (так его пересохраняют другие программы), а "
         "программа читает только PDF с обычной таблицей ссылок"},
        {"PDF cut in half", Write("half.pdf", bytes.substr(0, bytes.size() / 2)),
         "файл повреждён: его не удаётся прочитать как PDF"},
        {"PDF header and nothing else", Write("garbage.pdf", "%PDF-1.5\nnothing here"),
         "файл повреждён"},
        {"attachment that is not JSON", replaced("notjson.pdf", "{\"note\": "),
         "вложенный файл questionnaire.json: файл ответов не является корректным JSON"},
        {"attachment of another format", replaced("format.pdf", R"({"format": "other"})"),
         "вложенный файл questionnaire.json: ключ «format»: неизвестный формат «other»"},
        {"attachment of a newer version",
         replaced("version.pdf", R"({"format": "vvgron-questionnaire", "version": 2})"),
         "ключ «version»: версия 2 новее"},
        {"altered selections",
         replaced("altered.pdf",
                  R"({"order_code": "ВВГРОН2А10010630У31С00000", "selections": {"Execution": 1}})"),
         "в ответах код для заказа «ВВГРОН2А10010630У31С00000», а выбранные варианты дают "
         "«ВВГРОН2А10010630У31В00000»"},
    };
    for (const Case& c : cases) {
        const RunResult run = Run(c.input);
        EXPECT_EQ(run.status, 2) << c.name << ": " << run.err;
        // These runs have no --json, so a refusal leaves standard output empty.
        EXPECT_TRUE(run.out.empty()) << c.name;
        EXPECT_NE(run.err.find(c.messagePart), std::string::npos) << c.name << ": " << run.err;
    }
}

// Memory that runs out while qpdf reads a PDF is said to be the reason, not a damaged file,
// though qpdf turns the failure into a damaged object of its own. The PDF is within every
// limit of what qpdf may parse, a table of 245 000 lines and a catalogue of 49 000 entries,
// and takes some 70 MB besides the renderer's own 20; it is read with 60 MB in all.
TEST_F(Renderer, MemoryRunningOutIsTheReasonGiven) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit in a limited address space";
#endif
    // 49 000 small entries in one dictionary: little text in the file, much more once they are
    // parsed into objects.
    std::string entries;
    for (int i = 0; i < 49'000; ++i) entries += "/k" + std::to_string(i) + " 0";
    const std::string body =
        "%PDF-1.5\n1 0 obj\n<</Type/Catalog/Entries<<" + entries + ">>>>\nendobj\n";
    // A line of the table has to be exactly 20 bytes, which the blank before the line end makes
    // up. The lines come to 4.9 million bytes, well within the limit of 32 MiB for an input.
    std::string table = "xref\n0 245000\n0000000000 65535 f \n";
    // Every line points at offset 9, just behind the nine bytes of the header, where object 1
    // begins. The lines need no objects of their own, as their number is what takes the memory.
    for (int i = 1; i < 245'000; ++i) table += "0000000009 00000 n \n";
    // startxref has to give the byte where the table begins, and that is the length of the body
    // before it.
    const std::string pdf = body + table + "trailer\n<</Size 245000/Root 1 0 R>>\nstartxref\n" +
                            std::to_string(body.size()) + "\n%%EOF\n";
    const std::string input = Write("entries.pdf", pdf);
    // The limit counts in units of 1024 bytes and holds for the shell that this command starts and
    // for the renderer as its child, not for the test itself.
    const RunResult run =
        RunCommand("ulimit -v 60000; " + ShellQuoted(ProgramPath("vvgron-render")) + " " + input);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("недостаточно памяти, чтобы прочитать PDF"), std::string::npos)
        << run.err;
}

// qpdf, and all it pulls in, is loaded only to read a PDF: a start that renders answers files
// does without it.
TEST_F(Renderer, LoadsThePdfReaderOnlyToReadAPdf) {
    const std::string answers = Write("loaded.json", R"({"organisation": "Первая"})");
    // Saved before the cases, so that its run is not among those whose libraries are examined.
    const std::string saved = Saved("reread.pdf", R"({"organisation": "Вторая"})");
    const std::string out = ShellQuoted((dir_ / "loaded-out").string());
    struct Case {
        std::string args;
        // One PDF among the inputs is enough, as in the last case, where it is read by a batch
        // with two threads. Writing a PDF does not count: the cases with -o and --out-dir write
        // one and still expect false.
        bool readsPdf;
    };
    const Case cases[] = {
        {answers, false},
        {answers + " -o " + ShellQuoted((dir_ / "again.pdf").string()), false},
        {answers + " --out-dir " + out, false},
        {saved, true},
        {answers + " " + saved + " --out-dir " + out + " --jobs 2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The dynamic linker names every library it opens on standard error.
        const RunResult run = RunCommand(
            "LD_DEBUG=files " + ShellQuoted(vvgron::testing_support::ProgramPath("vvgron-render")) +
            " " + c.args);
        // Standard error holds the linker's lines here, so it cannot be expected to be empty, and
        // the status is what shows that the run went well.
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("libqpdf") != std::string::npos, c.readsPdf);
    }
}

// A batch renders every input it can, in order, and its status tells the worst that happened.
TEST_F(Renderer, BatchGoesOnPastABadInput) {
    const std::string good = Write("good.json", R"({"organisation": "Первая"})");
    // Comes last on the command line, after both failures, so its output shows that the batch went
    // on.
    const std::string saved = Saved("saved.pdf", R"({"organisation": "Третья"})");
    const std::string bad = Write("bad.json", R"({"quantity": 0})");
    const std::string missingPath = (dir_ / "missing.json").string();
    const std::string out = ShellQuoted((dir_ / "out").string());
    const RunResult run = Run(good + " " + bad + " " + ShellQuoted(missingPath) + " " + saved +
                              " --out-dir " + out + " --json");
    // Two of the four inputs were rendered, but a single bad one is enough for status 2.
    EXPECT_EQ(run.status, 2);
    std::istringstream lines(run.out);
    std::vector<nlohmann::json> results;
    for (std::string line; std::getline(lines, line);)
        results.push_back(nlohmann::json::parse(line));
    // ASSERT, because the lines below index the results up to 3.
    ASSERT_EQ(results.size(), 4u) << run.out;
    EXPECT_EQ(results[0]["input"], (dir_ / "good.json").string());
    EXPECT_EQ(results[0]["output"], (dir_ / "out" / "good.pdf").string());
    EXPECT_EQ(results[0]["order_code"], "ВВГРОН2А10010630У31С00000");
    const std::string badMessage = "ключ «quantity»: количество должно быть от 1 до 999999";
    const std::string missingMessage =
        "не удалось прочитать файл ответов «" + missingPath + "»: нет такого файла или папки";
    // The whole object is compared, so a failed input has no "output" key that would name a file
    // that was not written.
    EXPECT_EQ(results[1],
              nlohmann::json(
                  {{"input", (dir_ / "bad.json").string()}, {"status", 2}, {"error", badMessage}}));
    EXPECT_EQ(results[2],
              nlohmann::json({{"input", missingPath}, {"status", 2}, {"error", missingMessage}}));
    EXPECT_EQ(results[3]["output"], (dir_ / "out" / "saved.pdf").string());
    // One line for each bad input, naming it once; a sanitizer's build may append its own report.
    const std::string badLines = "vvgron-render: «" + (dir_ / "bad.json").string() +
                                 "»: " + badMessage + "\nvvgron-render: " + missingMessage + "\n";
    // The text has to begin with these lines, in the order of the inputs; what follows is left
    // open except for further lines of the program itself.
    EXPECT_EQ(run.err.rfind(badLines, 0), 0u) << run.err;
    EXPECT_EQ(run.err.find("vvgron-render", badLines.size()), std::string::npos) << run.err;
    EXPECT_EQ(vvgron::ReadQuestionnaireInput(ReadFile(dir_ / "out" / "saved.pdf"),
                                             vvgron::ReadPdfAttachment)
                  .value()
                  .form.organisation,
              "Третья");
    EXPECT_TRUE(fs::exists(dir_ / "out" / "good.pdf"));
    EXPECT_FALSE(fs::exists(dir_ / "out" / "bad.pdf"));

    // The same input again into the same folder, where good.pdf already exists: it is replaced
    // without complaint. Without --json a line gives the input, the output, the code and the
    // designation.
    const RunResult plain = Run(good + " --out-dir " + out);
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, (dir_ / "good.json").string() + " → " +
                             (dir_ / "out" / "good.pdf").string() +
                             ": ВВГРОН2А10010630У31С00000, ВВ-ГРОН-2-А-10-20/630 У3\n");
}

// A merged questionnaire and a folder among the inputs are bad input, each named with its
// reason; nothing is written for them and the batch goes on.
TEST_F(Renderer, BatchRefusesAMergedFileAndAFolder) {
    const std::string saved = Saved("saved.pdf", "{}");
    const fs::path merged = dir_ / "merged.pdf";
    // The same questionnaire twice, so each half is good by itself and it is the count of 2 + 2 =
    // 4 pages that gives the merge away.
    ASSERT_EQ(
        RunCommand("pdfunite " + saved + " " + saved + " " + ShellQuoted(merged.string())).status,
        0);
    // A folder whose name looks like a questionnaire's.
    fs::create_directory(dir_ / "folder.pdf");
    // Given last, so that its output proves the batch did not stop at the two before it.
    const std::string good = Write("good.json", "{}");
    const RunResult run =
        Run(ShellQuoted(merged.string()) + " " + ShellQuoted((dir_ / "folder.pdf").string()) + " " +
            good + " --out-dir " + ShellQuoted((dir_ / "out").string()));
    EXPECT_EQ(run.status, 2) << run.err;
    // From the program's name to the line end, so the message has to be a line of its own with
    // nothing added.
    EXPECT_NE(run.err.find("vvgron-render: «" + merged.string() +
                           "»: в файле 4 страницы, а у опросного листа с его вложенными "
                           "ответами их 2: файл объединён с другим или изменён другой "
                           "программой; откройте файл, сохранённый опросным листом\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(
        run.err.find("vvgron-render: не удалось прочитать файл ответов «" +
                     (dir_ / "folder.pdf").string() + "»: это папка, а открыть можно только файл"),
        std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(dir_ / "out" / "merged.pdf"));
    EXPECT_FALSE(fs::exists(dir_ / "out" / "folder.pdf"));
    EXPECT_TRUE(fs::exists(dir_ / "out" / "good.pdf"));
}

// A name that is not UTF-8 is kept: its file is written under the same bytes, and its line
// shows the name readably under "input" and "output", its exact bytes under "input_bytes" and
// "output_bytes" (hex); a UTF-8 name has no such keys.
TEST_F(Renderer, BatchKeepsNamesThatAreNotUtf8) {
    struct Case {
        // file holds the name's exact bytes, and shown is how the report writes it, with each
        // stray byte as \xHH. For a UTF-8 name the two are the same, and the test uses that to
        // tell which lines need the extra keys.
        std::string file;
        std::string shown;
        const char* answers;
        int status;
    };
    const Case cases[] = {
        {"\xff\xfe.json", "\\xff\\xfe.json", "{}", 0},
        {"bad\xc0\xaf.json", "bad\\xc0\\xaf.json", R"({"quantity": 0})", 2},
        {"ёлка.json", "ёлка.json", "{}", 0},
    };
    std::string inputs;
    // Each path brings a blank after it, so the options can follow directly.
    for (const Case& c : cases) inputs += Write(c.file, c.answers) + " ";
    const RunResult run = Run(inputs + "--json --out-dir " + ShellQuoted((dir_ / "out").string()));
    EXPECT_EQ(run.status, 2) << run.err;
    std::istringstream lines(run.out);
    // Replaces the five bytes of ".json", so "ёлка.json" gives "ёлка.pdf". It works on the exact
    // bytes and on the shown form alike, as both end in the same way.
    const auto pdf = [](std::string name) { return name.replace(name.size() - 5, 5, ".pdf"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        std::string text;
        // Lines come in the order of the inputs, so the cases and the lines are gone through in
        // step, and a line too few ends the test here.
        ASSERT_TRUE(std::getline(lines, text)) << run.out;
        const auto line = nlohmann::json::parse(text);
        const bool utf8 = c.file == c.shown;
        const fs::path input = dir_ / c.file;
        const fs::path output = dir_ / "out" / pdf(c.file);
        EXPECT_EQ(line["input"], (dir_ / c.shown).string());
        // value() gives the empty default when the key is absent, so this one comparison checks
        // both the bytes and the absence of the key for a UTF-8 name.
        EXPECT_EQ(line.value("input_bytes", ""), utf8 ? "" : Hex(input.string()));
        EXPECT_EQ(fs::exists(output), c.status == 0);
        if (c.status != 0) {
            EXPECT_EQ(line["status"], c.status);
            EXPECT_NE(run.err.find("«" + (dir_ / c.shown).string() + "»"), std::string::npos)
                << run.err;
            // A refused input has a status and an error but no output, so the checks below do not
            // apply to it.
            continue;
        }
        EXPECT_EQ(line["output"], (dir_ / "out" / pdf(c.shown)).string());
        EXPECT_EQ(line.value("output_bytes", ""), utf8 ? "" : Hex(output.string()));
    }
}

TEST_F(Renderer, BatchStatus) {
    const std::string good = Write("good.json", "{}");
    // JSON answers under an upper-case PDF name. Its output is GOOD.pdf, a file other than
    // good.pdf where case matters, so the two inputs do not collide.
    const std::string other = Write("GOOD.PDF", "{}");
    // The new file cannot take the place of a folder, so writing good.pdf into "blocked" fails
    // while GOOD.pdf can still be written there.
    fs::create_directories(dir_ / "blocked" / "good.pdf");  // a folder where the file should go
    struct Case {
        const char* name;
        std::string args;
        int status;
        std::string errPart;
    };
    const fs::path dangling = dir_ / "dangling";
    fs::create_directory_symlink(dir_ / "nowhere", dangling);
    const std::string toNowhere = "«" + dangling.string() +
                                  "» — символическая ссылка на несуществующую папку «" +
                                  (dir_ / "nowhere").string() + "»";
    // Status 1 is for outputs and status 2 for inputs. The same input twice counts as bad input
    // because both would write one file, and standard input because it has no name to make one
    // from. The folder failures name the part of the path that is in the way, which may lie above
    // the folder asked for.
    const Case cases[] = {
        {"all written", good + " " + other + " --out-dir " + ShellQuoted((dir_ / "a").string()), 0,
         ""},
        {"a write fails",
         good + " " + other + " --out-dir " + ShellQuoted((dir_ / "blocked").string()), 1,
         "good.pdf"},
        {"two inputs for one file",
         good + " " + good + " --out-dir " + ShellQuoted((dir_ / "b").string()), 2,
         "уже пишется для"},
        {"standard input has no name",
         "- --out-dir " + ShellQuoted((dir_ / "c").string()) + " < " + good, 2, "стандартный ввод"},
        {"output folder under a file",
         good + " --out-dir " + ShellQuoted((dir_ / "good.json" / "x").string()), 1,
         "vvgron-render: не удалось создать папку «" + (dir_ / "good.json" / "x").string() +
             "»: «" + (dir_ / "good.json").string() + "» — не папка\n"},
        {"output folder is a file", good + " --out-dir " + good, 1,
         "vvgron-render: не удалось создать папку «" + (dir_ / "good.json").string() + "»: «" +
             (dir_ / "good.json").string() + "» — не папка\n"},
        {"output folder is a link to nowhere",
         good + " --out-dir " + ShellQuoted(dangling.string()), 1,
         "vvgron-render: не удалось создать папку «" + dangling.string() + "»: " + toNowhere},
        {"a link to nowhere on the way to the output folder",
         good + " --out-dir " + ShellQuoted((dangling / "sub").string()), 1,
         "vvgron-render: не удалось создать папку «" + (dangling / "sub").string() +
             "»: " + toNowhere},
    };
    for (const Case& c : cases) {
        const RunResult run = Run(c.args);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.errPart), std::string::npos) << c.name << ": " << run.err;
    }
    // The upper-case extension was replaced like any other, and the rest of the name kept its
    // case.
    EXPECT_TRUE(fs::exists(dir_ / "a" / "GOOD.pdf"));
    // Written although the input before it failed in the same folder: a failed write does not stop
    // a batch either.
    EXPECT_TRUE(fs::exists(dir_ / "blocked" / "GOOD.pdf"));
}

// On a terminal one line shows how far a batch has got, each name with its control characters
// escaped, and is cleared at the end; anywhere else standard error gets only the bad inputs.
TEST_F(Renderer, BatchProgressOnlyOnATerminal) {
    const std::string good = Write("good.json", "{}");
    // The control byte in this name would colour the terminal if the progress line passed it on
    // raw.
    const std::string other = Write("other\x1b[31m.json", "{}");
    const std::string args =
        good + " " + other + " --out-dir " + ShellQuoted((dir_ / "out").string());
    // script(1) gives the renderer a terminal and copies what it shows to standard output.
    const RunResult terminal = RunCommand(
        "script -qec " +
        ShellQuoted(ShellQuoted(ProgramPath("vvgron-render")) + " " + args + " > /dev/null") +
        " /dev/null");
    // The inner command sends its standard output to /dev/null, so what script shows here is what
    // the renderer wrote to its standard error. The option -e makes script return the renderer's
    // own status. The command is quoted twice, once for each shell that reads it.
    EXPECT_EQ(terminal.status, 0) << terminal.err;
    // The carriage return goes to the start of the line and ESC [ K erases it to its end, so each
    // state overwrites the one before, even if that was longer.
    EXPECT_NE(terminal.out.find("\r\033[KГотово 1 из 2: " + (dir_ / "good.json").string()),
              std::string::npos)
        << terminal.out;
    EXPECT_NE(
        terminal.out.find("\r\033[KГотово 2 из 2: " + (dir_ / "other\\x1b[31m.json").string()),
        std::string::npos)
        << terminal.out;
    // The last state is cleared again (a sanitizer's report may follow).
    EXPECT_NE(terminal.out.find("\r\033[K", terminal.out.find("Готово 2 из 2")), std::string::npos)
        << terminal.out;

    // The same arguments with standard error captured and no terminal: no progress may appear.
    const RunResult piped = Run(args);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err.find("Готово"), std::string::npos) << piped.err;
}

// The 25 characters are split into parts with their positions counted from 1. A position that
// stands for one parameter gives its option on the same line. One that two parameters share lists
// the fitting pairs below, a line for each: «В» at position 20 leaves the phase barriers open and
// has two, while the 4 at position 19 has one.
TEST_F(Renderer, DecodesAnOrderCodePositionByPosition) {
    const RunResult run = Run("--decode ВВГРОН2С10031600У34В22211");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Код для заказа: ВВГРОН2С10031600У34В22211\n"
              "Позиции 1–7 «ВВГРОН2» — постоянная часть\n"
              "Позиция 8 «С» — Межфазное расстояние (Р): 275 mm\n"
              "Позиции 9–10 «10» — постоянная часть\n"
              "Позиции 11–12 «03» — Номинальный ток отключения при коротком замыкании: 31,5 kA\n"
              "Позиции 13–16 «1600» — Номинальный ток: 1600 А\n"
              "Позиции 17–18 «У3» — постоянная часть\n"
              "Позиция 19 «4» — Напряжение моторного привода, В / Эксплуатационное напряжение, В:\n"
              "    AC 230 / DC 220\n"
              "Позиция 20 «В» — Исполнение / Межфазные перегородки:\n"
              "    выкатное (с тележкой) / нет\n"
              "    выкатное (с тележкой) / есть\n"
              "Позиция 21 «2» — Клеммный ряд / Обрамление:\n"
              "    нет / есть\n"
              "Позиция 22 «2» — Шунтовая катушка отключения: 2 шт. (A, C фаза)\n"
              "Позиция 23 «2» — Расцепитель минимального напряжения (мгновенный) / Расцепитель "
              "минимального напряжения с выдержкой времени:\n"
              "    нет / есть\n"
              "Позиция 24 «1» — Электромагнитная блокировка включения выключателя при отсутствии "
              "оперативного питания (блокирующий электромагнит): есть\n"
              "Позиция 25 «1» — Электромагнитная блокировка перемещения выкатного элемента: есть\n"
              "Условное обозначение выключателя: ВВ-ГРОН-2-С-10-31,5/1600 У3\n");
}

TEST_F(Renderer, DecodesAsJson) {
    const RunResult run = Run("--decode ВВГРОН2С10054000У31П13101 --json");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["order_code"], "ВВГРОН2С10054000У31П13101");
    EXPECT_EQ(report["designation"], "ВВ-ГРОН-2-С-10-50/4000 У3");
    // The same parts as the lines of the plain output: six up to position 18, three of them
    // constant, then one for each of positions 19 to 25. That puts position 19 at index 6 and
    // position 20 at index 7.
    ASSERT_EQ(report["parts"].size(), 13u);
    EXPECT_EQ(
        report["parts"][0],
        nlohmann::json::parse(R"({"positions": [1, 7], "text": "ВВГРОН2", "constant": true})"));
    EXPECT_EQ(report["parts"][6]["positions"], nlohmann::json::parse("[19, 19]"));
    EXPECT_EQ(report["parts"][6]["parameters"],
              nlohmann::json::parse(R"(["MotorDriveVoltage", "OperatingVoltage"])"));
    // The 1 at position 19 stands for 13 pairs of voltages, so the code alone does not settle
    // them; the «П» at position 20 below leaves a single pair.
    EXPECT_EQ(report["parts"][6]["fits"].size(), 13u);
    // The raw string needs the delimiter j, because the option's text has a closing bracket right
    // before a quote, which would end a plain raw string.
    EXPECT_EQ(report["parts"][7]["fits"],
              nlohmann::json::parse(R"j([["стационарное (без тележки)", "есть"]])j"));
}

// A code that is wrong, or that the rules cannot produce: exit 2, the first position named.
TEST_F(Renderer, DecodeRefusesWhatIsNoOrderCode) {
    struct Case {
        const char* name;
        const char* args;
        const char* messagePart;
    };
    // Where the length is wrong, the position is the first one missing or the first one too many:
    // 15 characters give position 16, and 26 give position 26. The codes with the currents 04 2000
    // and 04 0630 are well formed, so it is the rules that refuse them, and the message names the
    // distance at position 8 rather than the currents. The last two are wrong command lines and
    // get the usage instead.
    const Case cases[] = {
        {"too short", "--decode ВВГРОН2А1001063", "позиция 16:"},
        {"too long", "--decode ВВГРОН2А10010630У31С000001", "позиция 26:"},
        {"wrong constant", "--decode ВВГРОН3А10010630У31С00000", "позиция 7:"},
        {"no such option", "--decode ВВГРОН2А10010630У31С04000", "позиция 22:"},
        {"distance that the currents rule out", "--decode ВВГРОН2А10042000У31С00000",
         "позиция 8: «А» (Межфазное расстояние (Р): 150 mm) правила не допускают"},
        {"breaking current that rules out the distance", "--decode ВВГРОН2В10040630У31С00000",
         "позиция 8:"},
        {"no code", "--decode", "Использование"},
        {"code and an answers file", "--decode ВВГРОН2А10010630У31С00000 answers.json",
         "Использование"},
    };
    for (const Case& c : cases) {
        const RunResult run = Run(c.args);
        EXPECT_EQ(run.status, 2) << c.name;
        // Nothing of a refused code may be printed, not even the parts before the wrong position.
        EXPECT_TRUE(run.out.empty()) << c.name;
        EXPECT_NE(run.err.find(c.messagePart), std::string::npos) << c.name << ": " << run.err;
    }
}

}  // namespace
