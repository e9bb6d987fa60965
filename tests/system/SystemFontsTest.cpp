/*
 * Checks the font layer from both ends: the numbers read from real installed faces, and the path
 * by which those faces are found, refused, cached and kept. The metrics tests share
 * ArialMetrics(), stop if it gives null, and then query glyphs, widths and descriptors by style.
 * The refusal tests go through LoadFontMetrics and examine the error text. The cache test takes
 * one resolution as its baseline and compares later ones with it, while the last test wraps a
 * counting loader. Results depend on the fonts installed on the machine.
 */
#include "system/SystemFonts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "system/SaveQuestionnaire.h"
#include "tests/support/TestSupport.h"

namespace vvgron {
namespace {

using testing_support::ArialMetrics;

TEST(SystemFontsTest, AdvancesAreArialsWidths) {
    const auto metrics = ArialMetrics();
    ASSERT_NE(metrics, nullptr);
    struct Case {
        FontStyle style;
        char32_t c;
        double advance;  // 1/1000 em, Liberation Sans's widths, which are Arial's
    };
    const std::vector<Case> cases = {
        {FontStyle::Regular, U'W', 943.85}, {FontStyle::Regular, U' ', 277.83},
        {FontStyle::Regular, U'a', 556.15}, {FontStyle::Regular, U'1', 556.15},
        {FontStyle::Regular, U'Ж', 923.34}, {FontStyle::Regular, U'ё', 556.15},
        {FontStyle::Bold, U'W', 943.85},    {FontStyle::Bold, U'b', 610.84},
        {FontStyle::Bold, U'Ж', 903.81},    {FontStyle::Regular, U'—', 1000.00},
    };
    for (const Case& c : cases) {
        // Cast to int so that a failure prints the code point as a number, such as 1046 for Ж.
        SCOPED_TRACE(static_cast<int>(c.c));
        EXPECT_TRUE(metrics->HasGlyph(c.style, c.c));
        EXPECT_EQ(metrics->DrawnAs(c.style, c.c), c.c);
        // The tolerance is finer than one font unit: W is 1933 of 2048, or 943.848, which the
        // table rounds to 943.85, while a width one unit off would differ by about 0.49.
        EXPECT_NEAR(metrics->Advance(c.style, c.c), c.advance, 0.01);
    }
}

TEST(SystemFontsTest, MissingCharacterIsDrawnAsAVisibleReplacement) {
    const auto metrics = ArialMetrics();
    ASSERT_NE(metrics, nullptr);
    for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
        const char32_t missing = U'\U0001F600';  // no emoji in a text face
        EXPECT_FALSE(metrics->HasGlyph(style, missing));
        const char32_t drawn = metrics->DrawnAs(style, missing);
        // Either replacement will do, but the next check requires the face to have a glyph for the
        // one chosen.
        EXPECT_TRUE(drawn == U'\uFFFD' || drawn == U'?');
        EXPECT_TRUE(metrics->HasGlyph(style, drawn));
        // Text is measured with the width of what is really drawn; otherwise a line holding a
        // missing character would come out longer or shorter than computed.
        EXPECT_DOUBLE_EQ(metrics->Advance(style, missing), metrics->Advance(style, drawn));
    }
}

TEST(SystemFontsTest, DescriptorComesFromTheFaceTables) {
    const auto metrics = ArialMetrics();
    ASSERT_NE(metrics, nullptr);
    for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
        const FaceDescriptor d = metrics->Descriptor(style);
        EXPECT_NEAR(d.ascent, 905.27, 0.01);  // winAscent 1854 of 2048
        // Negative because it lies below the baseline: 434 of 2048 units gives 211.91 thousandths.
        EXPECT_NEAR(d.descent, -211.91, 0.01);
        EXPECT_GT(d.capHeight, 650);
        EXPECT_LT(d.capHeight, 750);
        EXPECT_LT(d.bboxLeft, 0);
        // Both values are negative, so the box has to reach lower than the descent.
        EXPECT_LT(d.bboxBottom, d.descent);
        // The box top may fall short of the ascent, but by less than one thousandth of an em.
        EXPECT_GT(d.bboxTop, d.ascent - 1);
        EXPECT_EQ(d.italicAngle, 0);
        EXPECT_GT(d.stemV, 0);
    }
    // Strictly greater, so one constant for both styles, or the two faces swapped, would fail.
    EXPECT_GT(metrics->Descriptor(FontStyle::Bold).stemV,
              metrics->Descriptor(FontStyle::Regular).stemV);
}

