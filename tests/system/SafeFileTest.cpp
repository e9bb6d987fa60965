// Replacing a file: the new contents in full or, on failure, the old file as it was, no
// temporary left behind, and a message naming the file and the reason.
#include "system/SafeFile.h"

#include <acl/libacl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestSupport.h"

// Faults that the file system can meet while a save runs, injected by standing in for the
// system calls the save makes.
enum class Fault {
    None,
    KillAtFileSync,
    FileSync,
    FolderSync,
    NoUnnamedFiles,
    KillAtFileSyncOfANamedFile,
    KillAtRename,
};
static Fault gFault = Fault::None;
static int gFolderSyncs = 0;         // folders synced, whether the sync failed or not
static mode_t gLastCreatedMode = 0;  // asked for by the last call that created a file

static bool IsFolder(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

extern "C" int fsync(int fd) {
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    const bool folder = IsFolder(fd);
    gFolderSyncs += folder ? 1 : 0;
    if ((gFault == Fault::KillAtFileSync || gFault == Fault::KillAtFileSyncOfANamedFile) && !folder)
        raise(SIGKILL);
    if ((gFault == Fault::FileSync && !folder) || (gFault == Fault::FolderSync && folder)) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

extern "C" int openat(int dirfd, const char* path, int flags, ...) {
    static const auto real =
        reinterpret_cast<int (*)(int, const char*, int, ...)>(dlsym(RTLD_NEXT, "openat"));
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
        gLastCreatedMode = mode;
    }
    if ((gFault == Fault::NoUnnamedFiles || gFault == Fault::KillAtFileSyncOfANamedFile) &&
        (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real(dirfd, path, flags, mode);
}

extern "C" int renameat(int oldDirfd, const char* oldPath, int newDirfd, const char* newPath) {
    static const auto real =
        reinterpret_cast<int (*)(int, const char*, int, const char*)>(dlsym(RTLD_NEXT, "renameat"));
    if (gFault == Fault::KillAtRename)
        raise(SIGKILL);
    return real(oldDirfd, oldPath, newDirfd, newPath);
}

namespace vvgron {
namespace {

namespace fs = std::filesystem;

using testing_support::ReadFile;
using testing_support::TempDir;

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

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

class SafeFile : public ::testing::Test {
protected:
    void SetUp() override { oldUmask_ = umask(022); }
    void TearDown() override { umask(oldUmask_); }

    const TempDir temp_;
    const fs::path dir_ = temp_.path();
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
            ASSERT_EQ(chmod(target.c_str(), c.existingMode), 0);
        }
        umask(c.umaskValue);
        const auto error = ReplaceFileContents(target.string(), c.bytes);
        umask(022);
        ASSERT_FALSE(error.has_value()) << error->message;
        EXPECT_EQ(ReadFile(target), c.bytes);
        EXPECT_EQ(ModeOf(target), c.expectedMode);
        EXPECT_EQ(Entries(dir_), std::set<std::string>{"Опросный лист.pdf"});
    }
}

// A folder's default ACL, not the umask, decides a new file's mode, as for any file created
// in that folder.
TEST_F(SafeFile, ANewFileTakesTheModeOfTheFoldersDefaultAcl) {
    struct AclEntry {
        std::uint16_t tag, permissions;
        std::uint32_t id;
    };
    constexpr std::uint32_t kAclVersion = 2;
    constexpr std::uint16_t kOwner = 0x01, kGroup = 0x04, kOthers = 0x20;
    constexpr std::uint32_t kUndefinedId = 0xFFFFFFFF;
    const AclEntry entries[] = {
        {kOwner, 6, kUndefinedId}, {kGroup, 6, kUndefinedId}, {kOthers, 4, kUndefinedId}};
    std::string acl(reinterpret_cast<const char*>(&kAclVersion), sizeof kAclVersion);
    acl.append(reinterpret_cast<const char*>(entries), sizeof entries);
    const fs::path folder = dir_ / "shared";
    fs::create_directory(folder);
    if (setxattr(folder.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "no ACLs on this file system: " << std::strerror(errno);

    umask(077);
    const auto error = ReplaceFileContents((folder / "new.pdf").string(), "%PDF-1.5");
    umask(022);
    ASSERT_FALSE(error.has_value()) << error->message;
    EXPECT_EQ(ModeOf(folder / "new.pdf"), 0664u);
}

TEST_F(SafeFile, ARelativeNameLandsInTheWorkingFolder) {
    const fs::path previous = fs::current_path();
    fs::current_path(dir_);
    const auto error = ReplaceFileContents("bare.pdf", "bytes");
    fs::current_path(previous);
    ASSERT_FALSE(error.has_value()) << error->message;
    EXPECT_EQ(ReadFile(dir_ / "bare.pdf"), "bytes");
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"bare.pdf"});
}

// Links are written through as editors do: the link stays and the file it names gets the
// contents, even where that file does not exist yet.
TEST_F(SafeFile, SymbolicLinksStayAndTheirFilesAreWritten) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name in dir_, link target
        std::optional<std::string> written;                      // path in dir_, if it succeeds
        std::string_view reason;                                 // else the failure's reason
    };
    const Case cases[] = {
        {"link to a file by full path",
         {{"link.pdf", (dir_ / "real" / "file.pdf").string()}},
         "real/file.pdf",
         ""},
        {"chain of relative links",
         {{"link.pdf", "second.pdf"}, {"second.pdf", "real/file.pdf"}},
         "real/file.pdf",
         ""},
        {"dangling link", {{"link.pdf", "real/new.pdf"}}, "real/new.pdf", ""},
        {"dangling link into a missing folder",
         {{"link.pdf", "missing/new.pdf"}},
         std::nullopt,
         "нет такого файла или папки"},
        {"link to itself",
         {{"link.pdf", "link.pdf"}},
         std::nullopt,
         "слишком много уровней символических ссылок"},
        {"loop of two links",
         {{"link.pdf", "other.pdf"}, {"other.pdf", "link.pdf"}},
         std::nullopt,
         "слишком много уровней символических ссылок"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "real");
        WriteFile(dir_ / "real" / "file.pdf", "old");
        for (const auto& [name, target] : c.links) fs::create_symlink(target, dir_ / name);

        const fs::path link = dir_ / "link.pdf";
        const auto error = ReplaceFileContents(link.string(), "new");
        if (c.written) {
            ASSERT_FALSE(error.has_value()) << error->message;
            EXPECT_EQ(ReadFile(dir_ / *c.written), "new");
        } else {
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->message, Expected(link, c.reason));
            EXPECT_EQ(ReadFile(dir_ / "real" / "file.pdf"), "old");
        }
        for (const auto& [name, target] : c.links) {
            ASSERT_TRUE(fs::is_symlink(dir_ / name)) << name;
            EXPECT_EQ(fs::read_symlink(dir_ / name), target);
        }
        std::set<std::string> expected = {"file.pdf"};
        if (c.written && c.written->starts_with("real/"))
            expected.insert(c.written->substr(5));
        EXPECT_EQ(Entries(dir_ / "real"), expected);
        EXPECT_EQ(Entries(dir_).size(), c.links.size() + 1);
    }
}

