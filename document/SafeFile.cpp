#include "SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "SystemReason.h"

namespace vvgron {
namespace {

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

// The file that a save replaces: the target of a symbolic link rather than the link.
std::string ResolvedTarget(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

}  // namespace

std::optional<Error> ReplaceFileContents(const std::string& path, std::string_view bytes) {
    if (path.empty() || path.back() == '/')
        return SystemError(path, EISDIR);
    const std::string target = ResolvedTarget(path);

    mode_t mode = 0666 & ~CurrentUmask();
    struct stat existing {};
    if (stat(target.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return SystemError(path, EISDIR);
        if (!S_ISREG(existing.st_mode))
            return WriteError(path, "это не обычный файл");
        mode = existing.st_mode & 07777;
    }

    const std::string folder = FolderOf(target);
    const std::size_t slash = target.find_last_of('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // Shortened so that the temporary name stays within NAME_MAX whatever the target's length.
    std::string temp = folder + "/." + name.substr(0, 200) + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return SystemError(path, errno);

    const auto fail = [&](int error) {
        unlink(temp.c_str());
        return SystemError(path, error);
    };
    if (fchmod(fd, mode) != 0 || !WriteAll(fd, bytes) || fsync(fd) != 0) {
        const int error = errno;
        close(fd);
        return fail(error);
    }
    if (close(fd) != 0)
        return fail(errno);
    if (rename(temp.c_str(), target.c_str()) != 0)
        return fail(errno);

    // Makes the rename itself durable; a file system that cannot sync folders has done its part.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return SystemError(path, errno);
    const bool synced = fsync(dir) == 0 || errno == EINVAL || errno == ENOTSUP;
    const int error = errno;
    close(dir);
    if (!synced)
        return SystemError(path, error);
    return std::nullopt;
}

}  // namespace vvgron
