#include "system/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string_view>

#include "answers/SavedQuestionnaire.h"
#include "system/SystemReason.h"

namespace vvgron {

namespace {

struct FileKind {
    mode_t type;  // the S_IFMT bits of st_mode
    std::string_view reason;
};

// What a path may name but is not read: reading it could wait for a writer or never end.
constexpr FileKind kUnreadKinds[] = {
    {S_IFIFO, "это именованный канал, а не обычный файл"},
    {S_IFCHR, "это устройство, а не обычный файл"},
    {S_IFBLK, "это устройство, а не обычный файл"},
    {S_IFSOCK, "это сокет, а не обычный файл"},
};

Error NotAFile(mode_t mode) {
    for (const FileKind& kind : kUnreadKinds) {
        if ((mode & S_IFMT) == kind.type)
            return Error{std::string(kind.reason)};
    }
    return Error{"это не обычный файл"};
}

Error TooLarge() {
    return Error{InputTooLargeText()};
}

// Reads `fd` to its end, but never more than kMaxInputBytes + 1 bytes. Room for
// `expectedSize` bytes is reserved at once; for an unknown size the limit, of which only the
// pages written to take memory.
Result<std::string> ReadToEnd(int fd, std::size_t expectedSize) {
    std::string bytes;
    bytes.reserve(std::min(expectedSize, kMaxInputBytes) + 1);
    char buffer[65536];
    for (;;) {
        const std::size_t wanted = std::min(sizeof buffer, kMaxInputBytes + 1 - bytes.size());
        const ssize_t n = read(fd, buffer, wanted);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Error{SystemReason(errno)};
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > kMaxInputBytes)
            return TooLarge();
    }
}

Result<std::string> ReadOpenFile(int fd, bool standardInput) {
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return Error{SystemReason(errno)};
    if (S_ISDIR(st.st_mode)) {
        return Error{
            "это папка, а открыть можно только файл: укажите опросный лист PDF или файл "
            "ответов в ней"};
    }
    if (!standardInput && !S_ISREG(st.st_mode))
        return NotAFile(st.st_mode);
    const bool regular = S_ISREG(st.st_mode);
    if (regular && static_cast<std::uintmax_t>(st.st_size) > kMaxInputBytes)
        return TooLarge();
    return ReadToEnd(fd, regular ? static_cast<std::size_t>(st.st_size) : kMaxInputBytes);
}

}  // namespace

Result<std::string> ReadWholeFile(const std::string& path) {
    if (path == "-")
        return ReadOpenFile(STDIN_FILENO, true);
    // Without O_NONBLOCK the open of a named pipe would wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int openError = errno;
        struct stat st {};
        // A socket cannot be opened at all; its path says what it is.
        if (openError == ENXIO && stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return NotAFile(st.st_mode);
        return Error{SystemReason(openError)};
    }
    Result<std::string> bytes = ReadOpenFile(fd, false);
    close(fd);
    return bytes;
}

}  // namespace vvgron