// The target may be as long as the system allows a path to be, whatever the name the new file
// has while it is written.
TEST_F(SafeFile, APathJustUnderTheLimitIsWritten) {
    for (std::size_t length = PATH_MAX - 8; length < PATH_MAX; ++length) {
        SCOPED_TRACE(length);
        std::size_t nameLength = 100;
        std::string folder = dir_.string();
        std::size_t room = length - folder.size() - 1 - nameLength;  // for "/folder" parts
        while (room > 251) {
            folder += "/" + std::string(250, 'd');
            room -= 251;
        }
        if (room == 1)
            ++nameLength;
        else if (room > 1)
            folder += "/" + std::string(room - 1, 'e');
        const std::string target = folder + "/" + std::string(nameLength, 'n');
        ASSERT_EQ(target.size(), length);
        fs::create_directories(folder);

        const auto error = ReplaceFileContents(target, "%PDF-1.5");
        ASSERT_FALSE(error.has_value()) << error->message;
        EXPECT_EQ(ReadFile(target), "%PDF-1.5");
        EXPECT_EQ(Entries(folder), std::set<std::string>{std::string(nameLength, 'n')});
        fs::remove_all(dir_);
        fs::create_directory(dir_);
    }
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
        EXPECT_EQ(Entries(dir_), (std::set<std::string>{"folder.pdf", "plain.txt"}));
        EXPECT_EQ(ReadFile(dir_ / "plain.txt"), "not a folder");
        EXPECT_EQ(Entries(dir_ / "folder.pdf"), std::set<std::string>{"inside"});
    }
}

