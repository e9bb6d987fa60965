// The reasons that messages give for a failed file operation: Russian whatever the system's
// language.
#include "system/SystemReason.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace vvgron {
namespace {

constexpr std::string_view kUnnamedReason = "системная ошибка ";

bool HasLatinLetters(const std::string& text) {
    return text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") !=
           std::string::npos;
}

// Every value the system knows, and any other, gives a Russian reason: the system's own text
// would follow the system's language.
TEST(SystemReason, NoReasonIsInTheSystemsLanguage) {
    for (int error = 1; error <= EHWPOISON; ++error) {
        SCOPED_TRACE(error);
        const std::string reason = SystemReason(error);
        EXPECT_FALSE(reason.empty());
        EXPECT_FALSE(HasLatinLetters(reason)) << reason;
    }
    EXPECT_EQ(SystemReason(4095), std::string(kUnnamedReason) + "4095");
}

// The failures that a save, an open or the making of a folder can meet are named in Russian,
// not only numbered.
TEST(SystemReason, TheFailuresOfFileOperationsAreNamedInRussian) {
    const int errors[] = {EEXIST,    ENOTEMPTY, EAGAIN, EINTR,       EOPNOTSUPP, ENXIO,
                          ETIMEDOUT, ENOTCONN,  ESTALE, EMLINK,      EILSEQ,     EACCES,
                          EROFS,     ENOSPC,    EDQUOT, ENAMETOOLONG};
    for (const int error : errors) {
        SCOPED_TRACE(error);
        const std::string reason = SystemReason(error);
        EXPECT_FALSE(reason.starts_with(kUnnamedReason) || HasLatinLetters(reason)) << reason;
    }
}

}  // namespace
}  // namespace vvgron
