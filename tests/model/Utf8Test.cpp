// The text helpers' counts.
#include "model/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace vvgron {
namespace {

// UTF-16 code units as the window's fields count them: a character beyond the basic plane
// takes a surrogate pair.
TEST(Utf16Length, CountsAsQtCountsAField) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t units;
    };
    const Case cases[] = {
        {"empty", "", 0},
        {"ASCII", "ABC 12", 6},
        {"two-byte Cyrillic", "Ёлка", 4},
        {"three-byte characters", "漢字€", 3},
        {"an emoji takes a surrogate pair", "😀", 2},
        {"the last code point", "\U0010FFFF", 2},
        {"mixed", "a😀б𝄞", 6},
        {"a truncated sequence, one unit a byte", "a\xF0\x9F\x98", 4},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf16Length(c.text), c.units) << c.name;
}

}  // namespace
}  // namespace vvgron
