#include "SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <random>

#include "SystemReason.h"

namespace vvgron {
namespace {

// As many links as the kernel follows in one path before it gives up with ELOOP.
constexpr int kMaxLinkHops = 40;

Error WriteError(const std::string& path, const std::string& reason) {
    return Error{"Не удалось записать файл «" + path + "»: " + reason};
}

Error SystemError(const std::string& path, int error) {
    return WriteError(path, SystemReason(error));
}

// The folder part of a path, "." for a bare file name.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The process's umask without setting it: the umask(2) round trip would briefly give any
// other thread's new files the wrong mode.
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        }
    }
    const mode_t mask = umask(0);  // no /proc: the round trip is all there is
    umask(mask);
    return mask;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The file that a save writes: symbolic links followed as an editor follows them, so that a
// link stays a link and a dangling one gets the file it names. Fails with ELOOP for a loop.
Result<std::string> FollowLinks(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096), '\0');
        const ssize_t n = readlink(current.c_str(), target.data(), target.size());
        if (n < 0)
            return SystemError(path, errno);
        target.resize(static_cast<std::size_t>(n));
        if (target.empty())
            return SystemError(path, ENOENT);
        current = target.front() == '/' ? target : FolderOf(current) + "/" + target;
    }
    return SystemError(path, ELOOP);
}

// A descriptor of an open file or folder, closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes the descriptor; false with errno set when the close reports an error.
    bool Reset(int fd = -1) {
        const bool closed = fd_ < 0 || close(fd_) == 0;
        fd_ = fd;
        return closed;
    }

private:
    int fd_;
};

// A name for the new file beside the target, unused at the moment of the call; shortened so
// that it stays within NAME_MAX whatever the target's length.
std::string TemporaryName(const std::string& name) {
    static std::minstd_rand random(std::random_device{}());
    std::string temp = "." + name.substr(0, 200) + ".";
    constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int i = 0; i < 6; ++i) temp += kLetters[random() % (sizeof kLetters - 1)];
    return temp;
}

// Creates the file under a fresh temporary name in `folder`, for a file system without
// O_TMPFILE. On success `temp` holds the name.
int CreateNamedTemporary(int folder, const std::string& name, mode_t mode, std::string& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = TemporaryName(name);
        const int fd = openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Gives the unnamed file `fd` the name `temp` in `folder`.
bool LinkUnnamed(int fd, int folder, const std::string& temp) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), folder, temp.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    const int error = errno;
    // Without /proc only a privileged process may link a descriptor directly.
    if (linkat(fd, "", folder, temp.c_str(), AT_EMPTY_PATH) == 0)
        return true;
    errno = error;
    return false;
}

bool NoTemporaryFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR;  // EISDIR: a kernel older than O_TMPFILE
}

}  // namespace

std::optional<Error> ReplaceFileContents(const std::string& path, std::string_view bytes) {
    if (path.empty() || path.back() == '/')
        return SystemError(path, EISDIR);
    const auto target = FollowLinks(path);
    if (!target)
        return target.error();
    const std::string name = NameOf(target.value());
    if (name.empty())
        return SystemError(path, EISDIR);  // a link to "folder/"

    // Relative to the folder's descriptor, so that only the folder's path must stay within
    // PATH_MAX, not a temporary name longer than the target's.
    Descriptor folder(open(FolderOf(target.value()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    bool folderSyncs = true;
    if (!folder && errno == EACCES) {
        // A folder that may be written but not listed: nothing to sync the rename with.
        folder.Reset(open(FolderOf(target.value()).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        folderSyncs = false;
    }
    if (!folder)
        return SystemError(path, errno);

    mode_t mode = 0666 & ~CurrentUmask();
    struct stat existing {};
    if (fstatat(folder.get(), name.c_str(), &existing, 0) == 0) {
        if (S_ISDIR(existing.st_mode))
            return SystemError(path, EISDIR);
        if (!S_ISREG(existing.st_mode))
            return WriteError(path, "это не обычный файл");
        // Replacing needs only the folder's permission; writing over the file needs the
        // file's, and that is what the user asked for.
        if (faccessat(folder.get(), name.c_str(), W_OK, AT_EACCESS) != 0)
            return SystemError(path, errno);
        mode = existing.st_mode & 07777;
    } else if (errno != ENOENT) {
        return SystemError(path, errno);
    }

    // The new contents go into an unnamed file, so that a save killed half way leaves nothing
    // behind; it gets a name only once it is complete and on disk.
    std::string temp;
    Descriptor file(openat(folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    const bool unnamed = static_cast<bool>(file);
    if (!unnamed) {
        if (!NoTemporaryFiles(errno))
            return SystemError(path, errno);
        file.Reset(CreateNamedTemporary(folder.get(), name, mode, temp));
        if (!file)
            return SystemError(path, errno);
    }
    const auto fail = [&](int error) {
        file.Reset();
        if (!temp.empty())
            unlinkat(folder.get(), temp.c_str(), 0);
        return SystemError(path, error);
    };
    if (fchmod(file.get(), mode) != 0 || !WriteAll(file.get(), bytes) || fsync(file.get()) != 0)
        return fail(errno);
    if (unnamed) {
        const std::string linked = TemporaryName(name);
        if (!LinkUnnamed(file.get(), folder.get(), linked))
            return fail(errno);
        temp = linked;
    }
    if (!file.Reset())
        return fail(errno);
    if (renameat(folder.get(), temp.c_str(), folder.get(), name.c_str()) != 0)
        return fail(errno);

    // Makes the rename itself durable; a file system that cannot sync folders has done its part.
    if (folderSyncs && fsync(folder.get()) != 0 && errno != EINVAL && errno != ENOTSUP) {
        return Error{"Файл «" + path +
                     "» заменён новым, но система не подтвердила, что замена сохранена на диске: " +
                     SystemReason(errno)};
    }
    return std::nullopt;
}

}  // namespace vvgron
