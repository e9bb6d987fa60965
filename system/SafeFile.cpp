#include "system/SafeFile.h"

#include <acl/libacl.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <random>
#include <utility>

#include "system/SystemReason.h"

namespace vvgron {
namespace {

// As many links as the kernel follows in one path before it gives up with ELOOP.
constexpr int kMaxLinkHops = 40;

// Folders held open for a later sync; one more syncs the oldest at once, so that a batch
// whose links lead everywhere does not run out of descriptors.
constexpr std::size_t kMaxPendingFolders = 16;

// The new file's name while it is written: "." NAME kTemporaryMarker PID "-" RANDOM, so that
// a later save of NAME knows a temporary that a killed save left and whose writer it was.
constexpr std::string_view kTemporaryMarker = ".vvgron-save-";
constexpr std::string_view kRandomLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLength = 6;
// Longer names are cut there and get a hash of the whole name, to stay within NAME_MAX.
constexpr std::size_t kMaxNameInTemporary = 200;
// Fresh names tried when one is taken, as by a leftover of an earlier process of this number.
constexpr int kNameAttempts = 100;

// A replacing file is made for its owner alone and gets the replaced file's access once it
// is complete, so that it is never more open than the file it replaces.
constexpr mode_t kReplacingFileMode = 0600;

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
        if (target.front() == '/') {
            current = std::move(target);
        } else {
            current = FolderOf(current);
            current += '/';
            current += target;
        }
    }
    return SystemError(path, ELOOP);
}

// A descriptor of an open file or folder, closed when it goes out of scope.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;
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
    int fd_ = -1;
};