TEST_F(SafeFile, AFolderThatRefusesFilesEvenToRoot) {
    const auto error = ReplaceFileContents("/proc/vvgron-test.pdf", "%PDF-1.5");
    ASSERT_TRUE(error.has_value());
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
    small.rlim_cur = 4096;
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

constexpr uid_t kNobody = 65534;

// Runs `work` in a child process as user `user` in `groups` (the first its own group), as
// only root may start one. Returns what `work` returned, or nullopt when the child could not
// become that user.
std::optional<std::string> InChildAs(uid_t user, const std::vector<gid_t>& groups,
                                     const std::function<std::string()>& work) {
    int channel[2];
    if (pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        if (setgroups(groups.size(), groups.data()) != 0 || setgid(groups.front()) != 0 ||
            setuid(user) != 0)
            _exit(3);
        const std::string message = work();
        const bool sent = write(channel[1], message.data(), message.size()) ==
                          static_cast<ssize_t>(message.size());
        _exit(sent ? 0 : 4);
    }
    close(channel[1]);
    std::string message;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) message.append(buffer, n);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return message;
}

// Runs `save` in a child process as an ordinary user when the test runs as root, since root
// may write any file. Returns the child's message, empty for success, or nullopt when no
// ordinary user can be had.
std::optional<std::string> AsOrdinaryUser(const fs::path& dir,
                                          const std::function<std::string()>& save) {
    if (geteuid() != 0)
        return save();
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (lchown(entry.path().c_str(), kNobody, kNobody) != 0)
            return std::nullopt;
    }
    if (chown(dir.c_str(), kNobody, kNobody) != 0)
        return std::nullopt;
    return InChildAs(kNobody, {kNobody}, save);
}

// The rename needs only the folder's permission, but the user asked to write over the file:
// refused where writing into it would be.
TEST_F(SafeFile, AFileTheUserMayNotWriteIsKept) {
    const fs::path target = dir_ / "read-only.pdf";
    WriteFile(target, "the earlier questionnaire");
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    const std::optional<std::string> message = AsOrdinaryUser(dir_, [&] {
        const auto error = ReplaceFileContents(target.string(), "%PDF-1.5");
        return error ? error->message : std::string();
    });
    if (!message)
        GTEST_SKIP() << "running as root and no ordinary user can be had to try the refusal";
    EXPECT_EQ(*message, Expected(target, "нет прав на запись в эту папку или в этот файл"));
    EXPECT_EQ(ReadFile(target), "the earlier questionnaire");
    EXPECT_EQ(ModeOf(target), 0444u);
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"read-only.pdf"});
}

TEST_F(SafeFile, RootWritesAFileOfMode0444AsItCouldWriteIntoIt) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may write a file of mode 0444";
    const fs::path target = dir_ / "read-only.pdf";
    WriteFile(target, "the earlier questionnaire");
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    const auto error = ReplaceFileContents(target.string(), "%PDF-1.5");
    ASSERT_FALSE(error.has_value()) << error->message;
    EXPECT_EQ(ReadFile(target), "%PDF-1.5");
    EXPECT_EQ(ModeOf(target), 0444u);
}

