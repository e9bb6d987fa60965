/*
 * Completes the identifier before reading the clock, so a failure returns an error and no partly
 * filled stamp.
 */
#include "system/FileStamp.h"

#include <sys/random.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "system/SystemReason.h"

namespace vvgron {

Result<FileStamp> FreshFileStamp() {
    FileStamp stamp;
    std::size_t filled = 0;
    while (filled < stamp.id.size()) {
        // A call may deliver fewer bytes than asked: after 10 of 16, the next asks for 6 at offset
        // 10.
        const ssize_t n = getrandom(stamp.id.data() + filled, stamp.id.size() - filled, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            return Error{std::string("Не удалось получить случайный идентификатор файла PDF: ") +
                         SystemReason(errno)};
        }
        filled += static_cast<std::size_t>(n);
    }
    stamp.time = std::time(nullptr);
    return stamp;
}

}  // namespace vvgron
