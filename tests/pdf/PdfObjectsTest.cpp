// The typed object writers where they do more than name a key: the CMap's ranges and blocks,
// and the run form of /Differences.
#include "pdf/PdfObjects.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestSupport.h"

namespace vvgron::pdf {
namespace {

// The part of a CMap between its code space and its end.
std::string Mappings(const ToUnicodeCMap& cmap) {
    // The block headers and entries are compared as raw bytes, so the slice starts right after the
    // newline that closes the code space and stops just before "endcmap".
    const std::string bytes = cmap.Bytes();
    const std::string from = "endcodespacerange\n", to = "endcmap\n";
    const std::size_t start = bytes.find(from);
    const std::size_t end = bytes.find(to);
    // With either marker absent the whole CMap is returned under a prefix that matches no expected
    // text, so the comparison fails and prints what was written.
    if (start == std::string::npos || end == std::string::npos)
        return "malformed: " + bytes;
    return bytes.substr(start + from.size(), end - start - from.size());
}

// Builds one block as the CMap spells it: a count of 1 and kind "bfchar" give "1 beginbfchar", the
// lines, then "endbfchar". The count is passed in and not derived from the lines, so it must agree
// with them.
std::string Entries(int count, std::string_view kind, const std::string& lines) {
    return std::to_string(count) + " begin" + std::string(kind) + "\n" + lines + "end" +
           std::string(kind) + "\n";
}

TEST(ToUnicodeCMap, RangesSinglesAndBlocks) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, char32_t>> mappings;
        std::string expected;
    };
    // Codes run 0, 2, 4 up to 200 (C8), which still fits the one byte that Map takes. The step of
    // 2 keeps the entries from merging into ranges.
    std::vector<std::pair<int, char32_t>> spread;  // no two codes adjacent
    std::string spreadLines;
    for (int i = 0; i < 101; ++i) {
        spread.emplace_back(2 * i, U'\u0400' + 3 * i);
        char line[32];
        std::snprintf(line, sizeof line, "<%02X><%04X>\n", 2 * i, 0x400 + 3 * i);
        spreadLines += line;
    }
    // Each line has the same 11 bytes, since the codes need two hex digits and the characters, up
    // to 052C, need four. Offset 1100 therefore falls between the hundredth and the last entry.
    const std::size_t hundredth = 100 * std::string("<00><0000>\n").size();
    // Ranges are expected in a block ahead of the single characters. Codes 24 and 25 are
    // neighbours, but 0418 and 042B are not, so both stay single.
    const Case cases[] = {
        {"consecutive characters become one range",
         {{0x41, U'A'}, {0x42, U'B'}, {0x43, U'C'}},
         Entries(1, "bfrange", "<41><43><0041>\n")},
        {"a gap in the codes or the characters ends a range",
         {{0x21, U'Ж'}, {0x22, U'З'}, {0x24, U'И'}, {0x25, U'Ы'}},
         Entries(1, "bfrange", "<21><22><0416>\n") +
             Entries(2, "bfchar", "<24><0418>\n<25><042B>\n")},
        {"a range stops before its destination's last byte passes FF",
         {{0x30, U'\u04FE'}, {0x31, U'\u04FF'}, {0x32, U'\u0500'}},
         Entries(1, "bfrange", "<30><31><04FE>\n") + Entries(1, "bfchar", "<32><0500>\n")},
        {"characters beyond the BMP as surrogate pairs, never in a range",
         {{0x21, U'\U0001F600'}, {0x22, U'\U0001F601'}},
         Entries(2, "bfchar", "<21><D83DDE00>\n<22><D83DDE01>\n")},
        {"more than 100 entries take a second block", spread,
         Entries(100, "bfchar", spreadLines.substr(0, hundredth)) +
             Entries(1, "bfchar", spreadLines.substr(hundredth))},
    };
    for (const Case& c : cases) {
        // A fresh map for each case keeps earlier mappings out of the comparison.
        ToUnicodeCMap cmap;
        for (const auto& [code, character] : c.mappings)
            cmap.Map(static_cast<std::uint8_t>(code), character);
        EXPECT_EQ(Mappings(cmap), c.expected) << c.what;
    }
}

TEST(Differences, RestatesACodeOnlyAfterAGap) {
    PdfWriter writer(testing_support::StreamCompressor());
    const std::string header = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    const Ref ref = writer.AllocateRef();
    {
        // No call closes the array or the dictionary. The inner scope ends the encoding's life
        // before Finish, and the closing brackets are expected in the output all the same.
        Encoding encoding(writer.IndirectObject(ref));
        // Codes print in decimal: 0x80 gives 128, 0x81 follows on without a number, and 0xC0 has
        // to restate itself as 192.
        encoding.BaseEncoding(BaseEncoding::WinAnsi)
            .StartDifferences()
            .Code(0x80, "afii10051")
            .Code(0x81, "afii10052")
            .Code(0xC0, "afii10017");
    }
    const auto file = writer.Finish(ref, ref, std::array<std::uint8_t, 16>{});
    ASSERT_TRUE(file.ok());
    const std::string expected =
        "1 0 obj\n<</Type/Encoding/BaseEncoding/WinAnsiEncoding"
        "/Differences[128/afii10051/afii10052 192/afii10017]>>\nendobj\n";
    // Only the length of the header counts here: the first object is expected straight after its
    // 15 bytes.
    EXPECT_EQ(file.value().substr(header.size(), expected.size()), expected);
}

}  // namespace
}  // namespace vvgron::pdf