// A save that fails or is killed at any point leaves either the earlier file or the new one,
// and nothing else in the folder.
TEST_F(SafeFile, FaultsLeaveTheEarlierOrTheNewFileAndNothingElse) {
    struct Case {
        const char* what;
        Fault fault;
        std::string_view contents;  // of the target afterwards
        std::string message;        // of the error, empty for success or a killed save
    };
    const fs::path target = dir_ / "earlier.pdf";
    const std::string earlier = "the earlier questionnaire";
    const std::string large(3 << 20, 'x');
    const Case cases[] = {
        {"killed while writing", Fault::KillAtFileSync, earlier, ""},
        {"the file cannot be synced", Fault::FileSync, earlier,
         Expected(target, "ошибка ввода-вывода")},
        {"the folder cannot be synced", Fault::FolderSync, large,
         "Файл «" + target.string() +
             "» заменён новым, но система не подтвердила, что замена сохранена на диске: "
             "ошибка ввода-вывода"},
        {"no unnamed files on this file system", Fault::NoUnnamedFiles, large, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(target, earlier);
        if (c.fault == Fault::KillAtFileSync) {
            const pid_t child = fork();
            if (child == 0) {
                gFault = c.fault;
                ReplaceFileContents(target.string(), large);
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        } else {
            gFault = c.fault;
            const auto error = ReplaceFileContents(target.string(), large);
            gFault = Fault::None;
            EXPECT_EQ(error ? error->message : "", c.message);
        }
        EXPECT_TRUE(ReadFile(target) == c.contents);
        EXPECT_EQ(Entries(dir_), std::set<std::string>{"earlier.pdf"});
    }
}

// A batch leaves the folders' syncs to the end: each folder is synced once however many
// files were replaced in it, and a failure is reported then, naming the folder, while its
// files are complete and nothing else is in it.
TEST_F(SafeFile, PendingFoldersAreSyncedOnceAtTheEnd) {
    struct Case {
        const char* what;
        int folders;
        Fault fault;
        int syncsBeforeTheEnd;  // of folders, while the files are replaced
        int syncsAtTheEnd;
        bool failures;  // one for each folder
    };
    const Case cases[] = {
        {"one folder", 1, Fault::None, 0, 1, false},
        {"two folders", 2, Fault::None, 0, 2, false},
        {"one folder that cannot be synced", 1, Fault::FolderSync, 0, 1, true},
        // Beyond the folders held open at once the oldest is synced early; its failure still
        // comes with the others at the end.
        {"more folders than are held open", 17, Fault::FolderSync, 1, 16, true},
    };
    constexpr int kFilesPerFolder = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir temp;
        std::vector<fs::path> folders;
        for (int f = 0; f < c.folders; ++f) {
            folders.push_back(temp / ("folder" + std::to_string(f)));
            fs::create_directory(folders.back());
        }
        PendingFolderSyncs pending;
        gFault = c.fault;
        gFolderSyncs = 0;
        for (const fs::path& folder : folders) {
            for (int n = 0; n < kFilesPerFolder; ++n) {
                const fs::path target = folder / ("q" + std::to_string(n) + ".pdf");
                const auto error = ReplaceFileContents(target.string(), target.string(), &pending);
                EXPECT_FALSE(error.has_value()) << error->message;
            }
        }
        EXPECT_EQ(gFolderSyncs, c.syncsBeforeTheEnd);
        gFolderSyncs = 0;
        const std::vector<Error> failures = pending.SyncAll();
        gFault = Fault::None;
        EXPECT_EQ(gFolderSyncs, c.syncsAtTheEnd);

        std::vector<std::string> messages, expected;
        for (const Error& failure : failures) messages.push_back(failure.message);
        for (const fs::path& folder : folders) {
            if (c.failures) {
                expected.push_back("Файлы в папке «" + folder.string() +
                                   "» заменены новыми, но система не подтвердила, что замены "
                                   "сохранены на диске: ошибка ввода-вывода");
            }
            EXPECT_EQ(Entries(folder), (std::set<std::string>{"q0.pdf", "q1.pdf", "q2.pdf"}));
            EXPECT_EQ(ReadFile(folder / "q2.pdf"), (folder / "q2.pdf").string());
        }
        EXPECT_EQ(messages, expected);
        EXPECT_TRUE(pending.SyncAll().empty());
    }
}

// The name of a temporary of a save of `name` by process `writer`.
std::string TemporaryOf(const std::string& name, pid_t writer) {
    return "." + name + ".vvgron-save-" + std::to_string(writer) + "-abc123";
}

pid_t APidOfNoProcess() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// A save killed after its temporary got a name leaves it; the next save of that file removes
// it, alone or in a batch.
TEST_F(SafeFile, TheNextSaveOfAFileRemovesWhatAKilledSaveLeft) {
    struct Case {
        const char* what;
        Fault fault;
        bool nextInABatch;
    };
    const Case cases[] = {
        {"killed between naming and renaming", Fault::KillAtRename, false},
        {"killed between naming and renaming, the next save in a batch", Fault::KillAtRename, true},
        {"killed while writing, without unnamed files", Fault::KillAtFileSyncOfANamedFile, false},
    };
    const fs::path target = dir_ / "earlier.pdf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(target, "the earlier questionnaire");
        const pid_t child = fork();
        if (child == 0) {
            gFault = c.fault;
            ReplaceFileContents(target.string(), "killed");
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        const std::set<std::string> left = Entries(dir_);
        ASSERT_EQ(left.size(), 2u);
        const std::string prefix = ".earlier.pdf.vvgron-save-" + std::to_string(child) + "-";
        EXPECT_TRUE(left.begin()->starts_with(prefix)) << *left.begin();

        PendingFolderSyncs batch;
        const auto error =
            ReplaceFileContents(target.string(), "%PDF-1.5", c.nextInABatch ? &batch : nullptr);
        ASSERT_FALSE(error.has_value()) << error->message;
        EXPECT_TRUE(batch.SyncAll().empty());
        EXPECT_EQ(ReadFile(target), "%PDF-1.5");
        EXPECT_EQ(Entries(dir_), std::set<std::string>{"earlier.pdf"});
    }
}

// A save removes only a leftover of its own file whose writer is gone: a temporary of a save
// running now, another file's, another user's and whatever merely looks alike stay.
TEST_F(SafeFile, ASaveRemovesNothingButItsOwnFilesLeftovers) {
    enum class Kind { File, FileWithASecondLink, SymbolicLink, Folder };
    enum class Owner { Saver, TargetsOwner, Stranger };  // the last two: another user
    struct Case {
        const char* what;
        std::string name;
        Kind kind;
        Owner owner;
        bool removed;
    };
    const std::string left = TemporaryOf("earlier.pdf", APidOfNoProcess());
    const Case cases[] = {
        {"a leftover of this file", left, Kind::File, Owner::Saver, true},
        {"a leftover of a root's save of another user's file", left, Kind::File,
         Owner::TargetsOwner, true},
        {"a temporary of a save running now", TemporaryOf("earlier.pdf", getpid()), Kind::File,
         Owner::Saver, false},
        {"a leftover of another file", TemporaryOf("other.pdf", APidOfNoProcess()), Kind::File,
         Owner::Saver, false},
        {"another user's file by that name", left, Kind::File, Owner::Stranger, false},
        {"a file with a second link", left, Kind::FileWithASecondLink, Owner::Saver, false},
        {"a symbolic link by that name", left, Kind::SymbolicLink, Owner::Saver, false},
        {"a folder by that name", left, Kind::Folder, Owner::Saver, false},
        {"a name that only starts like one", left + ".bak", Kind::File, Owner::Saver, false},
    };
    const fs::path target = dir_ / "earlier.pdf";
    const fs::path elsewhere = dir_ / "elsewhere" / "file";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.owner != Owner::Saver && geteuid() != 0)
            continue;  // only root can give a file away
        fs::remove_all(dir_);
        fs::create_directories(elsewhere.parent_path());
        WriteFile(elsewhere, "kept");
        WriteFile(target, "old");
        const fs::path entry = dir_ / c.name;
        switch (c.kind) {
            case Kind::File:
                WriteFile(entry, "left");
                break;
            case Kind::FileWithASecondLink:
                fs::create_hard_link(elsewhere, entry);
                break;
            case Kind::SymbolicLink:
                fs::create_symlink(elsewhere, entry);
                break;
            case Kind::Folder:
                fs::create_directory(entry);
                break;
        }
        if (c.owner != Owner::Saver) {
            ASSERT_EQ(lchown(entry.c_str(), kNobody, kNobody), 0);
        }
        if (c.owner == Owner::TargetsOwner) {
            ASSERT_EQ(chown(target.c_str(), kNobody, kNobody), 0);
        }

        const auto error = ReplaceFileContents(target.string(), "%PDF-1.5");
        ASSERT_FALSE(error.has_value()) << error->message;
        std::set<std::string> expected = {"earlier.pdf", "elsewhere"};
        if (!c.removed)
            expected.insert(c.name);
        EXPECT_EQ(Entries(dir_), expected);
        EXPECT_EQ(ReadFile(elsewhere), "kept");
    }
}

