// A batch's folder syncs: one per output folder at the end of the batch, and a failed one
// reported as the batch's write failure naming the folder, with every file in place.
#include "tools/Batch.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "answers/SavedQuestionnaire.h"
#include "system/PdfAttachment.h"
#include "tests/support/TestSupport.h"

// Runs whole batches through RenderBatch inside the test process and checks their results, the
// files they leave and, in the first test, how often they sync. The fsync defined here takes the
// place of the system's: it adds to one of two counters by the kind of descriptor, and fails for
// folders while gFailFolderSyncs is set. These variables belong to the whole process, so the first
// test sets them just before a batch and reads the counters after it returns. The flag is a plain
// bool because no batch is running when it is written.
static bool gFailFolderSyncs = false;
// Counted from a batch's threads.
static std::atomic<int> gFolderSyncs = 0;
// A descriptor that fstat cannot describe is counted here too.
static std::atomic<int> gFileSyncs = 0;

// Stands in for the system's fsync to count the syncs and fail those of folders on demand.
extern "C" int fsync(int fd) {
    // RTLD_NEXT looks past this definition to the next fsync, so the call below does not come back
    // here. The static is set once, even when threads arrive together.
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    struct stat st {};
    const bool folder = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    (folder ? gFolderSyncs : gFileSyncs) += 1;
    // The sync is counted before it is failed, so a failing case still expects one folder sync.
    // EIO is the reason that the expected message ends with.
    if (folder && gFailFolderSyncs) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

namespace vvgron {
namespace {

namespace fs = std::filesystem;

TEST(Batch, SyncsEachOutputFolderOnceAtTheEnd) {
    struct Case {
        const char* what;
        // Adds a fourth input, refused for its quantity of 0, that gets neither an output nor a
        // sync.
        bool badInput;
        bool folderSyncFails;
        int status;
        std::size_t jobs;
    };
    const Case cases[] = {
        {"every file written", false, false, 0, 1},
        {"every file written in threads", false, false, 0, 3},
        {"the folder cannot be synced", false, true, kExitOutputFailed, 1},
        {"the folder cannot be synced in threads", false, true, kExitOutputFailed, 3},
        {"a bad input outweighs the folder", true, true, kExitBadInput, 1},
    };
    const MetricsLoader fonts = [] {
        return Result<std::shared_ptr<const FontMetrics>>(testing_support::ArialMetrics());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const testing_support::TempDir temp;
        std::vector<std::string> inputs;
        // A set, because a directory is listed in no fixed order.
        std::set<std::string> written;
        for (const char* name : {"first", "second", "third"}) {
            inputs.push_back((temp / (std::string(name) + ".json")).string());
            // The temporary stream closes at the end of the statement, so the file is complete
            // before the batch reads it.
            std::ofstream(inputs.back()) << R"({"organisation": ")" << name << R"("})";
            written.insert(std::string(name) + ".pdf");
        }
        if (c.badInput) {
            inputs.push_back((temp / "bad.json").string());
            std::ofstream(inputs.back()) << R"({"quantity": 0})";
        }
        const fs::path out = temp / "out";
        fs::create_directory(out);

        // Set after the preparations and for each case anew, since the counters keep what the case
        // before left.
        gFailFolderSyncs = c.folderSyncFails;
        gFolderSyncs = 0;
        gFileSyncs = 0;
        const BatchOutcome batch = RenderBatch(
            inputs, out.string(), fonts, [](std::size_t, const InputOutcome&) {}, c.jobs);
        // Cleared before the checks, because a failed ASSERT leaves the test and the flag would
        // stay set for the next one.
        gFailFolderSyncs = false;

        EXPECT_EQ(batch.status, c.status);
        EXPECT_EQ(gFolderSyncs, 1);
        // Three good inputs give three file syncs, with a bad input beside them or not.
        EXPECT_EQ(gFileSyncs, 3);
        std::vector<std::string> failures;
        for (const Error& failure : batch.folderFailures) failures.push_back(failure.message);
        const std::vector<std::string> expected =
            c.folderSyncFails
                ? std::vector<std::string>{"Файлы в папке «" + out.string() +
                                           "» заменены новыми, но система не подтвердила, что "
                                           "замены сохранены на диске: ошибка ввода-вывода"}
                : std::vector<std::string>{};
        EXPECT_EQ(failures, expected);
        std::set<std::string> entries;
        for (const auto& entry : fs::directory_iterator(out))
            entries.insert(entry.path().filename().string());
        // Equal sets also mean that no temporary file stayed behind, even when the folder's sync
        // failed.
        EXPECT_EQ(entries, written);
        const auto reopened = ReadQuestionnaireInput(testing_support::ReadFile(out / "second.pdf"),
                                                     ReadPdfAttachment);
        ASSERT_TRUE(reopened.ok()) << reopened.error().message;
        EXPECT_EQ(reopened.value().form.organisation, "second");
    }
}

// In threads as in one: each input's outcome reaches `done` in the order of the inputs, the
// refused ones included, and every file holds its own input's answers.
TEST(Batch, ThreadsKeepTheOrderOfTheInputs) {
    const MetricsLoader fonts = MetricsLoadedOnce(
        [] { return Result<std::shared_ptr<const FontMetrics>>(testing_support::ArialMetrics()); });
    const testing_support::TempDir temp;
    std::vector<std::string> inputs;
    std::vector<int> statuses;
    for (int n = 0; n < 16; ++n) {
        inputs.push_back((temp / ("q" + std::to_string(n) + ".json")).string());
        // True for 3, 8 and 13, so three of the sixteen files are refused in between good ones.
        const bool bad = n % 5 == 3;
        std::ofstream(inputs.back())
            << (bad ? R"({"quantity": 0})"
                    : R"({"organisation": "q)" + std::to_string(n) + R"("})");
        statuses.push_back(bad ? kExitBadInput : 0);
    }
    // Its output would be q0.pdf, which the first input already has, so it is refused though its
    // answers are good.
    inputs.push_back(inputs[0]);  // the same file again
    statuses.push_back(kExitBadInput);
    // Standard input has no name to derive an output file from.
    inputs.emplace_back("-");
    statuses.push_back(kExitBadInput);

    // One thread, fewer threads than the 18 inputs, and more threads than inputs.
    for (const std::size_t jobs : {1U, 4U, 64U}) {
        SCOPED_TRACE(jobs);
        const fs::path out = temp / ("out" + std::to_string(jobs));
        fs::create_directory(out);
        std::vector<std::size_t> order;
        std::vector<int> seen;
        const BatchOutcome batch = RenderBatch(
            inputs, out.string(), fonts,
            [&](std::size_t index, const InputOutcome& outcome) {
                // Appended without a lock, so the test relies on the calls not overlapping.
                order.push_back(index);
                seen.push_back(outcome.status);
            },
            jobs);
        EXPECT_EQ(batch.status, kExitBadInput);
        std::vector<std::size_t> inOrder(inputs.size());
        for (std::size_t i = 0; i < inOrder.size(); ++i) inOrder[i] = i;
        EXPECT_EQ(order, inOrder);
        EXPECT_EQ(seen, statuses);
        for (int n = 0; n < 16; ++n) {
            const fs::path pdf = out / ("q" + std::to_string(n) + ".pdf");
            if (statuses[static_cast<std::size_t>(n)] != 0) {
                EXPECT_FALSE(fs::exists(pdf)) << pdf;
                continue;
            }
            const auto reopened =
                ReadQuestionnaireInput(testing_support::ReadFile(pdf), ReadPdfAttachment);
            ASSERT_TRUE(reopened.ok()) << pdf << ": " << reopened.error().message;
            EXPECT_EQ(reopened.value().form.organisation, "q" + std::to_string(n));
        }
    }
}

}  // namespace
}  // namespace vvgron
