// Rendering inputs as the renderer does, one or many in one process: each input is an
// answers file or a saved questionnaire, applied to a fresh questionnaire and saved.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "system/SaveQuestionnaire.h"

namespace vvgron {

inline constexpr int kExitBadInput = 2;
inline constexpr int kExitOutputFailed = 1;

// NOLINTNEXTLINE(bugprone-exception-escape): a null json's constructor never reaches its throw
struct InputOutcome {
    int status = 0;           // 0, kExitBadInput or kExitOutputFailed
    std::string message;      // for the user when status != 0; names the input iff namesInput
    bool namesInput = false;  // the input could not be read, and the message says which it is
    std::string output;       // the file written; empty when none was
    // On success, a line for the user for each part of an order code that was a choice
    // (ChoiceText), when the answers chose by their order code.
    std::vector<std::string> choices;
    // On success: "order_code", "designation", "selections" (indices), "option_texts" and,
    // when a file was written, "pages".
    nlohmann::ordered_json report;
};

// Reads `input` (a path, or "-" for standard input), applies it to a fresh questionnaire as
// the user's clicks (or fills it from the order code alone, ApplyAnswersOrFillFromCode), and saves
// the questionnaire to `output` unless it is empty. Bad input (unreadable, not an answers file or
// saved questionnaire, a saved questionnaire whose pages do not agree with its answers, refused
// by the rules) is kExitBadInput and writes nothing; a failed build or write is
// kExitOutputFailed and keeps an existing file. With `pending` the output's folder is synced by
// it, later (see ReplaceFileContents).
InputOutcome RenderInput(const std::string& input, const std::string& output,
                         const MetricsLoader& loadMetrics, PendingFolderSyncs* pending = nullptr);

// DIR/NAME.pdf for an input named NAME.json or NAME.pdf (either suffix in any letter case),
// DIR/FILE.pdf for any other file name FILE.
std::string BatchOutputPath(const std::string& outDir, const std::string& input);

// Makes the output folder `outDir` and its missing parents. When that fails, the error names
// the part of the path in the way: a symbolic link to nothing, or something that is no folder.
std::optional<Error> MakeOutputFolder(const std::string& outDir);

// Loads the fonts on the first call and hands the same metrics to every later one, so that
// a batch resolves its fonts once. May be called from several threads at once.
MetricsLoader MetricsLoadedOnce(MetricsLoader load = LoadArialMetrics);

// How many threads a batch renders in by default: the processors this process may run on.
std::size_t DefaultBatchJobs();

struct BatchOutcome {
    // kExitBadInput if any input was bad, else kExitOutputFailed if any write failed, else 0.
    int status = 0;
    // Write failures that concern a folder rather than one input: the files written into it
    // are in place, but the system did not confirm that their renames are on disk.
    std::vector<Error> folderFailures;
};

// Renders every input to its BatchOutputPath in `jobs` threads (at least one), and calls
// `done` in the calling thread for each input in the order of `inputs`, with its place there,
// as soon as it and every input before it are done. Two inputs that would write the same file:
// the later one is bad input. Each file's data is synced as it is written; the folders are
// synced once, at the end. `loadMetrics` must be safe to call from several threads at once.
BatchOutcome RenderBatch(std::span<const std::string> inputs, const std::string& outDir,
                         const MetricsLoader& loadMetrics,
                         const std::function<void(std::size_t index, const InputOutcome&)>& done,
                         std::size_t jobs = 1);

}  // namespace vvgron