// An ACL in libacl's short text form with numeric ids, "u::rw-,u:65534:r--,g::---,m::r--,o::---";
// the mode's own for a file without an extended ACL.
std::string AclText(const fs::path& path) {
    const acl_t acl = acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    if (acl == nullptr)
        return std::string("no ACL: ") + std::strerror(errno);
    char* text = acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE | TEXT_NUMERIC_IDS);
    std::string result = text != nullptr ? text : "";
    acl_free(text);
    acl_free(acl);
    return result;
}

// False with errno set when the file system has no ACLs.
bool SetAcl(const fs::path& path, const std::string& text, acl_type_t type = ACL_TYPE_ACCESS) {
    const acl_t acl = acl_from_text(text.c_str());
    if (acl == nullptr)
        return false;
    const bool set = acl_set_file(path.c_str(), type, acl) == 0;
    acl_free(acl);
    return set;
}

struct Ownership {
    uid_t user;
    gid_t group;
    bool operator==(const Ownership&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Ownership& owner) {
    return out << owner.user << ":" << owner.group;
}

constexpr gid_t kSharedGroup = 4242;  // one the saver is in where a case says so
constexpr gid_t kOtherGroup = 4343;   // one the saver is never in
constexpr Ownership kRoot = {0, 0};
constexpr Ownership kNobodys = {kNobody, kNobody};

// A file's owner, permission bits and ACL; an empty ACL: none but the mode when the file is
// set up, not looked at afterwards (for file systems without ACLs).
struct FileAccess {
    Ownership owner;
    mode_t mode;
    std::string acl = "";
};

struct AccessCase {
    const char* what;
    FileAccess earlier;              // its ACL sets the permission bits anew
    std::string folderDefaultAcl;    // empty: none
    std::vector<gid_t> saverGroups;  // the saver is nobody in these groups; root when empty
    FileAccess expected;
};

// Replaces a file set up as `c` says, and checks the new file's owner and access and that it
// was made for its owner alone, as a file that others may see while it is written.
void ExpectAccessTakenOver(const AccessCase& c) {
    SCOPED_TRACE(c.what);
    const testing_support::TempDir folder;
    ASSERT_EQ(chown(folder.path().c_str(), kNobody, kNobody), 0);
    const fs::path target = folder / "q.pdf";
    WriteFile(target, "earlier");
    ASSERT_EQ(chown(target.c_str(), c.earlier.owner.user, c.earlier.owner.group), 0);
    ASSERT_EQ(chmod(target.c_str(), c.earlier.mode), 0);
    if (!c.earlier.acl.empty()) {
        ASSERT_TRUE(SetAcl(target, c.earlier.acl)) << std::strerror(errno);
    }
    if (!c.folderDefaultAcl.empty()) {
        ASSERT_TRUE(SetAcl(folder.path(), c.folderDefaultAcl, ACL_TYPE_DEFAULT));
    }

    const auto save = [&] {
        gLastCreatedMode = 0;
        const auto error = ReplaceFileContents(target.string(), "%PDF-1.5");
        if (error)
            return error->message;
        if ((gLastCreatedMode & 077) != 0)
            return "made open to others: " + std::to_string(gLastCreatedMode);
        return std::string();
    };
    const std::optional<std::string> message =
        c.saverGroups.empty() ? save() : InChildAs(kNobody, c.saverGroups, save);
    ASSERT_TRUE(message.has_value()) << "the child could not become nobody";
    EXPECT_EQ(*message, "");
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ((Ownership{st.st_uid, st.st_gid}), c.expected.owner);
    EXPECT_EQ(st.st_mode & 07777, c.expected.mode);
    if (!c.expected.acl.empty()) {
        EXPECT_EQ(AclText(target), c.expected.acl);
    }
    EXPECT_EQ(ReadFile(target), "%PDF-1.5");
    EXPECT_EQ(Entries(folder.path()), std::set<std::string>{"q.pdf"});
}

// The owner and group stay where the saver may set them; where the kernel lets it set neither,
// the special bits go with them and a new group gains nothing.
TEST(SafeFileAccess, TheNewFileKeepsTheReplacedFilesOwnerAsFarAsTheSaverMaySetIt) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give the files the owners these cases need";
    const std::vector<gid_t> inTheGroup = {kNobody, kSharedGroup}, inNoOther = {kNobody};
    const AccessCase cases[] = {
        {"root replaces another user's private file", {kNobodys, 0600}, "", {}, {kNobodys, 0600}},
        {"root keeps set-user-ID with the owner",
         {{kNobody, kSharedGroup}, 04750},
         "",
         {},
         {{kNobody, kSharedGroup}, 04750}},
        {"a member of the file's group keeps the group",
         {{0, kSharedGroup}, 0664},
         "",
         inTheGroup,
         {{kNobody, kSharedGroup}, 0664}},
        {"set-user-ID and set-group-ID go with an owner that cannot stay",
         {{0, kSharedGroup}, 06774},
         "",
         inTheGroup,
         {{kNobody, kSharedGroup}, 0774}},
        {"a group that cannot stay gets no more than the others",
         {{kNobody, kOtherGroup}, 0660},
         "",
         inNoOther,
         {kNobodys, 0600}},
    };
    for (const AccessCase& c : cases) ExpectAccessTakenOver(c);
}

