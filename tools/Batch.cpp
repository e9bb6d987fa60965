#include "tools/Batch.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "answers/Answers.h"
#include "answers/OrderCodeAnswers.h"
#include "answers/SavedQuestionnaire.h"
#include "model/Utf8.h"
#include "system/InputFile.h"
#include "system/PdfAttachment.h"
#include "system/SaveQuestionnaire.h"
#include "system/SystemReason.h"

namespace vvgron {
namespace {

nlohmann::ordered_json Report(const Questionnaire& questionnaire) {
    nlohmann::ordered_json out;
    out["order_code"] = questionnaire.Fields().orderCode;
    out["designation"] = questionnaire.Fields().designation;
    nlohmann::ordered_json selections = nlohmann::ordered_json::object();
    nlohmann::ordered_json texts = nlohmann::ordered_json::object();
    for (const Parameter& p : ParameterCatalogue) {
        const int checked = questionnaire.List(p.index).CheckedIndex();
        selections[std::string(p.identifier)] = checked;
        texts[std::string(p.identifier)] = std::string(p.options[checked]);
    }
    out["selections"] = selections;
    out["option_texts"] = texts;
    return out;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           EqualsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace

InputOutcome RenderInput(const std::string& input, const std::string& output,
                         const MetricsLoader& loadMetrics, PendingFolderSyncs* pending) {
    InputOutcome outcome;
    const Result<std::string> bytes = ReadWholeFile(input);
    if (!bytes) {
        outcome.status = kExitBadInput;
        outcome.message =
            "не удалось прочитать файл ответов " + Quoted(input) + ": " + bytes.error().message;
        outcome.namesInput = true;
        return outcome;
    }
    const Result<Answers> answers =
        OpenQuestionnaireInput(bytes.value(), ReadPdfAttachment, loadMetrics);
    if (!answers) {
        outcome.status = kExitBadInput;
        outcome.message = answers.error().message;
        return outcome;
    }
    Questionnaire questionnaire;
    const auto applied = ApplyAnswersOrFillFromCode(answers.value(), questionnaire);
    if (!applied) {
        outcome.status = kExitBadInput;
        outcome.message = applied.error().message;
        return outcome;
    }
    for (const OrderCodeChoice& choice : applied.value())
        outcome.choices.push_back(ChoiceText(choice));
    outcome.report = Report(questionnaire);
    if (output.empty())
        return outcome;

    SaveSteps steps;
    steps.chooseFile = [&output] { return std::optional<std::string>(output); };
    steps.loadMetrics = loadMetrics;
    steps.pendingFolderSyncs = pending;
    const SaveOutcome saved = SaveQuestionnaire(questionnaire, steps);
    if (saved.error) {
        outcome.status = kExitOutputFailed;
        outcome.message = saved.error->message;
        return outcome;
    }
    outcome.output = output;
    outcome.report["pages"] = saved.pageCount;
    return outcome;
}

std::string BatchOutputPath(const std::string& outDir, const std::string& input) {
    std::string name = std::filesystem::path(input).filename().string();
    for (std::string_view suffix : {".json", ".pdf"}) {
        if (name.size() > suffix.size() && EndsWithIgnoringCase(name, suffix)) {
            name.resize(name.size() - suffix.size());
            break;
        }
    }
    return (std::filesystem::path(outDir) / (name + ".pdf")).string();
}

std::optional<Error> MakeOutputFolder(const std::string& outDir) {
    namespace fs = std::filesystem;
    std::error_code failed;
    fs::create_directories(outDir, failed);
    if (!failed)
        return std::nullopt;
    const std::string prefix = "не удалось создать папку " + Quoted(outDir) + ": ";
    // The system says only "exists" for a link to nothing or a file where a folder should be.
    fs::path part;
    for (const fs::path& element : fs::path(outDir)) {
        part /= element;
        std::error_code unknown;
        const fs::file_status target = fs::status(part, unknown);
        if (fs::is_symlink(fs::symlink_status(part, unknown)) &&
            target.type() == fs::file_type::not_found) {
            return Error{prefix + Quoted(part.string()) +
                         " — символическая ссылка на несуществующую папку " +
                         Quoted(fs::read_symlink(part, unknown).string())};
        }
        if (fs::exists(target) && !fs::is_directory(target))
            return Error{prefix + Quoted(part.string()) + " — не папка"};
    }
    return Error{prefix + SystemReason(failed.value())};
}

MetricsLoader MetricsLoadedOnce(MetricsLoader load) {
    auto loaded = std::make_shared<std::optional<Result<std::shared_ptr<const FontMetrics>>>>();
    return [load = std::move(load), loaded]() {
        if (!*loaded)
            loaded->emplace(load());
        return **loaded;
    };
}

BatchOutcome RenderBatch(std::span<const std::string> inputs, const std::string& outDir,
                         const MetricsLoader& loadMetrics,
                         const std::function<void(std::size_t index, const InputOutcome&)>& done) {
    bool badInput = false, writeFailed = false;
    PendingFolderSyncs pending;
    std::map<std::string, std::string> writers;  // output path -> the input that writes it
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string output = BatchOutputPath(outDir, inputs[i]);
        InputOutcome outcome;
        if (inputs[i] == "-") {
            outcome.status = kExitBadInput;
            outcome.message = "в пакете стандартный ввод не даёт имени файла PDF";
        } else if (const auto [at, fresh] = writers.emplace(output, inputs[i]); !fresh) {
            outcome.status = kExitBadInput;
            outcome.message = "файл " + Quoted(output) + " уже пишется для " + Quoted(at->second);
        } else {
            outcome = RenderInput(inputs[i], output, loadMetrics, &pending);
        }
        badInput = badInput || outcome.status == kExitBadInput;
        writeFailed = writeFailed || outcome.status == kExitOutputFailed;
        if (done)
            done(i, outcome);
    }
    BatchOutcome batch;
    batch.folderFailures = pending.SyncAll();
    writeFailed = writeFailed || !batch.folderFailures.empty();
    batch.status = badInput ? kExitBadInput : writeFailed ? kExitOutputFailed : 0;
    return batch;
}

}  // namespace vvgron