constexpr std::uint32_t Fnv1a(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

// What every temporary of a save of `name` starts with: the name, cut at a character's start
// and marked with its hash when it is too long, and the marker.
std::string TemporaryStem(const std::string& name) {
    if (name.size() <= kMaxNameInTemporary)
        return "." + name + std::string(kTemporaryMarker);
    std::size_t cut = kMaxNameInTemporary;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    char hash[9];
    std::snprintf(hash, sizeof hash, "%08x", Fnv1a(name));
    return "." + name.substr(0, cut) + "~" + hash + std::string(kTemporaryMarker);
}

// A name for the new file beside the target, unused at the moment of the call.
std::string TemporaryName(const std::string& stem) {
    // One generator a thread: saves in a batch's threads name their temporaries at once.
    thread_local std::minstd_rand random(std::random_device{}());
    std::string temp = stem + std::to_string(getpid()) + "-";
    for (std::size_t i = 0; i < kRandomLength; ++i)
        temp += kRandomLetters[random() % kRandomLetters.size()];
    return temp;
}

// The process that wrote the temporary `entry` of a save whose temporaries start with `stem`;
// nullopt for any other name.
std::optional<pid_t> WriterOf(std::string_view entry, std::string_view stem) {
    if (!entry.starts_with(stem))
        return std::nullopt;
    entry.remove_prefix(stem.size());
    const std::size_t dash = entry.find('-');
    if (dash == std::string_view::npos || entry.size() - dash - 1 != kRandomLength ||
        entry.find_first_not_of(kRandomLetters, dash + 1) != std::string_view::npos)
        return std::nullopt;
    pid_t writer = 0;
    const auto [end, error] = std::from_chars(entry.data(), entry.data() + dash, writer);
    // Zero and negative numbers name process groups for kill(), never one process.
    if (error != std::errc{} || end != entry.data() + dash || writer <= 0)
        return std::nullopt;
    return writer;
}

// Whether `entry` is named as a temporary of a save of some file.
bool IsTemporaryName(std::string_view entry) {
    const std::size_t marker = entry.rfind(kTemporaryMarker);
    return entry.starts_with('.') && marker != std::string_view::npos &&
           WriterOf(entry, entry.substr(0, marker + kTemporaryMarker.size())).has_value();
}

// The entries of `folder` named as temporaries of saves; none for a folder that may be
// written but not listed.
std::vector<std::string> ListTemporaries(int folder) {
    std::vector<std::string> names;
    Descriptor listing(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* entries = listing ? fdopendir(listing.get()) : nullptr;
    if (entries == nullptr)
        return names;
    listing.release();
    while (const dirent* entry = readdir(entries)) {
        if (IsTemporaryName(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    closedir(entries);
    return names;
}

// Removes from `folder` and from `temporaries` those that saves of this file left when they
// were killed between naming and renaming them: regular files starting with `stem`, of this
// user or of `owner` (whom a save as root gives them), whose writer is no running process. A
// temporary that cannot be removed now stays for a later save; the save itself reports its
// own failures.
void RemoveLeftovers(int folder, std::vector<std::string>& temporaries, const std::string& stem,
                     uid_t owner) {
    std::erase_if(temporaries, [&](const std::string& name) {
        const std::optional<pid_t> writer = WriterOf(name, stem);
        struct stat st {};
        if (!writer || fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
            (st.st_uid != geteuid() && st.st_uid != owner))
            return false;
        // EPERM: a running process of another user, such as a second window saving as well.
        return kill(*writer, 0) != 0 && errno == ESRCH && unlinkat(folder, name.c_str(), 0) == 0;
    });
}

// Creates the file under a fresh temporary name in `folder`, for a file system without
// O_TMPFILE. On success `temp` holds the name.
int CreateNamedTemporary(int folder, const std::string& stem, mode_t mode, std::string& temp) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temp = TemporaryName(stem);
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

// The kernel lets no unprivileged process give a file away to another user or to a group it
// is not in (EPERM), nor name an id that the user namespace does not map (EINVAL).
bool OwnerCannotBeSet(int error) {
    return error == EPERM || error == EINVAL;
}

// Gives `file` the owner and group of `earlier` as far as this process may set them: both as
// root, the group alone as the owner who is in that group. False with errno set when the
// system fails otherwise.
bool TakeOwner(int file, const struct stat& earlier, struct stat& now) {
    if (fstat(file, &now) != 0)
        return false;
    if (now.st_uid == earlier.st_uid && now.st_gid == earlier.st_gid)
        return true;
    if (fchown(file, earlier.st_uid, earlier.st_gid) != 0) {
        if (!OwnerCannotBeSet(errno))
            return false;
        if (now.st_gid != earlier.st_gid &&
            fchown(file, static_cast<uid_t>(-1), earlier.st_gid) != 0 && !OwnerCannotBeSet(errno))
            return false;
    }
    return fstat(file, &now) == 0;
}

// An ACL, freed when it goes out of scope.
class Acl {
public:
    explicit Acl(acl_t acl) : acl_(acl) {}
    Acl(const Acl&) = delete;
    Acl& operator=(const Acl&) = delete;
    ~Acl() {
        if (acl_ != nullptr)
            acl_free(acl_);
    }
    acl_t get() const { return acl_; }

private:
    acl_t acl_;
};

// Narrows the owning group's entry of `acl`, for a file whose group had to become `group`, to
// what the members of `group` had before: the others' permissions and those of a named entry
// for `group`. False with errno set on failure.
bool NarrowOwningGroup(acl_t acl, gid_t group) {
    acl_entry_t owningGroup = nullptr;
    acl_permset_t others = nullptr, named = nullptr;
    acl_entry_t entry = nullptr;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1;
         which = ACL_NEXT_ENTRY) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        if (acl_get_tag_type(entry, &tag) != 0)
            return false;
        if (tag == ACL_GROUP_OBJ) {
            owningGroup = entry;
        } else if (tag == ACL_OTHER) {
            acl_get_permset(entry, &others);
        } else if (tag == ACL_GROUP) {
            void* id = acl_get_qualifier(entry);
            if (id == nullptr)
                return false;
            if (*static_cast<gid_t*>(id) == group)
                acl_get_permset(entry, &named);
            acl_free(id);
        }
    }
    acl_permset_t permissions = nullptr;
    if (owningGroup == nullptr || others == nullptr ||
        acl_get_permset(owningGroup, &permissions) != 0) {
        errno = EINVAL;
        return false;
    }
    for (const acl_perm_t permission : {ACL_READ, ACL_WRITE, ACL_EXECUTE}) {
        if (acl_get_perm(others, permission) != 1 ||
            (named != nullptr && acl_get_perm(named, permission) != 1))
            acl_delete_perm(permissions, permission);
    }
    return acl_set_permset(owningGroup, permissions) == 0;
}

// `mode` with the group class cut to what the others may, for a file whose group had to
// change: the new group's members gain nothing.
mode_t NarrowGroupBits(mode_t mode) {
    return (mode & ~S_IRWXG) | (mode & S_IRWXG & ((mode & S_IRWXO) << 3));
}

// Gives the new file `file` what the replaced `earlier` (open as `earlierFile`) had: owner and
// group where this process may set them, the permission bits and the ACL. The special bits go
// only with the owner (set-user-ID) or owner and group (set-group-ID) they were meant for, and
// a group that had to change gets no more than the others. False with errno set on failure.
bool TakeAccess(int file, int earlierFile, const struct stat& earlier) {
    struct stat now {};
    if (!TakeOwner(file, earlier, now))
        return false;
    const bool ownerKept = now.st_uid == earlier.st_uid;
    const bool groupKept = now.st_gid == earlier.st_gid;
    mode_t permissions =
        groupKept ? earlier.st_mode & 0777 : NarrowGroupBits(earlier.st_mode & 0777);

    const Acl acl(acl_get_fd(earlierFile));
    bool aclSet = false;
    if (acl.get() != nullptr) {
        if (!groupKept && !NarrowOwningGroup(acl.get(), now.st_gid))
            return false;
        aclSet = acl_set_fd(file, acl.get()) == 0;
        // Without ACLs on this file system an ACL that only restates the mode is the mode.
        if (!aclSet && (errno != ENOTSUP || acl_equiv_mode(acl.get(), nullptr) != 0))
            return false;
    } else if (errno != ENOTSUP) {
        return false;
    }
    // With an extended ACL the group bits are its mask, as the ACL has just set them.
    if (aclSet) {
        if (fstat(file, &now) != 0)
            return false;
        permissions = now.st_mode & 0777;
    }
    mode_t special = earlier.st_mode & S_ISVTX;
    if (ownerKept)
        special |= earlier.st_mode & S_ISUID;
    if (ownerKept && groupKept)
        special |= earlier.st_mode & S_ISGID;
    return fchmod(file, permissions | special) == 0;
}

// Where a save lands: the folder and the name in it of the file that the path leads to.
struct SaveTarget {
    std::string folder;
    std::string name;
};

// The file that a save of `path` writes, links followed; a path that names a folder is refused.
Result<SaveTarget> TargetOf(const std::string& path) {
    if (path.empty() || path.back() == '/')
        return SystemError(path, EISDIR);
    const auto target = FollowLinks(path);
    if (!target)
        return target.error();
    SaveTarget where{FolderOf(target.value()), NameOf(target.value())};
    if (where.name.empty())
        return SystemError(path, EISDIR);  // a link to "folder/"
    return where;
}

// The target's folder, open so that the new file is made and renamed relative to it: only the
// folder's path must stay within PATH_MAX, not a temporary name longer than the target's.
struct TargetFolder {
    Descriptor fd;
    bool syncs = true;  // false where the folder may be written but not listed
};

Result<TargetFolder> OpenTargetFolder(const std::string& folder, const std::string& path) {
    Descriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd)
        return TargetFolder{std::move(fd), true};
    if (errno != EACCES)
        return SystemError(path, errno);
    // A folder that may be written but not listed: nothing to sync the rename with.
    fd.Reset(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        return SystemError(path, errno);
    return TargetFolder{std::move(fd), false};
}

// The file that a save replaces, open for its ACL, and its status; no descriptor where the
// target does not exist yet.
struct ReplacedFile {
    Descriptor fd;
    struct stat status {};

    bool Exists() const { return static_cast<bool>(fd); }
};

// Opens the file `name` in `folder` that the save replaces, if there is one. Refuses a folder,
// anything else that is no regular file, and a file that the user may not write.
Result<ReplacedFile> OpenReplacedFile(int folder, const std::string& name,
                                      const std::string& path) {
    ReplacedFile earlier;
    if (fstatat(folder, name.c_str(), &earlier.status, 0) != 0) {
        if (errno == ENOENT)
            return ReplacedFile{};
        return SystemError(path, errno);
    }
    if (S_ISDIR(earlier.status.st_mode))
        return SystemError(path, EISDIR);
    if (!S_ISREG(earlier.status.st_mode))
        return WriteError(path, "это не обычный файл");
    // Replacing needs only the folder's permission; writing over the file needs the file's,
    // and that is what the user asked for.
    if (faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0)
        return SystemError(path, errno);
    // A file that may be written but not read is opened for writing, and never written.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    earlier.fd.Reset(openat(folder, name.c_str(), O_RDONLY | kFlags));
    if (!earlier.fd && errno == EACCES)
        earlier.fd.Reset(openat(folder, name.c_str(), O_WRONLY | kFlags));
    if (!earlier.fd || fstat(earlier.fd.get(), &earlier.status) != 0)
        return SystemError(path, errno);
    if (!S_ISREG(earlier.status.st_mode))
        return WriteError(path, "это не обычный файл");
    return earlier;
}

// The new contents on their way to the target's name: an unnamed file, so that a save killed
// half way leaves nothing behind, or where the file system has none a file under a temporary
// name from the start. The temporary name is removed unless the file has been renamed.
class NewFile {
public:
    explicit NewFile(int folder) : folder_(folder) {}
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile() {
        fd_.Reset();
        if (!temp_.empty())
            unlinkat(folder_, temp_.c_str(), 0);
    }

    int get() const { return fd_.get(); }

    // Creates the file with `mode`, for a save whose temporaries start with `stem`. False with
    // errno set on failure.
    bool Create(const std::string& stem, mode_t mode) {
        fd_.Reset(openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (fd_)
            return true;
        if (!NoTemporaryFiles(errno))
            return false;
        std::string temp;
        fd_.Reset(CreateNamedTemporary(folder_, stem, mode, temp));
        if (!fd_)
            return false;
        temp_ = std::move(temp);
        return true;
    }

    // Gives an unnamed file a fresh temporary name; one named from the start keeps its name.
    // False with errno set on failure.
    bool Name(const std::string& stem) {
        for (int attempt = 0; temp_.empty(); ++attempt) {
            std::string linked = TemporaryName(stem);
            if (LinkUnnamed(fd_.get(), folder_, linked))
                temp_ = std::move(linked);
            else if (errno != EEXIST || attempt + 1 == kNameAttempts)
                return false;
        }
        return true;
    }

    // Closes the named file and renames it over `name`. False with errno set on failure.
    bool RenameOver(const std::string& name) {
        if (!fd_.Reset() || renameat(folder_, temp_.c_str(), folder_, name.c_str()) != 0)
            return false;
        temp_.clear();
        return true;
    }

private:
    int folder_;
    Descriptor fd_;
    std::string temp_;  // the file's name in the folder; empty while it has none
};

// Writes `bytes` into a new file beside `name` in `folder`, named as a temporary starting with
// `stem`; gives it the access of `earlier` where that exists, syncs it to disk and renames it
// over `name`, closing `earlier` before. On failure `name` is untouched and nothing of the new
// file is left.
std::optional<Error> WriteAndRename(int folder, const std::string& name, const std::string& stem,
                                    std::string_view bytes, ReplacedFile& earlier,
                                    const std::string& path) {
    // A new file gets its mode as any new file does, from the umask or the folder's default
    // ACL; a replacing one takes the replaced file's access when it is complete.
    const bool replaces = earlier.Exists();
    NewFile file(folder);
    if (!file.Create(stem, replaces ? kReplacingFileMode : 0666))
        return SystemError(path, errno);
    if (!WriteAll(file.get(), bytes) ||
        (replaces && !TakeAccess(file.get(), earlier.fd.get(), earlier.status)) ||
        fsync(file.get()) != 0)
        return SystemError(path, errno);
    earlier.fd.Reset();
    if (!file.Name(stem) || !file.RenameOver(name))
        return SystemError(path, errno);
    return std::nullopt;
}

}  // namespace

std::optional<Error> ReplaceFileContents(const std::string& path, std::string_view bytes,
                                         PendingFolderSyncs* pending) {
    const Result<SaveTarget> target = TargetOf(path);
    if (!target)
        return target.error();
    const SaveTarget& where = target.value();
    Result<TargetFolder> opened = OpenTargetFolder(where.folder, path);
    if (!opened)
        return opened.error();
    TargetFolder& folder = opened.value();
    Result<ReplacedFile> earlier = OpenReplacedFile(folder.fd.get(), where.name, path);
    if (!earlier)
        return earlier.error();

    const std::string stem = TemporaryStem(where.name);
    {
        std::vector<std::string> listed;
        std::unique_lock<std::mutex> held;
        std::vector<std::string>& temporaries = pending
                                                    ? pending->TemporariesIn(folder.fd.get(), held)
                                                    : (listed = ListTemporaries(folder.fd.get()));
        const uid_t owner = earlier.value().Exists() ? earlier.value().status.st_uid : geteuid();
        RemoveLeftovers(folder.fd.get(), temporaries, stem, owner);
    }

    if (auto failure =
            WriteAndRename(folder.fd.get(), where.name, stem, bytes, earlier.value(), path))
        return failure;

    if (!folder.syncs)
        return std::nullopt;
    if (pending) {
        pending->Add(folder.fd.release(), where.folder);
        return std::nullopt;
    }
    // Makes the rename itself durable; a file system that cannot sync folders has done its part.
    if (!FolderSynced(folder.fd.get())) {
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
    const std::lock_guard lock(mutex_);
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

std::vector<std::string>& PendingFolderSyncs::TemporariesIn(int fd,
                                                            std::unique_lock<std::mutex>& held) {
    held = std::unique_lock(mutex_);
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return unlisted_ = ListTemporaries(fd);
    const auto [place, listedNow] = temporaries_.try_emplace({st.st_dev, st.st_ino});
    if (listedNow)
        place->second = ListTemporaries(fd);
    return place->second;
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
    const std::lock_guard lock(mutex_);
    for (const Folder& folder : folders_) Sync(folder);
    folders_.clear();
    return std::exchange(failures_, {});
}

}  // namespace vvgron