// The ACL goes over as it was, so that its mask opens nothing to the owning group, and a
// folder's default ACL, meant for new files, does not reach a replaced one.
TEST(SafeFileAccess, TheNewFileKeepsTheReplacedFilesAcl) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give the files the owners these cases need";
    const testing_support::TempDir probe;
    WriteFile(probe / "file", "");
    if (!SetAcl(probe / "file", "u::rw-,u:65534:r--,g::---,m::r--,o::---"))
        GTEST_SKIP() << "no ACLs on the file system of " << probe.path() << ": "
                     << std::strerror(errno);
    const std::string extended = "u::rw-,u:65534:rw-,g::r--,m::rw-,o::---";
    const AccessCase cases[] = {
        {"an extended ACL", {kRoot, 0600, extended}, "", {}, {kRoot, 0660, extended}},
        {"a folder's default ACL",
         {kRoot, 0640},
         extended,
         {},
         {kRoot, 0640, "u::rw-,g::r--,o::---"}},
        {"a group that cannot stay gets no more than the others",
         {{0, kOtherGroup}, 0600, "u::rw-,u:65534:rw-,g::rw-,m::rw-,o::r--"},
         "",
         {kNobody},
         {kNobodys, 0664, "u::rw-,u:65534:rw-,g::r--,m::rw-,o::r--"}},
    };
    for (const AccessCase& c : cases) ExpectAccessTakenOver(c);
}

