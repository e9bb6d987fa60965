// The renderer's escaping for a terminal at the edges of UTF-8 and of the control ranges.
#include "tools/OutputText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vvgron {
namespace {

// Gives short strings at the edges of the control ranges and of UTF-8 to TerminalText,
// TerminalLines and JsonText and compares the whole results. TerminalText escapes line feeds too,
// while TerminalLines keeps them.
TEST(OutputText, TerminalTextShowsEveryControlAndStrayByte) {
    struct Case {
        const char* name;
        std::string_view text;
        std::string_view shown;
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"letters, signs and emoji as they are", "Ёж № 3×240 мм² 😀 \\x", "Ёж № 3×240 мм² 😀 \\x"},
        {"C0 controls, line ends included", "a\tb\nc\rd\x1b[2J\x07",
         "a\\x09b\\x0ac\\x0dd\\x1b[2J\\x07"},
        {"NUL", "\0"sv, "\\x00"},
        {"DEL", "\x7f", "\\x7f"},
        {"C1 controls", "\u0080\u009b\u009f", "\\u0080\\u009b\\u009f"},
        {"the first character past C1", "\u00a0", "\u00a0"},
        {"a C1 byte on its own", "\x9b", "\\x9b"},
        {"a cut sequence before a letter", "\xd0z", "\\xd0z"},
        {"a sequence cut at the end", "\xe2\x82", "\\xe2\\x82"},
        {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(TerminalText(c.text), c.shown) << c.name;
    // The line feeds stay, but the carriage return before one is escaped like the other controls.
    EXPECT_EQ(TerminalLines("a\nb\x1b\r\n"), "a\nb\\x1b\\x0d\n");
}

TEST(OutputText, JsonTextEscapesC1AndDeleteAndShowsStrayBytes) {
    nlohmann::ordered_json value;
    value["text"] = "\x1b \u009b \x7f ё";
    value["k\xff"] = {"v\xfe", "\xc2"};
    EXPECT_EQ(JsonText(value, -1),
              R"({"text":"\u001b \u009b \u007f ё","k\\xff":["v\\xfe","\\xc2"]})");
}

}  // namespace
}  // namespace vvgron
