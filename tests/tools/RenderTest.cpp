// The headless renderer as a batch user meets it: answers in, codes and exit status out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

using vvgron::testing_support::ProgramPath;
using vvgron::testing_support::ReadFile;
using vvgron::testing_support::RunProgram;
using vvgron::testing_support::RunResult;
using vvgron::testing_support::TempDir;

class Renderer : public ::testing::Test {
protected:
    // Runs the renderer on `answers` (written to a file, or piped when `args` names "-").
    RunResult Render(const std::string& answers, const std::string& args = "--json") {
        const fs::path input = dir_ / "answers.json";
        std::ofstream(input, std::ios::binary) << answers;
        const bool piped = args.find(" - ") != std::string::npos || args.rfind("- ", 0) == 0;
        return Run(piped ? args + " < '" + input.string() + "'"
                         : "'" + input.string() + "' " + args);
    }

    // Runs the renderer with `args`, shell syntax allowed.
    RunResult Run(const std::string& args) { return RunProgram("vvgron-render", args); }

    const TempDir temp_;
    const fs::path dir_ = temp_.path();
};

TEST_F(Renderer, DefaultsAndPlainOutput) {
    const RunResult run = Render("{}", "");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Код для заказа: ВВГРОН2А10010630У31С00000\n"
              "Условное обозначение выключателя: ВВ-ГРОН-2-А-10-20/630 У3\n");
}

TEST_F(Renderer, ClicksByNameAndIndexFromStandardInput) {
    const RunResult run = Render(R"({"clicks": [{"parameter": "RatedCurrent", "option": "2000 А"},
                                         {"parameter": 4, "option": 1}]})",
                                 "- --json");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["order_code"], "ВВГРОН2С10012000У31В00000");
    EXPECT_EQ(report["designation"], "ВВ-ГРОН-2-С-10-20/2000 У3");
    EXPECT_EQ(report["selections"]["RatedCurrent"], 3);
    EXPECT_EQ(report["selections"]["PhaseDistance"], 2);
    EXPECT_EQ(report["selections"]["TerminalDistance"], 1);
    EXPECT_EQ(report["option_texts"]["TerminalDistance"], "310/252");
    EXPECT_EQ(report["option_texts"]["Execution"], "выкатное (с тележкой)");
    EXPECT_EQ(report["selections"].size(), 24u);
}

TEST_F(Renderer, TypedDesignationIsWhatTheFieldHolds) {
    const RunResult run = Render(R"({"designation": "ВВ-ГРОН 'особый' [1]",
                               "clicks": [{"parameter": "EarthingMethod", "option": 1}]})");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["designation"], "ВВ-ГРОН 'особый' [1]");
}

// Bad input: a message on standard error, exit status 2, nothing on standard output.
TEST_F(Renderer, BadInputIsRefusedWithAMessage) {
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
    };
    for (const Case& c : cases) {
        const RunResult run = Render(c.answers);
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_TRUE(run.out.empty()) << c.name;
        EXPECT_NE(run.err.find(c.messagePart), std::string::npos) << c.name << ": " << run.err;
    }
}

TEST_F(Renderer, CommandLine) {
    struct Case {
        std::string args;
        int status;
        std::string outPart;  // "" : nothing on standard output
        std::string errPart;  // "" : nothing on standard error
        bool shortUsage;      // the short usage follows the message
    };
    const std::string missing = "'" + (dir_ / "missing.json").string() + "'";
    const Case cases[] = {
        {"--help", 0, "Использование: vvgron-render [ПАРАМЕТРЫ] ОТВЕТЫ.json\n", "", false},
        {"-h", 0, "  -o ФАЙЛ.pdf    записать опросный лист в PDF\n", "", false},
        {"--version", 0, "vvgron-render 4.0.0.0\n", "", false},
        {"--frobnicate x.json", 2, "", "неизвестный параметр «--frobnicate»", true},
        {"", 2, "", "не указан файл ответов", true},
        {"a.json b.json", 2, "", "лишний аргумент «b.json»", true},
        {"a.json -o", 2, "", "после «-o» нужен ФАЙЛ.pdf", true},
        {"-- --json", 2, "", "не удалось прочитать файл ответов «--json»", false},
        {missing, 2, "", "не удалось прочитать файл ответов", false},
    };
    for (const Case& c : cases) {
        const RunResult run = Run(c.args);
        const std::string& out = run.out;
        const std::string& err = run.err;
        EXPECT_EQ(run.status, c.status) << c.args;
        EXPECT_EQ(out.empty(), c.outPart.empty()) << c.args << ": " << out;
        EXPECT_NE(out.find(c.outPart), std::string::npos) << c.args << ": " << out;
        EXPECT_NE(err.find(c.errPart), std::string::npos) << c.args << ": " << err;
        EXPECT_EQ(err.empty(), c.errPart.empty()) << c.args << ": " << err;
        // A wrong command line ends with the short usage, never with the whole help.
        EXPECT_EQ(err.find("Подробнее: vvgron-render --help\n") != std::string::npos, c.shortUsage)
            << c.args;
        EXPECT_EQ(err.find("Код выхода"), std::string::npos) << c.args;
    }
}

// What cannot be read or written ends the run with a message where there is a way to give one:
// status 2 for the input, 1 for the output.
TEST_F(Renderer, UnreadableInputAndUnwritableOutput) {
    const std::string renderer = "'" + ProgramPath("vvgron-render") + "'";
    const std::string answers = "'" + (dir_ / "answers.json").string() + "'";
    std::ofstream(dir_ / "answers.json") << "{}";
    const std::string err = " 2> '" + (dir_ / "err").string() + "'";
    struct Case {
        const char* name;
        std::string command;
        int status;
        std::string messagePart;
    };
    const Case cases[] = {
        {"missing file", renderer + " '" + (dir_ / "missing.json").string() + "' > /dev/null" + err,
         2, "«" + (dir_ / "missing.json").string() + "»: нет такого файла или папки"},
        {"folder", renderer + " '" + dir_.string() + "' > /dev/null" + err, 2,
         "не удалось прочитать файл ответов «" + dir_.string() +
             "»: по этому пути находится папка"},
        {"folder on standard input", renderer + " - < '" + dir_.string() + "' > /dev/null" + err, 2,
         "по этому пути находится папка"},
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
        fs::remove(dir_ / "err");
        const int raw = std::system(c.command.c_str());
        ASSERT_TRUE(WIFEXITED(raw)) << c.name;
        EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.name;
        const std::string message = ReadFile(dir_ / "err");
        EXPECT_NE(message.find(c.messagePart), std::string::npos) << c.name << ": " << message;
    }
}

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
    ASSERT_EQ(report["parts"].size(), 13u);
    EXPECT_EQ(
        report["parts"][0],
        nlohmann::json::parse(R"({"positions": [1, 7], "text": "ВВГРОН2", "constant": true})"));
    EXPECT_EQ(report["parts"][6]["positions"], nlohmann::json::parse("[19, 19]"));
    EXPECT_EQ(report["parts"][6]["parameters"],
              nlohmann::json::parse(R"(["MotorDriveVoltage", "OperatingVoltage"])"));
    EXPECT_EQ(report["parts"][6]["fits"].size(), 13u);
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
        EXPECT_TRUE(run.out.empty()) << c.name;
        EXPECT_NE(run.err.find(c.messagePart), std::string::npos) << c.name << ": " << run.err;
    }
}

}  // namespace
