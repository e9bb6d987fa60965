// The binding's guard as the module runs it: compiled with WebAssembly exceptions, a failed
// allocation and any other throw become the failure's message instead of ending the page's script.
#include "web/binding/Guarded.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace vvgron::web {
namespace {

std::string AsMessage(std::string message) {
    return message;
}

TEST(GuardedTest, AnswersEachThrowWithItsMessage) {
    struct Case {
        const char* name;
        std::string (*body)();
        std::string_view expected;
    };
    const Case cases[] = {
        {"returns", [] { return std::string("готово"); }, "готово"},
        // More than the module's memory may ever grow to: the allocation itself fails.
        {"allocation beyond memory",
         [] {
             const std::size_t beyond = std::size_t{3} << 30;
             return std::string(beyond, 'x').substr(0, 1);
         },
         kOutOfMemoryText},
        {"bad_alloc thrown", []() -> std::string { throw std::bad_alloc(); }, kOutOfMemoryText},
        {"logic error", []() -> std::string { throw std::logic_error("x"); }, kInternalErrorText},
        {"not an exception", []() -> std::string { throw 42; }, kInternalErrorText},
    };
    for (const Case& c : cases) EXPECT_EQ(Guarded(c.body, AsMessage), c.expected) << c.name;
}

}  // namespace
}  // namespace vvgron::web