// A link that another user planted in a folder such as /tmp is not followed, as the kernel's
// fs.protected_symlinks would not follow it: the save would replace whatever file its owner
// chose.
TEST_F(SafeFile, ALinkThatAnotherUserPlantedInASharedFolderIsNotFollowed) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give the links the owners these cases need";
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool throughOwnLink;  // the save names a link of the saver's that leads to it
        bool followed;
    };
    const Case cases[] = {
        {"another user's link in a sticky folder that all may write", 01777, 0, kNobody, false,
         false},
        {"the same through the saver's own link", 01777, 0, kNobody, true, false},
        {"the saver's own link there", 01777, 0, 0, false, true},
        {"the folder owner's link there", 01777, kNobody, kNobody, false, true},
        {"another user's link in a folder that is not sticky", 0777, 0, kNobody, false, true},
        {"another user's link in a sticky folder that only its owner may write", 01755, 0, kNobody,
         false, true},
    };
    const fs::path shared = dir_ / "shared";
    const fs::path planted = shared / "q.pdf";
    const fs::path real = dir_ / "real" / "file.pdf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(shared);
        fs::create_directories(real.parent_path());
        WriteFile(real, "old");
        ASSERT_EQ(chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(chmod(shared.c_str(), c.folderMode), 0);
        fs::create_symlink(real, planted);
        ASSERT_EQ(lchown(planted.c_str(), c.linkOwner, c.linkOwner), 0);
        fs::path saved = planted;
        if (c.throughOwnLink) {
            saved = dir_ / "mine.pdf";
            fs::create_symlink(planted, saved);
        }

        const auto error = ReplaceFileContents(saved.string(), "new");
        if (c.followed) {
            ASSERT_FALSE(error.has_value()) << error->message;
            EXPECT_EQ(ReadFile(real), "new");
        } else {
            ASSERT_TRUE(error.has_value());
            const std::string which = c.throughOwnLink ? " «" + planted.string() + "»" : "";
            EXPECT_EQ(error->message,
                      Expected(saved, "символическая ссылка" + which +
                                          " в общей папке принадлежит другому пользователю; "
                                          "сохранение по ней запрещено"));
            EXPECT_EQ(ReadFile(real), "old");
        }
        EXPECT_TRUE(fs::is_symlink(planted));
        EXPECT_EQ(Entries(shared), std::set<std::string>{"q.pdf"});
        EXPECT_EQ(Entries(real.parent_path()), std::set<std::string>{"file.pdf"});
    }
}

}  // namespace
}  // namespace vvgron
