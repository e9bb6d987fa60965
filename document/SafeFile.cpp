#include "SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <utility>

#include "SystemReason.h"

namespace vvgron {
namespace {

// As many links as the kernel follows in one path before it gives up with ELOOP.
constexpr int kMaxLinkHops = 40;

// Folders held open for a later sync; one more syncs the oldest at once, so that a batch
// whose links lead everywhere does not run out of descriptors.
constexpr std::size_t kMaxPendingFolders = 16;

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

// Whether `folder` is one that every user may write and only a file's owner may rename in,
// such as /tmp: there the kernel's rule for shared folders (fs.protected_symlinks) follows a
// link only when it belongs to the folder's owner or to the user who follows it.
bool IsSharedFolder(const struct stat& folder) {
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

Error ForeignLinkError(const std::string& path, const std::string& link) {
    const std::string which = link == path ? "" : " «" + link + "»";
    return WriteError(path, "символическая ссылка" + which +
                                " в общей папке принадлежит другому пользователю; сохранение по "
                                "ней запрещено");
}

// The file that a save writes: symbolic links followed as an editor follows them, so that a
// link stays a link and a dangling one gets the file it names. Fails with ELOOP for a loop,
// and for a link that another user planted in a shared folder.
Result<std::string> FollowLinks(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        struct stat folder {};
        if (stat(FolderOf(current).c_str(), &folder) != 0)
            return SystemError(path, errno);
        if (IsSharedFolder(folder) && st.st_uid != folder.st_uid && st.st_uid != geteuid())
            return ForeignLinkError(path, current);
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
    int release() { return std::exchange(fd_, -1); }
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

// Syncs a folder's entries to disk; a file system that cannot sync folders has done its part.
// False with errno set otherwise.
bool FolderSynced(int fd) {
    return fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
}

bool NoTemporaryFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR;  // EISDIR: a kernel older than O_TMPFILE
}

}  // namespace

std::optional<Error> ReplaceFileContents(const std::string& path, std::string_view bytes,
                                         PendingFolderSyncs* pending) {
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

    // A new file gets its mode as any new file does, from the umask or the folder's default
    // ACL; a replaced one keeps its own.
    mode_t mode = 0666;
    bool keepsMode = false;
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
        keepsMode = true;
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
    if ((keepsMode && fchmod(file.get(), mode) != 0) || !WriteAll(file.get(), bytes) ||
        fsync(file.get()) != 0)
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

    if (!folderSyncs)
        return std::nullopt;
    if (pending) {
        pending->Add(folder.release(), FolderOf(target.value()));
        return std::nullopt;
    }
    // Makes the rename itself durable; a file system that cannot sync folders has done its part.
    if (!FolderSynced(folder.get())) {
        return Error{"Файл «" + path +
                     "» заменён новым, но система не подтвердила, что замена сохранена на диске: " +
                     SystemReason(errno)};
    }
    return std::nullopt;
}

PendingFolderSyncs::~PendingFolderSyncs() {
    for (const Folder& folder : folders_) {
        fsync(folder.fd);
        close(folder.fd);
    }
}

void PendingFolderSyncs::Add(int fd, const std::string& path) {
    struct stat st {};
    if (fstat(fd, &st) == 0) {
        for (const Folder& folder : folders_) {
            if (folder.device == st.st_dev && folder.inode == st.st_ino) {
                close(fd);
                return;
            }
        }
    }
    if (folders_.size() == kMaxPendingFolders) {
        Sync(folders_.front());
        folders_.erase(folders_.begin());
    }
    folders_.push_back(Folder{st.st_dev, st.st_ino, fd, path});
}

void PendingFolderSyncs::Sync(const Folder& folder) {
    if (!FolderSynced(folder.fd)) {
        Error failure{"Файлы в папке «" + folder.path +
                      "» заменены новыми, но система не подтвердила, что замены сохранены на "
                      "диске: " +
                      SystemReason(errno)};
        // A folder synced early and again later says it once.
        if (std::none_of(failures_.begin(), failures_.end(),
                         [&](const Error& e) { return e.message == failure.message; }))
            failures_.push_back(std::move(failure));
    }
    close(folder.fd);
}

std::vector<Error> PendingFolderSyncs::SyncAll() {
    for (const Folder& folder : folders_) Sync(folder);
    folders_.clear();
    return std::exchange(failures_, {});
}

}  // namespace vvgron
