/*
 * Compares the font table with metrics loaded from the installed faces, in the regular and the
 * bold style. HasGlyph, DrawnAs and Advance must agree for each code point, and then the fields of
 * the face descriptor one by one. `loaded` has to outlive the `system` reference, which points at
 * the metrics it holds.
 */
#include "web/fonts/FontTable.h"

#include <gtest/gtest.h>

#include <string_view>

#include "system/SystemFonts.h"

namespace vvgron {
namespace {

constexpr std::string_view kFamily = "Liberation Sans";
constexpr std::string_view kUsableFamilies[] = {kFamily};

// The browser edition breaks lines as the desktop only while its table answers, for every
// character a user can type, as the desktop's FreeType loader does over the system's faces.
TEST(FontTable, AnswersAsTheSystemFacesForEveryCharacter) {
    const auto loaded = LoadFontMetrics(kFamily, kUsableFamilies);
    ASSERT_TRUE(loaded) << loaded.error().message;
    const FontMetrics& system = *loaded.value();
    const FontMetrics& table = *font_table::ArialTableMetrics();
    for (const FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
        SCOPED_TRACE(style == FontStyle::Bold ? "bold" : "regular");
        int differences = 0;
        // The count is part of the loop condition, so a stale table gives at most ten failures a
        // style instead of up to 1,114,112, and the descriptor checks below still run.
        for (char32_t c = 0; c <= 0x10FFFF && differences < 10; ++c) {
            if (table.HasGlyph(style, c) != system.HasGlyph(style, c) ||
                table.DrawnAs(style, c) != system.DrawnAs(style, c) ||
                table.Advance(style, c) != system.Advance(style, c)) {
                ++differences;
                ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c)
                              << ": regenerate web/fonts/FontTableData.cpp with vvgron-font-table";
            }
        }
        const FaceDescriptor a = table.Descriptor(style), b = system.Descriptor(style);
        EXPECT_EQ(a.ascent, b.ascent);
        EXPECT_EQ(a.descent, b.descent);
        EXPECT_EQ(a.capHeight, b.capHeight);
        EXPECT_EQ(a.bboxLeft, b.bboxLeft);
        EXPECT_EQ(a.bboxBottom, b.bboxBottom);
        EXPECT_EQ(a.bboxRight, b.bboxRight);
        EXPECT_EQ(a.bboxTop, b.bboxTop);
        EXPECT_EQ(a.italicAngle, b.italicAngle);
        EXPECT_EQ(a.stemV, b.stemV);
    }
}

}  // namespace
}  // namespace vvgron
