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

// What a message shows of a text: whatever a screen shows as nothing or as an ordinary blank
// is written out; the rest stays as it is.
TEST(WithInvisiblesShown, WritesOutWhatAScreenDoesNotShow) {
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"ordinary text", "2000 А, Ёлка 😀 \\ /", "2000 А, Ёлка 😀 \\ /"},
        {"blanks that lead and trail", "  2000 А ", "⎵⎵2000 А⎵"},
        {"only blanks", "   ", "⎵⎵⎵"},
        {"blanks inside stay", "a  b", "a  b"},
        {"a no-break space", "2000\u00A0А", "2000\\u00a0А"},
        {"a tab and a line break", "a\tb\n", "a\\x09b\\x0a"},
        {"DEL and a C1 control", "a\x7F\u0085", "a\\x7f\\u0085"},
        {"a blank inside a tab's run stays", " \t ", "⎵\\x09⎵"},
        {"format characters", "\uFEFFa\u200Bb\u00AD\u202E", "\\ufeffa\\u200bb\\u00ad\\u202e"},
        {"other spaces", "\u2009\u202F\u3000\u2028", "\\u2009\\u202f\\u3000\\u2028"},
        {"a format character beyond U+FFFF", "a\U000E0041", "a\\U000e0041"},
        {"the edges of the ranges stay", "\u00A1\u2010\u2065\uFFFC", "\u00A1\u2010\u2065\uFFFC"},
        {"a byte that is not UTF-8 stays", "a\xFF", "a\xFF"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithInvisiblesShown(c.text), c.shown) << c.name;
    EXPECT_EQ(Quoted("2000 А "), "«2000 А⎵»");
    // A key of a hostile file may be megabytes long; the message quotes its beginning.
    std::string longest;
    for (std::size_t i = 0; i < kQuotedCharacters; ++i) longest += "ж";
    EXPECT_EQ(Quoted(longest), "«" + longest + "»");
    EXPECT_EQ(Quoted(longest + "ж"), "«" + longest + "…»");
}

}  // namespace
}  // namespace vvgron