TEST(SystemFontsTest, UnusableFaceGivesAnErrorNamingTheFont) {
    const Result<std::shared_ptr<const FontMetrics>> missing =
        LoadFontMetrics("Нет такого шрифта", kArialCompatibleFamilies);
    ASSERT_FALSE(missing.ok());
    // rfind with position 0 can match only at the start, which makes this a prefix test; the
    // reason after the colon is left open.
    EXPECT_EQ(missing.error().message.rfind("Не найден шрифт «Нет такого шрифта» (обычный): ", 0),
              0u)
        << missing.error().message;

    // An installed family without Arial's widths is no stand-in for it.
    const Result<std::shared_ptr<const FontMetrics>> other =
        LoadFontMetrics("DejaVu Sans", kArialCompatibleFamilies);
    ASSERT_FALSE(other.ok());
    EXPECT_NE(other.error().message.find("нужен один из: Arial, Liberation Sans, Arimo"),
              std::string::npos)
        << other.error().message;
}

TEST(SystemFontsTest, FaceWithoutCyrillicIsRefused) {
    // A CJK fallback face with no Cyrillic, installed along with the PDF tools.
    const std::string_view family[] = {"Droid Sans Fallback"};
    // The requested family is also the only accepted one, so the name itself is no ground for
    // refusal.
    const Result<std::shared_ptr<const FontMetrics>> loaded = LoadFontMetrics(family[0], family);
    ASSERT_FALSE(loaded.ok());
    // Loading has to fail either way; this wording marks a machine without the font, where the
    // Cyrillic check can't be exercised.
    if (loaded.error().message.find("найден только") != std::string::npos) {
        GTEST_SKIP() << "not installed: " << loaded.error().message;
    }
    EXPECT_NE(loaded.error().message.find("нет кириллицы"), std::string::npos)
        << loaded.error().message;
}

