// Replacing a file: the new contents in full or, on failure, the old file as it was, no
// temporary left behind, and a message naming the file and the reason.
#include "SafeFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

namespace vvgron {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, just like an empty one, so the case of
// empty contents also needs the folder listing to show that the file exists.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The stream is a temporary destroyed at the end of the statement, so the bytes are flushed and
// the file closed before the caller goes on.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The mask drops the file type and keeps the permission, set-id and sticky bits, so the result
// compares directly with an octal such as 0644. A failed stat gives 0.
mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A set makes comparisons independent of the order in which the folder is read. Hidden files are
// listed too, so a leftover temporary of whatever name shows up as an extra entry.
std::set<std::string> Entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::string Expected(const fs::path& path, std::string_view reason) {
    return "Не удалось записать файл «" + path.string() + "»: " + std::string(reason);
}

// Each test gets an empty folder of its own and umask 022. The umask belongs to the whole process,
// so the earlier one is put back for the tests that follow.
class SafeFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vvgron-safe-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so the pattern has to be a mutable string
        // and is copied to dir_ only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        oldUmask_ = umask(022);
    }
    void TearDown() override {
        umask(oldUmask_);
        fs::remove_all(dir_);
    }

    fs::path dir_;
    mode_t oldUmask_ = 0;
};

TEST_F(SafeFile, ReplacesOrCreatesTheFileWithTheRightMode) {
    struct Case {
        const char* what;
        std::optional<std::string> before;  // the target's contents before, if it exists
        mode_t existingMode;
        mode_t umaskValue;
        std::string bytes;
        mode_t expectedMode;
    };
    const std::string large(200000, 'x');
    // New files get 0666 with the umask bits cleared: 022 gives 0644 and 077 gives 0600. The
    // existing 0640 stays, though a new file under the same umask would get 0644.
    const Case cases[] = {
        {"new file under umask 022", std::nullopt, 0, 022, "%PDF-1.5 new", 0644},
        {"new file under umask 077", std::nullopt, 0, 077, "%PDF-1.5 new", 0600},
        {"existing file keeps its mode", "old contents", 0640, 022, "%PDF-1.5", 0640},
        {"a longer file shrinks to the new contents", large, 0644, 022, "short", 0644},
        {"a large new file", std::nullopt, 0, 022, large, 0644},
        {"empty contents", "old", 0600, 022, "", 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path target = dir_ / "Опросный лист.pdf";
        fs::remove(target);
        if (c.before) {
            WriteFile(target, *c.before);
            // chmod ignores the umask, so the file has exactly the mode of the case.
            ASSERT_EQ(chmod(target.c_str(), c.existingMode), 0);
        }
        umask(c.umaskValue);
        const auto error = ReplaceFileContents(target.string(), c.bytes);
        // Put back at once, so that one case's umask does not reach the setup of the next.
        umask(022);
        ASSERT_FALSE(error.has_value()) << error->message;
        EXPECT_EQ(ReadFile(target), c.bytes);
        EXPECT_EQ(ModeOf(target), c.expectedMode);
        EXPECT_EQ(Entries(dir_), std::set<std::string>{"Опросный лист.pdf"});
    }
}

TEST_F(SafeFile, ARelativeNameLandsInTheWorkingFolder) {
    const fs::path previous = fs::current_path();
    fs::current_path(dir_);
    const auto error = ReplaceFileContents("bare.pdf", "bytes");
    // The working folder belongs to the process and dir_ is deleted after the test, so it is
    // restored before an ASSERT can leave the body.
    fs::current_path(previous);
    ASSERT_FALSE(error.has_value()) << error->message;
    EXPECT_EQ(ReadFile(dir_ / "bare.pdf"), "bytes");
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"bare.pdf"});
}

TEST_F(SafeFile, ASymbolicLinkStaysAndItsFileIsReplaced) {
    fs::create_directory(dir_ / "real");
    WriteFile(dir_ / "real" / "file.pdf", "old");
    fs::create_symlink(dir_ / "real" / "file.pdf", dir_ / "link.pdf");
    const auto error = ReplaceFileContents((dir_ / "link.pdf").string(), "new");
    ASSERT_FALSE(error.has_value()) << error->message;
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.pdf"));
    EXPECT_EQ(ReadFile(dir_ / "real" / "file.pdf"), "new");
    EXPECT_EQ(Entries(dir_ / "real"), std::set<std::string>{"file.pdf"});
}

// Root may write anywhere it has a folder, so these failures come from the path itself.
TEST_F(SafeFile, FailsWithoutTouchingAnything) {
    WriteFile(dir_ / "plain.txt", "not a folder");
    fs::create_directory(dir_ / "folder.pdf");
    WriteFile(dir_ / "folder.pdf" / "inside", "kept");
    struct Case {
        const char* what;
        fs::path target;
        std::string_view reason;
    };
    const Case cases[] = {
        {"folder missing", dir_ / "missing" / "out.pdf", "нет такого файла или папки"},
        {"folder is a regular file", dir_ / "plain.txt" / "out.pdf",
         "часть пути не является папкой"},
        {"target is a folder", dir_ / "folder.pdf", "по этому пути находится папка"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto error = ReplaceFileContents(c.target.string(), "%PDF-1.5");
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->message, Expected(c.target, c.reason));
        // The extra parentheses keep the macro from taking the comma between the names as one
        // between its arguments.
        EXPECT_EQ(Entries(dir_), (std::set<std::string>{"folder.pdf", "plain.txt"}));
        EXPECT_EQ(ReadFile(dir_ / "plain.txt"), "not a folder");
        EXPECT_EQ(Entries(dir_ / "folder.pdf"), std::set<std::string>{"inside"});
    }
}

TEST_F(SafeFile, AFolderThatRefusesFilesEvenToRoot) {
    const auto error = ReplaceFileContents("/proc/vvgron-test.pdf", "%PDF-1.5");
    ASSERT_TRUE(error.has_value());
    // With position 0, rfind can match only at the start. The system's reason after the prefix is
    // left open.
    EXPECT_EQ(error->message.rfind("Не удалось записать файл «/proc/vvgron-test.pdf»: ", 0), 0u)
        << error->message;
    EXPECT_FALSE(fs::exists("/proc/vvgron-test.pdf"));
}

// A write that stops half way, as on a full disk: the file size limit makes write() fail
// whoever runs the test.
TEST_F(SafeFile, AFailedWriteKeepsTheEarlierFile) {
    const fs::path target = dir_ / "earlier.pdf";
    WriteFile(target, "the earlier questionnaire");

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered, so the old value can be set again. At 4096 it lies well
    // below the 100000 bytes to be written.
    small.rlim_cur = 4096;
    // By default SIGXFSZ ends the process; ignored, it lets write() fail with EFBIG. It is
    // therefore ignored before the limit drops, and its handler returns only after the limit is
    // lifted.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto error = ReplaceFileContents(target.string(), std::string(100000, 'x'));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, Expected(target, "файл слишком велик"));
    EXPECT_EQ(ReadFile(target), "the earlier questionnaire");
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"earlier.pdf"});
}

}  // namespace
}  // namespace vvgron
