/*
 * Turns answers files and saved questionnaires into PDF files, singly or as a batch. RenderInput
 * reads, opens, reports on and saves one input, and puts the failures it meets into its
 * InputOutcome. RenderBatch lets PlanBatch settle the output paths and refuse clashing inputs,
 * renders the rest through RenderGuarded on worker threads or on the calling thread, and hands the
 * outcomes over in input order. The workers share the plan and the next place to render under one
 * mutex, and the folders are synced only once the workers have ended.
 */
#include "tools/Batch.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <stop_token>
#include <thread>

#include "answers/Answers.h"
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

// RenderInput, with a failure that would otherwise end the batch as this input's failed write:
// in a batch's thread an exception would end the process.
InputOutcome RenderGuarded(const std::string& input, const std::string& output,
                           const MetricsLoader& loadMetrics, PendingFolderSyncs* pending) {
    InputOutcome outcome;
    try {
        // A normal return leaves here, so the status set after the handlers applies to caught
        // exceptions only. bad_alloc has to come before std::exception, its base class, or its own
        // message would never be used.
        return RenderInput(input, output, loadMetrics, pending);
    } catch (const std::bad_alloc&) {
        outcome.message = "внутренняя ошибка: недостаточно памяти";
    } catch (const std::exception& e) {
        outcome.message = std::string("внутренняя ошибка: ") + e.what();
    } catch (...) {
        outcome.message = "внутренняя ошибка";
    }
    outcome.status = kExitOutputFailed;
    return outcome;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    // The length is compared first because a text shorter than the suffix would make the unsigned
    // subtraction wrap round and substr throw.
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
    // A program without its PDF reader is broken, not its input.
    if (auto missing = PdfReaderMissingFor(bytes.value())) {
        outcome.status = kExitOutputFailed;
        outcome.message = std::move(missing->message);
        return outcome;
    }
    const Result<OpenedQuestionnaire> opened =
        OpenQuestionnaireInput(bytes.value(), ReadPdfAttachment, loadMetrics);
    if (!opened) {
        outcome.status = kExitBadInput;
        outcome.message = opened.error().message;
        return outcome;
    }
    const Questionnaire& questionnaire = opened.value().questionnaire;
    for (const OrderCodeChoice& choice : opened.value().choices)
        outcome.choices.push_back(ChoiceText(choice));
    // The report is filled before the save, so it is also present when the save fails. Callers
    // have to go by `status`, not by whether there is a report.
    outcome.report = Report(questionnaire);
    if (output.empty())
        return outcome;

    SaveSteps steps;
    // Answers the save's question for a file with the path already given. The reference to
    // `output` is good for as long as `steps` lives, which ends with this call.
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
        // The strict `>` keeps a file named just ".json" whole, giving ".json.pdf" instead of
        // ".pdf". Only one suffix is taken off: "a.JSON" becomes "a.pdf", while "a.pdf.json"
        // becomes "a.pdf.pdf".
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
        // `part` grows by one element a turn, so the error names the first obstacle from the root
        // down, not the whole path.
        part /= element;
        std::error_code unknown;
        const fs::file_status target = fs::status(part, unknown);
        // symlink_status looks at the link itself and status at what it leads to. A dangling link
        // is therefore a symlink whose target is not found, which the exists test below would pass
        // over.
        if (fs::is_symlink(fs::symlink_status(part, unknown)) &&
            target.type() == fs::file_type::not_found) {
            return Error{prefix + Quoted(part.string()) +
                         " — символическая ссылка на несуществующую папку " +
                         Quoted(fs::read_symlink(part, unknown).string())};
        }
        if (fs::exists(target) && !fs::is_directory(target))
            return Error{prefix + Quoted(part.string()) + " — не папка"};
    }
    // Reached when no element of the path is in the way, for example when permission is denied, so
    // the system's own reason is given.
    return Error{prefix + SystemReason(failed.value())};
}

MetricsLoader MetricsLoadedOnce(MetricsLoader load) {
    struct Kept {
        // A once_flag can be neither copied nor moved. Behind the shared pointer, copies of the
        // returned loader use the same flag and the same result.
        std::once_flag once;
        std::optional<Result<std::shared_ptr<const FontMetrics>>> metrics;
    };
    auto kept = std::make_shared<Kept>();
    return [load = std::move(load), kept]() {
        // Callers that arrive during the load wait for it. A failed Result is kept like a good one
        // and is not tried again, but if `load` throws, the flag stays unset and the next call
        // loads anew.
        std::call_once(kept->once, [&] { kept->metrics.emplace(load()); });
        return *kept->metrics;
    };
}

std::size_t DefaultBatchJobs() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<std::size_t>(CPU_COUNT(&allowed));
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of one.
    return std::max(1U, std::thread::hardware_concurrency());
}

