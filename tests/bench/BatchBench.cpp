// What a batch costs per questionnaire, to be set against one save in memory
// (BM_DefaultQuestionnaire): each file read, parsed, applied, laid out, written and replaced on
// disk, with the fonts resolved once for the whole batch. The folder is the system's temporary
// folder (TMPDIR): run it once on a disk's file system and once on tmpfs to tell the file
// system's share from ours.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"
#include "tools/Batch.h"

namespace vvgron {
namespace {

constexpr int kBatchSize = 300;

// A filled-in questionnaire; every tenth one a withdrawable breaker with spare parts.
std::string AnswersFile(int n) {
    std::string answers =
        R"({"organisation": "ООО «Северная энергия», заказ )" + std::to_string(n) +
        R"(", "address": "г. Вологда, ул. Заводская, 12", "contact": "Иванова М. П.",
        "quantity": 4, "note": "Поставка в IV квартале", "clicks": [
        {"parameter": "RatedCurrent", "option": "2000 А"},
        {"parameter": "BreakingCurrent", "option": "31,5 kA"})";
    if (n % 10 == 0) {
        answers += R"(, {"parameter": "Execution", "option": 1},
            {"parameter": "SparePartsKit", "option": 1}], "spare_parts": "Втычные контакты — 6 шт."})";
    } else {
        answers += "]}";
    }
    return answers;
}

struct CpuTimes {
    double user = 0, system = 0;  // microseconds
};

CpuTimes ProcessCpuTimes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto us = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec);
    };
    return {us(usage.ru_utime), us(usage.ru_stime)};
}

// The batch's inputs written once: answers files, or questionnaires saved from them.
struct BatchInputs {
    explicit BatchInputs(bool saved) {
        for (int n = 0; n < kBatchSize; ++n) {
            const std::string name = "q" + std::to_string(n);
            const std::string answers = (dir / (name + ".json")).string();
            std::ofstream(answers, std::ios::binary) << AnswersFile(n);
            if (!saved) {
                inputs.push_back(answers);
                continue;
            }
            const std::string pdf = (dir / (name + ".pdf")).string();
            RenderInput(answers, pdf, fonts);
            inputs.push_back(pdf);
        }
    }

    testing_support::TempDir dir;
    MetricsLoader fonts = [] {
        return Result<std::shared_ptr<const FontMetrics>>(testing_support::ArialMetrics());
    };
    std::vector<std::string> inputs;
};

// Kept, with every round's output, until the process ends: a file system without a journal
// (ext4 so set up) skips the inodes freed in the last seconds to minutes when it makes a file,
// so removing one run's thousands of files would make the next run's files dearer than a batch
// on a quiet disk finds them.
const BatchInputs& Inputs(bool saved) {
    if (saved) {
        static const BatchInputs savedQuestionnaires(true);
        return savedQuestionnaires;
    }
    static const BatchInputs answersFiles(false);
    return answersFiles;
}

// The argument is the batch's threads; 0 stands for one a processor.
void Batch(benchmark::State& state, bool saved) {
    const BatchInputs& batch = Inputs(saved);
    const auto jobs =
        state.range(0) > 0 ? static_cast<std::size_t>(state.range(0)) : DefaultBatchJobs();
    static int round = 0;
    const CpuTimes start = ProcessCpuTimes();
    for (auto _ : state) {
        // A new folder each round, as a batch usually writes new files rather than replacing.
        state.PauseTiming();
        const std::string outDir = (batch.dir / ("out" + std::to_string(++round))).string();
        std::filesystem::create_directory(outDir);
        state.ResumeTiming();
        std::string failure;
        const BatchOutcome outcome = RenderBatch(
            batch.inputs, outDir, MetricsLoadedOnce(batch.fonts),
            [&failure](std::size_t, const InputOutcome& input) {
                if (input.status != 0)
                    failure = input.message;
            },
            jobs);
        if (!outcome.folderFailures.empty())
            failure = outcome.folderFailures.front().message;
        if (outcome.status != 0)
            state.SkipWithError(failure.c_str());
    }
    state.SetItemsProcessed(state.iterations() * kBatchSize);  // files per second
    // The process's time in its own code and in the kernel, per file, all threads together: the
    // kernel's share is the file system's work of the safe replacement (mostly the new file's
    // inode and the sync of its data), which a save in memory does not do.
    const CpuTimes end = ProcessCpuTimes();
    const double files = static_cast<double>(state.iterations()) * kBatchSize;
    state.counters["user_us_per_file"] = (end.user - start.user) / files;
    state.counters["system_us_per_file"] = (end.system - start.system) / files;
}

void BM_BatchOfAnswersFiles(benchmark::State& state) {
    Batch(state, false);
}
BENCHMARK(BM_BatchOfAnswersFiles)
    ->ArgName("jobs")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_BatchOfSavedQuestionnaires(benchmark::State& state) {
    Batch(state, true);
}
BENCHMARK(BM_BatchOfSavedQuestionnaires)
    ->ArgName("jobs")
    ->Arg(1)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vvgron
