// vvgron-render: fills the questionnaire from an answers file without a window, prints the
// order code and the designation, and writes the PDF on request.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "Answers.h"
#include "QuestionnaireDocument.h"
#include "ReportData.h"

namespace {

constexpr int kExitBadInput = 2;
constexpr int kExitOutputFailed = 1;

constexpr const char* kUsage =
    "Использование: vvgron-render ОТВЕТЫ.json [--json] [-o ФАЙЛ.pdf]\n"
    "  ОТВЕТЫ.json  файл ответов («-» читает стандартный ввод)\n"
    "  --json       вывести результат одним объектом JSON\n"
    "  -o ФАЙЛ.pdf  записать опросный лист в PDF\n";

struct Options {
    std::string answersPath;
    std::string outputPath;
    bool json = false;
};

bool ParseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--json") {
            options.json = true;
        } else if (arg == "-o" && i + 1 < argc) {
            options.outputPath = argv[++i];
        } else if ((arg.size() > 1 && arg[0] == '-') || !options.answersPath.empty()) {
            return false;
        } else {
            options.answersPath = arg;
        }
    }
    return !options.answersPath.empty();
}

bool ReadAll(const std::string& path, std::string& text) {
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), {});
        return !std::cin.bad();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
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

int Fail(int status, const std::string& message) {
    std::cerr << "vvgron-render: " << message << "\n";
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArguments(argc, argv, options)) {
        std::cerr << kUsage;
        return kExitBadInput;
    }
    std::string text;
    if (!ReadAll(options.answersPath, text)) {
        return Fail(kExitBadInput,
                    "не удалось прочитать файл ответов «" + options.answersPath + "»");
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
        const vvgron::ReportData data =
            vvgron::BindReportData(window.questionnaire.Rows(), window.questionnaire.Selection(),
                                   vvgron::FieldsOf(answers.value(), window));
        auto document = vvgron::BuildQuestionnaireDocument(data);
        if (!document)
            return Fail(kExitOutputFailed, document.error().message);
        if (auto error = vvgron::WriteQuestionnaireFile(document.value(), options.outputPath)) {
            return Fail(kExitOutputFailed, error->message);
        }
        report["pages"] = document.value().pages.size();
    }

    if (options.json) {
        std::cout << report.dump(2, ' ', false) << "\n";
    } else {
        std::cout << "Код для заказа: " << window.orderCode.text << "\n"
                  << "Условное обозначение выключателя: " << window.designation.text << "\n";
    }
    return 0;
}