namespace {

// Each input's output path, and the outcome of each input refused before any is rendered.
struct BatchPlan {
    std::vector<std::string> outputs;
    std::vector<std::optional<InputOutcome>> outcomes;
    std::vector<std::size_t> toRender;  // the places of the inputs not refused
};

InputOutcome Refused(std::string message) {
    InputOutcome outcome;
    outcome.status = kExitBadInput;
    outcome.message = std::move(message);
    return outcome;
}

BatchPlan PlanBatch(std::span<const std::string> inputs, const std::string& outDir) {
    BatchPlan plan;
    plan.outputs.resize(inputs.size());
    plan.outcomes.resize(inputs.size());
    std::map<std::string, std::string> writers;  // output path -> the input that writes it
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        plan.outputs[i] = BatchOutputPath(outDir, inputs[i]);
        // Tested before the path is entered in `writers`, so a refused "-" does not claim an
        // output that a later input could write.
        if (inputs[i] == "-") {
            plan.outcomes[i] = Refused("в пакете стандартный ввод не даёт имени файла PDF");
        } else if (const auto [at, fresh] = writers.emplace(plan.outputs[i], inputs[i]); !fresh) {
            plan.outcomes[i] = Refused("файл " + Quoted(plan.outputs[i]) + " уже пишется для " +
                                       Quoted(at->second));
        } else {
            plan.toRender.push_back(i);
        }
    }
    return plan;
}

}  // namespace

BatchOutcome RenderBatch(std::span<const std::string> inputs, const std::string& outDir,
                         const MetricsLoader& loadMetrics,
                         const std::function<void(std::size_t index, const InputOutcome&)>& done,
                         std::size_t jobs) {
    BatchPlan plan = PlanBatch(inputs, outDir);
    PendingFolderSyncs pending;
    std::mutex finished;
    std::condition_variable oneFinished;
    std::size_t nextToRender = 0;  // guarded by `finished`, as are plan.outcomes
    const auto render = [&](const std::stop_token& stop) {
        for (;;) {
            std::size_t index = 0;
            {
                const std::lock_guard lock(finished);
                // A stop is noticed only between inputs; a render already begun runs to its end.
                if (nextToRender == plan.toRender.size() || stop.stop_requested())
                    return;
                // The place is claimed under the lock, so no two threads get the same input. The
                // render itself runs outside the lock, or the threads would work one at a time.
                index = plan.toRender[nextToRender++];
            }
            InputOutcome outcome =
                RenderGuarded(inputs[index], plan.outputs[index], loadMetrics, &pending);
            {
                const std::lock_guard lock(finished);
                plan.outcomes[index] = std::move(outcome);
            }
            oneFinished.notify_all();
        }
    };
    // With one job the calling thread renders each input when its turn comes.
    std::vector<std::jthread> threads;
    // No more threads than inputs to render: 8 jobs for 3 inputs start 3. If every input was
    // refused none start, and the outcomes come straight from the plan.
    const std::size_t threadCount = jobs > 1 ? std::min(jobs, plan.toRender.size()) : 0;
    for (std::size_t t = 0; t < threadCount; ++t) threads.emplace_back(render);
    const auto outcomeOf = [&](std::size_t i) {
        if (threads.empty()) {
            return plan.outcomes[i]
                       ? std::move(*plan.outcomes[i])
                       : RenderGuarded(inputs[i], plan.outputs[i], loadMetrics, &pending);
        }
        std::unique_lock lock(finished);
        // A refused input has its outcome from the start, so the wait ends at once. The predicate
        // also covers an outcome stored before the wait began, whose notification has already
        // passed.
        oneFinished.wait(lock, [&] { return plan.outcomes[i].has_value(); });
        return std::move(*plan.outcomes[i]);
    };

    bool badInput = false, writeFailed = false;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // Outcomes are taken in input order, so a slow early input holds back the `done` calls of
        // later ones that are already rendered.
        const InputOutcome outcome = outcomeOf(i);
        badInput = badInput || outcome.status == kExitBadInput;
        writeFailed = writeFailed || outcome.status == kExitOutputFailed;
        if (done)
            done(i, outcome);
    }
    // Joins the workers. Each outcome has been taken by now, so they have only to leave their
    // loops, and SyncAll then runs with no worker alive.
    threads.clear();
    BatchOutcome batch;
    batch.folderFailures = pending.SyncAll();
    writeFailed = writeFailed || !batch.folderFailures.empty();
    // Bad input outranks a failed write: a batch with both ends with 2. A folder failure alone
    // turns 0 into 1.
    batch.status = badInput ? kExitBadInput : writeFailed ? kExitOutputFailed : 0;
    return batch;
}

}  // namespace vvgron