// The cache hands out exactly the files that fontconfig resolves; one that is damaged, stale or
// written for another question is passed over for fontconfig and written anew.
TEST(SystemFontsTest, CacheGivesTheFilesFontconfigResolves) {
    const Result<ResolvedFontFiles> fontconfig =
        ResolveFontFiles("Arial", kArialCompatibleFamilies, "");
    ASSERT_TRUE(fontconfig.ok()) << fontconfig.error().message;
    EXPECT_FALSE(fontconfig.value().fromCache);

    const testing_support::TempDir temp;
    // Nothing here creates the inner folder, so the first resolution has to cope with its absence
    // for the second to find a cache.
    const std::string cache = (temp / "cache" / "fonts").string();
    const auto resolve = [&cache] {
        return ResolveFontFiles("Arial", kArialCompatibleFamilies, cache);
    };
    // The text is read in full before the stream truncates the file, and the temporary stream
    // closes at the end of the statement, so the next resolution sees the complete change.
    const auto rewrite = [&cache](const std::function<std::string(std::string)>& change) {
        const std::string text = testing_support::ReadFile(cache);
        std::ofstream(cache, std::ios::binary | std::ios::trunc) << change(text);
    };
    // Changes the first match only. Text without a match comes back unchanged, which leaves the
    // cache valid and makes the case fail on fromCache rather than pass unnoticed.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // Index 0 is the regular face and index 1 the bold one.
    const std::string regularFile = fontconfig.value().files[0].path;
    const std::string boldFile = fontconfig.value().files[1].path;

    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    // Order matters: each spoil works on the cache that the previous case left rewritten, and the
    // first starts with no file, which remove() accepts.
    const Case cases[] = {
        {"none yet", [&] { std::filesystem::remove(cache); }},
        {"garbage", [&] { rewrite([](const std::string&) { return "\x01\x02 no cache"; }); }},
        {"empty", [&] { rewrite([](const std::string&) { return ""; }); }},
        {"cut short",
         [&] { rewrite([](const std::string& t) { return t.substr(0, t.size() / 2); }); }},
        {"without its last line break",
         [&] { rewrite([](const std::string& t) { return t.substr(0, t.size() - 1); }); }},
        {"a folder changed since",
         [&] { rewrite([&](const std::string& t) { return replaced(t, "stamp 1", "stamp 2"); }); }},
        {"a face's file changed",
         [&] {
             rewrite([&](const std::string& t) {
                 // Adds a digit to the field before the path, so 42 would become 421; the line
                 // break ties the match to a path ending its line.
                 return replaced(t, " " + boldFile + "\n", "1 " + boldFile + "\n");
             });
         }},
        {"a face pointed at a file that is not watched",
         [&] {
             rewrite([&](const std::string& t) {
                 // The leading tab selects the entry that names the face, leaving the path's other
                 // mention, after a space, as it was.
                 return replaced(t, "\t" + regularFile, "\t/etc/passwd");
             });
         }},
        {"written for other families",
         [&] {
             // Overwrites the same cache with the answer for a narrower family list. A failed
             // ASSERT here leaves only the lambda, not the test.
             ASSERT_TRUE(
                 ResolveFontFiles("Arial", std::vector<std::string_view>{"Liberation Sans"}, cache)
                     .ok());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        const Result<ResolvedFontFiles> passedOver = resolve();
        ASSERT_TRUE(passedOver.ok()) << passedOver.error().message;
        EXPECT_FALSE(passedOver.value().fromCache);
        EXPECT_EQ(passedOver.value().files, fontconfig.value().files);
        // Nothing touches the file between the two calls, so a hit proves that the first one wrote
        // a usable cache.
        const Result<ResolvedFontFiles> cached = resolve();
        ASSERT_TRUE(cached.ok()) << cached.error().message;
        EXPECT_TRUE(cached.value().fromCache);
        EXPECT_EQ(cached.value().files, fontconfig.value().files);
    }

    // A named pipe where the cache goes is neither waited on nor replaced.
    std::filesystem::remove(cache);
    // mkfifo fails if the path exists, hence the removal first. A plain blocking open would hang
    // here, as the pipe has no other end.
    ASSERT_EQ(mkfifo(cache.c_str(), 0600), 0);
    const Result<ResolvedFontFiles> besidePipe = resolve();
    ASSERT_TRUE(besidePipe.ok()) << besidePipe.error().message;
    EXPECT_FALSE(besidePipe.value().fromCache);
    EXPECT_EQ(besidePipe.value().files, fontconfig.value().files);
    EXPECT_TRUE(std::filesystem::is_fifo(cache));
}

// A window's saves load the fonts once they are there, and never again after.
TEST(SystemFontsTest, MetricsAreKeptOnceLoaded) {
    int loads = 0;
    bool installed = false;
    // The lambda captures by reference, so setting installed later reaches the loader already
    // wrapped.
    const MetricsLoader kept =
        MetricsKeptOnceLoaded([&]() -> Result<std::shared_ptr<const FontMetrics>> {
            ++loads;
            if (!installed)
                return Error{"Не найден шрифт «Arial»"};
            return ArialMetrics();
        });
    EXPECT_FALSE(kept().ok());
    EXPECT_FALSE(kept().ok());
    // A failure isn't kept: each of the two calls ran the loader again.
    EXPECT_EQ(loads, 2);
    installed = true;
    const auto first = kept();
    const auto second = kept();
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    // Compares pointers, so both calls must share one metrics object, not equal copies.
    EXPECT_EQ(first.value(), second.value());
    // Two failures and one success make 3; the fourth call was answered without loading.
    EXPECT_EQ(loads, 3);
}

}  // namespace
}  // namespace vvgron
