// The PDF file as independent readers see it: qpdf's structure check and JSON view, poppler's
// fonts, info, text extraction and rendering.
#include "pdf/PdfDocument.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <locale>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "model/Questionnaire.h"
#include "model/Utf8.h"
#include "pdf/PdfWriter.h"
#include "report/Layout.h"
#include "report/ReportData.h"
#include "system/FileStamp.h"
#include "system/FlateEncoder.h"
#include "system/SaveQuestionnaire.h"
#include "system/SystemFonts.h"
#include "tests/support/TestSupport.h"

namespace vvgron {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::ArialMetrics;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::RunResult;
using testing_support::ShellQuoted;
using testing_support::TempDir;

// --- running the tools ---

struct Output {
    // -1 until a run fills it in, so an Output that was not filled cannot pass for a successful
    // run, whose status is 0.
    int status = -1;
    std::string text;  // standard output, then standard error
};

// Joining the two streams lets a test search for a message without knowing where the tool prints
// it. The price is that a caller which compares or parses the text whole, as QpdfObjects does,
// relies on the tool leaving standard error empty.
Output RunTool(const std::string& command) {
    const RunResult run = RunCommand(command);
    return {run.status, run.out + run.err};
}

// Runs of white space as one blank, so that text wrapped over several lines compares as one.
std::string Collapse(const std::string& text) {
    // A blank is only remembered when white space is met and written just before the next other
    // character, so white space at either end vanishes: " a \n b " gives "a b". Working byte by
    // byte does not harm UTF-8, whose multi-byte characters contain no ASCII bytes.
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f') {
            blank = true;
            continue;
        }
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// --- a face with simple widths, lacking CJK and emoji ---

class FakeMetrics final : public FontMetrics {
public:
    bool HasGlyph(FontStyle, char32_t c) const override {
        // The CJK block 4E00 to 9FFF and characters from U+10000 up count as missing, which covers
        // both 中 and 😀 of the sample texts. Control characters below the blank are missing too,
        // while U+007F and the soft hyphen U+00AD count as present.
        return c >= 0x20 && !(c >= 0x4E00 && c <= 0x9FFF) && c < 0x10000;
    }
    char32_t DrawnAs(FontStyle style, char32_t c) const override {
        return HasGlyph(style, c) ? c : U'?';
    }
    double Advance(FontStyle style, char32_t c) const override {
        // The width is that of the character drawn, not of the one typed: 中 becomes '?' and
        // advances by 556. Other results are 278 for a blank and 600 for a Cyrillic letter, each
        // 30 more in bold.
        const char32_t drawn = DrawnAs(style, c);
        const double width = drawn == U' ' ? 278 : drawn < 0x80 ? 556 : 600;
        return style == FontStyle::Bold ? width + 30 : width;
    }
    FaceDescriptor Descriptor(FontStyle) const override {
        FaceDescriptor d;
        // The font dictionary test expects this 905 as /Ascent, and TextCell places baselines with
        // the same ratio, 0.905 of the size; change the three together.
        d.ascent = 905;
        d.descent = -212;
        d.capHeight = 716;
        d.bboxLeft = -665;
        d.bboxBottom = -325;
        d.bboxRight = 2000;
        d.bboxTop = 1040;
        d.stemV = 80;
        return d;
    }
};

// --- the sample document ---

constexpr double kLeft = kPageMargin;
constexpr double kWidth = 718.1107;
constexpr double kPitch = 15.28;  // 10 pt
constexpr Rgb kBannerFill{219, 229, 241};
constexpr Rgb kBannerText{31, 73, 125};

// `cell` with `lines`, copied with their texts into a store of the cell's own.
PlacedCell WithLines(PlacedCell cell, const std::vector<TextLine>& lines) {
    const auto texts = std::make_shared<PlacedTexts>();
    // The characters must be complete before the loop below takes views into them, since appending
    // may move the string's storage and leave earlier views dangling.
    for (const TextLine& line : lines) texts->characters += line.text;
    texts->lines = lines;
    std::size_t at = 0;
    for (TextLine& line : texts->lines) {
        // The old length is read before the text is replaced. Lines "ab" and "cde" give the store
        // "abcde", with the first view at 0 for 2 bytes and the second at 2 for 3.
        line.text = std::string_view(texts->characters).substr(at, line.text.size());
        at += line.text.size();
    }
    cell.lines = texts->lines;
    // Sharing ownership of the store keeps the texts alive in each copy of the cell, long after
    // the strings passed in are gone.
    cell.texts = texts;
    return cell;
}

// `cell` with its first line changed by `change`.
template <typename Change>
PlacedCell WithFirstLine(const PlacedCell& cell, Change change) {
    // The lines are changed in a copy and a new store is built from it, so other copies of the
    // cell stay as they were. A cell without lines makes at(0) throw.
    std::vector<TextLine> lines(cell.lines.begin(), cell.lines.end());
    change(lines.at(0));
    return WithLines(cell, lines);
}

// A cell whose lines start GapX right of its left edge, the first baseline about one ascent
// below its top.
PlacedCell TextCell(Rect box, const std::vector<std::string>& lines,
                    FontStyle style = FontStyle::Regular, double sizePt = 10) {
    PlacedCell cell;
    cell.box = box;
    cell.frame = FrameSides{true, true, true, true};
    cell.style = style;
    cell.fontSizePt = sizePt;
    // The size is in points and the page in units of 1/96 inch, so 0.75 pt make a unit. At 10 pt
    // the ascent is 9.05 pt, or about 12.07 units.
    const double ascent = 0.905 * sizePt / kPointsPerUnit;
    // Only 10 pt uses the fixed pitch. At 16 pt the formula gives 18.4 / 0.75 + 2, about 26.5
    // units, and the clipping case of the sample depends on that distance.
    const double pitch = sizePt == 10 ? kPitch : sizePt * 1.15 / kPointsPerUnit + 2;
    std::vector<TextLine> placed;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        placed.push_back(TextLine{lines[i], box.left + 5,
                                  box.top + 1 + ascent + static_cast<double>(i) * pitch, 0});
    }
    return WithLines(cell, placed);
}

// Texts that come back from the file exactly: the code page, what lies beyond it, characters
// the face lacks, and characters that PDF strings must escape.
const std::vector<std::string> kTypedTexts = {
    "Наименование организации",
    "ООО «Ромашка» (филиал) \\ 'Цех №5'",
    "Ёлка, ёж, Ђђ, Її, Ґґ — € ‰ ™ • …",
    "кабель 3×240 мм²",
    "≤ 5 %",
    "Ø 12 мм",
    "Ça, déjà, Æøå",
    "中文 и 😀",
};

// More distinct characters beyond the code page than one encoding of 223 codes holds.
std::vector<std::string> ManyCharacterLines() {
    // The ranges hold 128, 64, 17 and 25 characters, 234 together, so one encoding of 223 cannot
    // take them. They come out as five lines of 40 and a last one of 34.
    std::vector<std::string> lines;
    std::u32string line;
    const auto add = [&](char32_t first, char32_t last) {
        for (char32_t c = first; c <= last; ++c) {
            line += c;
            // Length is counted in code points, because the line is UTF-32 until it is encoded. A
            // line may run over from one range into the next: the first range fills three lines
            // and leaves 8 characters for the fourth.
            if (line.size() == 40) {
                lines.push_back(EncodeUtf8(line));
                line.clear();
            }
        }
    };
    add(0x0100, 0x017F);  // Latin Extended-A
    add(0x0180, 0x01BF);  // part of Latin Extended-B
    add(0x0391, 0x03A1);  // Greek capitals before the gap at U+03A2
    add(0x03B1, 0x03C9);  // Greek small letters
    if (!line.empty())
        lines.push_back(EncodeUtf8(line));
    return lines;
}

// Beside the pages, the places of those cells that the rendering and position tests look at, so
// that the tests need not repeat the layout arithmetic.
struct Sample {
    std::vector<Page> pages;
    Rect banner, partialFrame, clipped, missingGlyph;
    TextLine subtitle;
};

// The first page serves the rendering and position tests, the second the encodings and the tiny
// order code. While the first page is built, y runs downwards and holds the top of the next cell.
Sample MakeSample() {
    Sample s;
    Page first;
    double y = kPageMargin;

    PlacedCell banner = TextCell({kLeft, y, kWidth, 56.7},
                                 {"Вакуумные выключатели серии ВВ-ГРОН-10"}, FontStyle::Bold, 16);
    banner.fill = kBannerFill;
    banner.textColor = kBannerText;
    s.banner = banner.box;
    first.cells.push_back(banner);
    // The step exceeds the banner's height of 56.7, which leaves a gap of 9.3 units between its
    // lower frame and the subtitle.
    y += 66;

    PlacedCell subtitle =
        TextCell({kLeft, y, kWidth, 26.5}, {"Опросный лист"}, FontStyle::Bold, 14);
    subtitle.frame = {};
    subtitle.textColor = Rgb{128, 128, 128};
    subtitle = WithFirstLine(subtitle, [](TextLine& line) { line.x = kLeft + 300; });
    // Taken after the line was moved, as the position test compares this x and baseline with what
    // poppler reports.
    s.subtitle = subtitle.lines[0];
    first.cells.push_back(subtitle);
    y += 30;

    for (const std::string& text : kTypedTexts) {
        first.cells.push_back(TextCell({kLeft, y, kWidth, 18.9}, {text}));
        y += 18.9;
    }
    // This relies on the text with the characters the face lacks being the last of kTypedTexts. A
    // text added after it would make the rendering test probe the wrong cell.
    s.missingGlyph = first.cells.back().box;

    // Only the left and bottom sides framed.
    PlacedCell partial = TextCell({kLeft, y + 20, 200, 40}, {});
    partial.frame = FrameSides{true, false, false, true};
    s.partialFrame = partial.box;
    first.cells.push_back(partial);

    // The second line falls below the cell and must be cut off.
    PlacedCell clipped =
        TextCell({kLeft + 300, y + 20, 300, 25}, {"ЖЖЖЖЖЖЖЖ", "ЖЖЖЖЖЖЖЖ"}, FontStyle::Bold, 16);
    // The first baseline lies about 20.3 units below the top and the second about 46.8. With
    // capitals some 15 units high, the whole second line falls below the cell's 25 units, so any
    // trace of it there means that clipping failed.
    s.clipped = clipped.box;
    first.cells.push_back(clipped);

    Page second;
    second.cells.push_back(TextCell({kLeft, kPageMargin, kWidth, 300}, ManyCharacterLines()));
    PlacedCell code = TextCell({kLeft + 566.9, kPageMargin + 310, 151.2, 15.1},
                               {"ВВГРОН2А10010630У31С00000"}, FontStyle::Regular, 1);
    code.frame = {};
    // The line is moved to start 25 units before the cell's right edge instead of near its left
    // one.
    code = WithFirstLine(code, [](TextLine& line) { line.x = kLeft + 566.9 + 151.2 - 5 - 20; });
    second.cells.push_back(code);

    s.pages = {first, second};
    return s;
}

// --- reading the results ---

// The objects of a PDF as qpdf's JSON shows them, keyed "obj:N 0 R" and "trailer".
json QpdfObjects(const fs::path& file) {
    // Version 2 of qpdf's JSON gives "qpdf" as an array of two: a header with general facts, then
    // the map of objects, hence the index 1. When qpdf fails, or exits non-zero for warnings, the
    // result is an empty object, on which Member yields null, so the tests fail on their
    // expectations.
    const Output out = RunTool("qpdf --json=2 --json-key=qpdf " + ShellQuoted(file.string()));
    if (out.status != 0)
        return json::object();
    return json::parse(out.text)["qpdf"][1];
}

// The member `key` of an object, null where there is none: a const json's operator[] would
// read a missing key as undefined behaviour (stream objects, for one, have no "value").
const json& Member(const json& object, const std::string& key) {
    // Static, because a reference to it is returned. Otherwise the result points into `object`,
    // which therefore has to outlive it; don't keep the reference when passing a temporary.
    static const json missing;
    if (!object.is_object())
        return missing;
    const auto found = object.find(key);
    return found == object.end() ? missing : *found;
}

// Follows an indirect reference by one step: "5 0 R" leads to the entry "obj:5 0 R" and its
// "value". Anything else comes back unchanged. A reference to a stream gives null, since streams
// carry "stream" in place of "value", so tests look those up themselves.
json Resolve(const json& objects, const json& value) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        // The length is checked first because size() - 2 would wrap round for a shorter string.
        if (text.size() > 2 && text.compare(text.size() - 2, 2, " R") == 0) {
            return Member(Member(objects, "obj:" + text), "value");
        }
    }
    return value;
}

// One decoded page image: 8-bit RGB.
struct Image {
    // Width 0 marks a rendering that could not be read. Tests assert a positive width before they
    // touch the pixels.
    int width = 0, height = 0;
    std::string pixels;

    int Grey(int x, int y) const {
        // Rows follow one another from the top, three bytes a pixel. Neither this method nor At
        // checks its coordinates, so the caller must stay within the image; Darkest clamps its
        // rectangle for that reason.
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        // Without the casts a byte such as 0xFF would count as -1 where char is signed, and white
        // would turn darker than black.
        return (static_cast<unsigned char>(pixels[i]) + static_cast<unsigned char>(pixels[i + 1]) +
                static_cast<unsigned char>(pixels[i + 2])) /
               3;
    }
    Rgb At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return Rgb{static_cast<std::uint8_t>(pixels[i]), static_cast<std::uint8_t>(pixels[i + 1]),
                   static_cast<std::uint8_t>(pixels[i + 2])};
    }
    // The darkest grey in a rectangle of pixels.
    int Darkest(int x0, int y0, int x1, int y1) const {
        // Both corners belong to the rectangle. One that is empty or lies wholly outside the image
        // keeps this starting value and so reads as white.
        int darkest = 255;
        for (int y = std::max(0, y0); y <= std::min(height - 1, y1); ++y) {
            for (int x = std::max(0, x0); x <= std::min(width - 1, x1); ++x) {
                darkest = std::min(darkest, Grey(x, y));
            }
        }
        return darkest;
    }
};

// At 144 dpi a page unit is exactly 1.5 pixels, so a distance of 40 units is a whole 60 pixels.
// The comparison of neighbouring rows further down needs such a whole number.
constexpr int kRenderDpi = 144;
constexpr double kPixelsPerUnit = kRenderDpi / 96.0;

int Px(double units) {
    return static_cast<int>(std::lround(units * kPixelsPerUnit));
}

Image RenderPage(const fs::path& file, int page, const fs::path& dir) {
    // With -singlefile, pdftoppm adds only ".ppm" to the prefix and no page number. The number is
    // put into the prefix here, which keeps renderings of different pages in one directory apart.
    const fs::path prefix = dir / ("render-" + std::to_string(page));
    RunTool("pdftoppm -r " + std::to_string(kRenderDpi) + " -f " + std::to_string(page) + " -l " +
            std::to_string(page) + " -singlefile " + ShellQuoted(file.string()) + " " +
            ShellQuoted(prefix.string()));
    const std::string ppm = ReadFile(prefix.string() + ".ppm");
    Image image;
    std::istringstream in(ppm);
    std::string magic;
    int maxValue = 0;
    in >> magic >> image.width >> image.height >> maxValue;
    // Reading maxValue stops at the single white-space byte that ends the header. Exactly that
    // byte has to go: leaving it would shift the pixels by one, and skipping white space in
    // general could swallow pixel bytes that look like it.
    in.get();
    if (magic != "P6" || maxValue != 255)
        return Image{};
    image.pixels = ppm.substr(static_cast<std::size_t>(in.tellg()));
    // A file cut short would make Grey and At read past the end, so it is turned into the empty
    // image.
    if (image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 3) {
        return Image{};
    }
    return image;
}

// --- the sample written once for the whole suite ---

// 2026-03-05 14:07:09 UTC with the identifier bytes 00 01 ... 0F.
// The desktop's compressor, as every save uses it.
pdf::Compressor& Compressor() {
    // One encoder serves the documents a thread writes one after another, and each thread has its
    // own, so no locking is needed.
    thread_local pdf::FlateEncoder encoder;
    return encoder;
}

// A fixed identifier and time make the bytes of a file repeatable. The tests that compare whole
// files or spell out the identifier and the dates rest on these values.
constexpr FileStamp kStamp{
    {0x0, 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x7, 0x8, 0x9, 0xA, 0xB, 0xC, 0xD, 0xE, 0xF}, 1772719629};

// The stamp's moment as the information dictionary states it in the process's time zone.
std::string LocalPdfDate(std::time_t time) {
    std::tm local{};
    // The result depends on the time zone in force at the call. Expected dates must therefore be
    // computed under the same TZ as the file was written with.
    localtime_r(&time, &local);
    // The text is "D:" with 14 digits, 17 bytes with its terminator. No zone follows the seconds,
    // just as in the file.
    char text[32];
    std::strftime(text, sizeof text, "D:%Y%m%d%H%M%S", &local);
    return text;
}

// What the sample carries as its answers: UTF-8 beyond ASCII, brackets and a line break.
constexpr std::string_view kSampleAnswers = "{\"note\": \"Примечание (1) «кавычки» [2]\\n\"}\n";

// Writing and parsing the sample once saves time, but the tests of this fixture share the file, so
// they may read it and add files of other names beside it, not change it.
class PdfFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>();
        sample_ = MakeSample();
        // The members are static and outlive the suite, so a repeated run in the same process
        // would otherwise add its page numbers to those of the run before.
        progress_.clear();
        const auto bytes =
            WriteQuestionnairePdf(sample_.pages, metrics_, kSampleAnswers, Compressor(), kStamp,
                                  [](int page) { progress_.push_back(page); });
        ASSERT_TRUE(bytes.ok()) << bytes.error().message;
        file_ = *dir_ / "sample.pdf";
        // The temporary stream closes at the end of the statement, which puts all bytes on disk
        // before an external tool opens the file.
        std::ofstream(file_, std::ios::binary) << bytes.value();
    }
    static void TearDownTestSuite() { dir_.reset(); }

    static inline FakeMetrics metrics_;
    static inline std::unique_ptr<TempDir> dir_;
    static inline fs::path file_;
    static inline Sample sample_;
    static inline std::vector<int> progress_;
};

TEST_F(PdfFile, PassesQpdfCheck) {
    const Output out = RunTool("qpdf --check " + ShellQuoted(file_.string()));
    // qpdf exits with a non-zero status for warnings as well as for errors, so 0 asks for a file
    // without either.
    EXPECT_EQ(out.status, 0) << out.text;
    EXPECT_NE(out.text.find("No syntax or stream encoding errors found"), std::string::npos)
        << out.text;
}

TEST_F(PdfFile, InfoAsPdfinfoReadsIt) {
    const Output out = RunTool("pdfinfo " + ShellQuoted(file_.string()));
    ASSERT_EQ(out.status, 0) << out.text;
    std::map<std::string, std::string> fields;
    std::istringstream lines(out.text);
    for (std::string line; std::getline(lines, line);) {
        // Only the first colon separates, so values that contain colons themselves, such as times,
        // stay whole.
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // pdfinfo pads the values with blanks to align them. A field with nothing but padding
        // becomes an empty string.
        const std::size_t value = line.find_first_not_of(' ', colon + 1);
        fields[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
    }
    const std::map<std::string, std::string> expected = {
        {"PDF version", "1.5"},
        {"Author", "FastReport"},
        {"Subject", "FastReport PDF export"},
        {"Title", ""},
        {"Keywords", ""},
        {"Creator", ""},
        {"Producer", ""},
        {"Pages", "2"},
        {"Page size", "595.276 x 841.89 pts (A4)"},
        {"Encrypted", "no"},
    };
    // operator[] creates an empty entry for a field that was not printed, so where the expected
    // value is empty, an absent line and an empty one count alike.
    for (const auto& [key, value] : expected) EXPECT_EQ(fields[key], value) << key;
}

TEST_F(PdfFile, FontsAreArialTrueTypeReferencedByName) {
    const Output out = RunTool("pdffonts " + ShellQuoted(file_.string()));
    ASSERT_EQ(out.status, 0) << out.text;
    std::istringstream lines(out.text);
    std::string line;
    std::getline(lines, line);  // header
    std::getline(lines, line);  // rule
    std::map<std::string, int> resourcesByName;
    while (std::getline(lines, line)) {
        // Reading by white space works because each column of a TrueType font is one word. A type
        // of two words, such as "Type 1", would shift the columns, but then the type check fails
        // first.
        std::istringstream fields(line);
        std::string name, type, encoding, embedded, subset, unicode;
        fields >> name >> type >> encoding >> embedded >> subset >> unicode;
        // A base font appears once for each encoding made from it, so this counts font objects per
        // name, not faces.
        ++resourcesByName[name];
        EXPECT_EQ(type, "TrueType") << line;
        EXPECT_EQ(embedded, "no") << line;
        EXPECT_EQ(unicode, "yes") << line;
    }
    ASSERT_EQ(resourcesByName.size(), 2u) << out.text;
    EXPECT_GE(resourcesByName["Arial,Bold"], 1) << out.text;
    // The code page, then two further encodings for the many characters beyond it.
    EXPECT_GE(resourcesByName["Arial"], 3) << out.text;
}

TEST_F(PdfFile, FontDictionariesAgreeWithTheirDescriptorsAndWidths) {
    const json objects = QpdfObjects(file_);
    int fonts = 0;
    for (const auto& [key, object] : objects.items()) {
        const json& dict = Member(object, "value");
        // value() throws on anything but an object, so the kind is tested first. Font descriptors
        // have a /Type of their own and are passed over here.
        if (!dict.is_object() || dict.value("/Type", "") != "/Font")
            continue;
        ++fonts;
        SCOPED_TRACE(key);
        EXPECT_EQ(Member(dict, "/Subtype"), "/TrueType");
        const int first = Member(dict, "/FirstChar"), last = Member(dict, "/LastChar");
        // Codes run from first to last inclusive: 32 to 255 would need 224 widths. A reader picks
        // a width by code minus /FirstChar, so one missing entry would leave the last code without
        // a width.
        EXPECT_EQ(Resolve(objects, Member(dict, "/Widths")).size(),
                  static_cast<std::size_t>(last - first + 1));
        const json descriptor = Resolve(objects, Member(dict, "/FontDescriptor"));
        // 32 is the Nonsymbolic flag, which tells readers that the font uses the standard Latin
        // character set and that /Encoding counts.
        EXPECT_EQ(Member(descriptor, "/Flags"), 32);
        EXPECT_EQ(Member(descriptor, "/FontName"), Member(dict, "/BaseFont"));
        EXPECT_EQ(Member(descriptor, "/Ascent"), 905);
        // /FontFile2 would hold an embedded TrueType program. Its absence agrees with the "no"
        // that pdffonts reports as embedded.
        EXPECT_FALSE(descriptor.contains("/FontFile2"));
        const json encoding = Resolve(objects, Member(dict, "/Encoding"));
        EXPECT_TRUE(encoding.contains("/Differences"));
        EXPECT_TRUE(dict.contains("/ToUnicode"));
    }
    // One encoding in bold and three in regular make four at least, and the lower bound also fails
    // the test when qpdf gave no objects and the loop checked nothing.
    EXPECT_GE(fonts, 4);
}

TEST_F(PdfFile, CatalogTrailerAndDates) {
    const json objects = QpdfObjects(file_);
    const json trailer = Member(Member(objects, "trailer"), "value");
    const json catalog = Resolve(objects, Member(trailer, "/Root"));
    EXPECT_EQ(Member(catalog, "/PageMode"), "/UseNone");
    EXPECT_EQ(Member(catalog, "/ViewerPreferences"), json({{"/PrintScaling", "/None"}}));
    EXPECT_FALSE(catalog.contains("/Outlines"));

    const std::string id = "b:000102030405060708090a0b0c0d0e0f";  // qpdf writes bytes in lower case
    // qpdf marks binary strings with "b:" and text with "u:". Two plain strings in the braces make
    // a JSON array, whereas pairs that begin with a string, as in the viewer preferences above,
    // make an object.
    EXPECT_EQ(Member(trailer, "/ID"), json({id, id}));

    const json info = Resolve(objects, Member(trailer, "/Info"));
    EXPECT_EQ(Member(info, "/CreationDate"), "u:" + LocalPdfDate(kStamp.time));
    EXPECT_EQ(Member(info, "/ModDate"), "u:" + LocalPdfDate(kStamp.time));
}

// The answers travel as the document's one data attachment, which qpdf, poppler and MuPDF find.
TEST_F(PdfFile, CarriesTheAnswersAsTheDocumentsDataAttachment) {
    const json objects = QpdfObjects(file_);
    const json catalog =
        Resolve(objects, Member(Member(Member(objects, "trailer"), "value"), "/Root"));
    const json names = Member(Member(Member(catalog, "/Names"), "/EmbeddedFiles"), "/Names");
    // The array of a name tree alternates names and references, so two entries mean one
    // attachment.
    ASSERT_EQ(names.size(), 2u) << catalog;
    EXPECT_EQ(names[0], "u:questionnaire.json");
    EXPECT_EQ(Member(catalog, "/AF"), json({names[1]}));
    const json fileSpec = Resolve(objects, names[1]);
    // The stream's reference is taken from the file and put into the expected value below. That
    // leaves the object number open while still requiring /F and /UF to point to the same stream.
    const std::string streamRef = Member(Member(fileSpec, "/EF"), "/F");
    EXPECT_EQ(fileSpec, json({{"/Type", "/Filespec"},
                              {"/F", "u:questionnaire.json"},
                              {"/UF", "u:questionnaire.json"},
                              {"/Desc", "u:Данные опросного листа"},
                              {"/EF", {{"/F", streamRef}, {"/UF", streamRef}}},
                              {"/AFRelationship", "/Data"}}));
    // Resolve would give null for a stream, so the dictionary is reached through "stream" and
    // "dict".
    const json stream = Member(Member(Member(objects, "obj:" + streamRef), "stream"), "dict");
    EXPECT_EQ(Member(stream, "/Type"), "/EmbeddedFile");
    EXPECT_EQ(Member(stream, "/Subtype"), "/application/json");
    EXPECT_EQ(Member(stream, "/Filter"), "/FlateDecode");
    // /Size is the length of the answers before compression, counted in bytes; with Cyrillic text
    // that is more than the number of characters.
    EXPECT_EQ(Member(stream, "/Params"), json({{"/Size", kSampleAnswers.size()},
                                               {"/ModDate", "u:" + LocalPdfDate(kStamp.time)}}));

    const std::string file = ShellQuoted(file_.string());
    EXPECT_EQ(RunTool("pdfdetach -list " + file).text, "1 embedded files\n1: questionnaire.json\n");
    const fs::path detached = *dir_ / "detached.json";
    EXPECT_EQ(RunTool("pdfdetach -save 1 -o " + ShellQuoted(detached.string()) + " " + file).status,
              0);
    EXPECT_EQ(ReadFile(detached), kSampleAnswers);
    EXPECT_EQ(RunTool("mutool show " + file + " trailer/Root/Names/EmbeddedFiles/Names/1").text,
              "(questionnaire.json)\n");
    // mutool counts array elements from 1, so AF/1 is the single file specification. With -b it
    // prints the decoded stream alone, which allows a comparison of the whole output.
    EXPECT_EQ(RunTool("mutool show -b " + file + " trailer/Root/AF/1/EF/F").text, kSampleAnswers);
}

TEST_F(PdfFile, ReportsEachPageBeforeWritingIt) {
    // Pages are counted from 1 and each is reported once, in order.
    EXPECT_EQ(progress_, (std::vector<int>{1, 2}));
}

TEST_F(PdfFile, TextComesBackAsTyped) {
    const Output out = RunTool("pdftotext -raw -enc UTF-8 " + ShellQuoted(file_.string()) + " -");
    ASSERT_EQ(out.status, 0) << out.text;
    // The text with 中 and 😀 is expected as typed although the face draws replacements for them:
    // the text layer and the drawn glyphs are independent.
    std::vector<std::string> expected = kTypedTexts;
    expected.push_back("Вакуумные выключатели серии ВВ-ГРОН-10");
    expected.push_back("Опросный лист");
    expected.push_back("ВВГРОН2А10010630У31С00000");  // the 1-pt order code
    for (const std::string& line : ManyCharacterLines()) expected.push_back(line);
    std::istringstream lines(out.text);
    // A set of whole lines leaves the order open but not the content: a blank too many or a line
    // split in two would make the lookup fail.
    std::set<std::string> extracted;
    for (std::string line; std::getline(lines, line);) {
        // pdftotext ends a page with a form feed, which getline leaves at the front of the next
        // page's first line, and that line would then match nothing.
        if (line.starts_with('\f'))
            line.erase(0, 1);  // a new page
        extracted.insert(line);
    }
    for (const std::string& text : expected) {
        EXPECT_TRUE(extracted.contains(text)) << text << "\n" << out.text;
    }
}

TEST_F(PdfFile, TextStandsWhereThePageSaysInPoints) {
    const Output out = RunTool("pdftotext -bbox -f 1 -l 1 " + ShellQuoted(file_.string()) + " -");
    // The bracket in front ties the match to the start of a word, so a longer word with this
    // ending does not count.
    const std::string word = ">Опросный</word>";
    const std::size_t at = out.text.find(word);
    ASSERT_NE(at, std::string::npos) << out.text;
    // Searching backwards from the text finds the opening tag of this very word, whose attributes
    // hold its box.
    const std::size_t tag = out.text.rfind("<word", at);
    std::istringstream attributes(out.text.substr(tag, at - tag));
    std::map<std::string, double> box;
    for (std::string item; attributes >> item;) {
        const std::size_t eq = item.find("=\"");
        // Pieces look like xMin="123.4"; the leading "<word" has no such form and is passed over.
        // stod stops at the closing quote.
        if (eq != std::string::npos)
            box[item.substr(0, eq)] = std::stod(item.substr(eq + 2));
    }
    const double x = sample_.subtitle.x * kPointsPerUnit;
    const double baseline = sample_.subtitle.baseline * kPointsPerUnit;
    EXPECT_NEAR(box["xMin"], x, 0.5);
    EXPECT_LT(box["yMin"], baseline);  // poppler measures y from the top, as the page does
    // The baseline has to lie between the top and the bottom of the word's box, which holds
    // whatever ascent and descent poppler assumes for the font.
    EXPECT_GT(box["yMax"], baseline);
}

TEST_F(PdfFile, RendersFillsFramesAndClipping) {
    const Image page = RenderPage(file_, 1, dir_->path());
    ASSERT_GT(page.width, 0);
    const Rect& banner = sample_.banner;
    // A point near the lower right corner shows the plain fill, since the text starts at the left
    // and the frame runs along the edge. The tolerance of 2 allows for rounding in the renderer.
    const Rgb fill = page.At(Px(banner.right() - 10), Px(banner.bottom() - 5));
    EXPECT_NEAR(fill.r, kBannerFill.r, 2);
    EXPECT_NEAR(fill.g, kBannerFill.g, 2);
    EXPECT_NEAR(fill.b, kBannerFill.b, 2);
    // The banner text is drawn in its colour, not black.
    bool blueText = false;
    for (int x = Px(banner.left); x < Px(banner.right()) && !blueText; ++x) {
        for (int y = Px(banner.top); y < Px(banner.bottom()) && !blueText; ++y) {
            const Rgb c = page.At(x, y);
            // The text colour 31, 73, 125 has 94 more blue than red and passes. The fill 219, 229,
            // 241 differs by 22 only, and black by nothing. Smoothed edge pixels may fail, but one
            // pixel from the inside of a stroke is enough.
            blueText = c.b > c.r + 60 && c.r < 80;
        }
    }
    EXPECT_TRUE(blueText);

    struct Probe {
        const char* what;
        int x0, y0, x1, y1;
        bool dark;
    };
    const Rect& partial = sample_.partialFrame;
    const Rect& clipped = sample_.clipped;
    const Rect& missing = sample_.missingGlyph;
    // Each side is probed at its middle, where the lines of the adjoining sides do not reach. The
    // strips extend two pixels to either side of the edge because rounding may move a thin line by
    // a pixel.
    const int midX = Px(partial.left + partial.width / 2);
    const int midY = Px(partial.top + partial.height / 2);
    // The strip for the second line begins three pixels below the cell so that the cell's own
    // lower frame is not taken for text, and the strips inside cells are inset for the same
    // reason.
    const Probe probes[] = {
        {"left side framed", Px(partial.left) - 2, midY, Px(partial.left) + 2, midY, true},
        {"bottom side framed", midX, Px(partial.bottom()) - 2, midX, Px(partial.bottom()) + 2,
         true},
        {"top side open", midX, Px(partial.top) - 2, midX, Px(partial.top) + 2, false},
        {"right side open", Px(partial.right()) - 2, midY, Px(partial.right()) + 2, midY, false},
        {"first line drawn", Px(clipped.left + 5), Px(clipped.top + 2), Px(clipped.right() - 5),
         Px(clipped.bottom() - 2), true},
        {"second line cut off", Px(clipped.left + 5), Px(clipped.bottom()) + 3,
         Px(clipped.right() - 5), Px(clipped.bottom() + 25), false},
        {"missing glyphs replaced visibly", Px(missing.left + 4), Px(missing.top + 3),
         Px(missing.left + 20), Px(missing.bottom() - 3), true},
    };
    for (const Probe& p : probes) {
        // One dark pixel makes a strip dark, so an open side needs the whole strip to be light.
        // Values from 128 to 240 fail either way, so a faint trace is not accepted as drawn or as
        // absent.
        const int darkest = page.Darkest(p.x0, p.y0, p.x1, p.y1);
        if (p.dark) {
            EXPECT_LT(darkest, 128) << p.what;
        } else {
            EXPECT_GT(darkest, 240) << p.what;
        }
    }
}

// --- numbers ---

// A decimal comma for C++ streams.
struct CommaPunct : std::numpunct<char> {
    // Only the decimal point is overridden. The inherited grouping is empty, so streams add no
    // thousands separators that could confuse the result.
    char do_decimal_point() const override { return ','; }
};

// Switches the C and C++ locales to a decimal comma where one can be had, restoring both.
class CommaLocale {
public:
    // Locales and the environment belong to the whole process, so an instance should live in a
    // narrow scope while no other thread formats numbers or reads the environment.
    explicit CommaLocale(const fs::path& scratch) : cppLocale_(std::locale()) {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        // Copied at once, because the string that setlocale returns may be overwritten by the next
        // call.
        cLocale_ = current ? current : "C";
        // A locale with a facet of its own has no name, so making it global leaves the C locale
        // alone; that is why LC_NUMERIC is switched separately. The locale owns the facet and
        // deletes it.
        std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
        cSwitched_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        if (!cSwitched_ && !scratch.empty()) {
            // No German locale installed: compile one where glibc will look for it.
            const fs::path path = scratch / "locales";
            fs::create_directories(path);
            // localedef exits with 1 when it had warnings but still wrote the locale, so only
            // higher values count as failure.
            if (RunTool("localedef -i de_DE -f UTF-8 " +
                        ShellQuoted((path / "de_DE.UTF-8").string()))
                    .status <= 1) {
                setenv("LOCPATH", path.c_str(), 1);
                cSwitched_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
            }
        }
    }
    ~CommaLocale() {
        std::setlocale(LC_NUMERIC, cLocale_.c_str());
        std::locale::global(cppLocale_);
        unsetenv("LOCPATH");
    }
    bool CSwitched() const { return cSwitched_; }

private:
    std::locale cppLocale_;
    std::string cLocale_;
    bool cSwitched_ = false;
};

TEST(PdfNumbers, ShortestClassicFormInAnyLocale) {
    // The value, the greatest number of decimals and the text wanted. Trailing zeros and a point
    // with nothing after it go, as does the sign of a value that rounds to zero: -0.0004 gives
    // "0".
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    // 2.0625 is exact in binary and so a true tie, which goes to the even digit, 2.062. 1.0005 is
    // stored slightly below the tie and gives 1. NaN and infinity have no PDF form and are written
    // as 0.
    const Case cases[] = {
        {0, 3, "0"},
        {-0.0, 3, "0"},
        {-0.0004, 3, "0"},
        {0.0006, 3, "0.001"},
        {1.5, 3, "1.5"},
        {2.0, 3, "2"},
        {-12.3456, 3, "-12.346"},
        {595.2755905511812, 3, "595.276"},
        {841.8897, 3, "841.89"},
        {1e9, 3, "1000000000"},
        // Thousandths next to a tie round by the exact value, not by its product with 1000.
        {1.0005, 3, "1"},
        {-1.0005, 3, "-1"},
        {0.0005, 3, "0.001"},
        {2.0625, 3, "2.062"},
        {1234.5675, 3, "1234.568"},
        {0.000499999, 3, "0"},
        {999999.9996, 3, "1000000"},
        {1000000.25, 3, "1000000.25"},
        {-0.0006, 3, "-0.001"},
        {0.0999999, 3, "0.1"},
        {0.502, 1, "0.5"},
        {17.6, 0, "18"},
        {std::numeric_limits<double>::quiet_NaN(), 3, "0"},
        {std::numeric_limits<double>::infinity(), 3, "0"},
    };
    // Declared outside the block so that the directory outlives the locale object, which may have
    // pointed LOCPATH into it.
    const TempDir scratch;
    {
        const CommaLocale comma(scratch.path());
        if (!comma.CSwitched())
            std::cout << "note: no comma locale for C; C++ locale only\n";
        for (const Case& c : cases) {
            std::string out;
            pdf::AppendReal(out, c.value, c.decimals);
            EXPECT_EQ(out, c.expected) << c.value;
        }
        // The calls chain, and each adds its operands, the operator and a line end to the same
        // buffer. The numbers take the same road as a page's content does.
        pdf::Content content;
        content.Rect(0.5, 1.25, 595.2756, 841.8898).LineWidth(0.75).FillRgb(0.1, 0.5, 1);
        EXPECT_EQ(content.Bytes(), "0.5 1.25 595.276 841.89 re\n0.75 w\n0.1 0.5 1 rg\n");
        // Operands next to a tie or beyond a million among plain ones keep their order.
        content.Clear();
        content.Rect(1.0005, 2, 1e9, -0.0006).MoveTo(1234.5675, 0.5);
        EXPECT_EQ(content.Bytes(), "1 2 1000000000 -0.001 re\n1234.568 0.5 m\n");

        // The whole file under the comma locales: the media box keeps its dots.
        FakeMetrics metrics;
        const auto bytes = WriteQuestionnairePdf({Page{}}, metrics, "{}", Compressor(), kStamp);
        ASSERT_TRUE(bytes.ok());
        EXPECT_NE(bytes.value().find("/MediaBox[0 0 595.276 841.89]"), std::string::npos);
    }
}

// Every byte of each component in a fill: the operands of each rg read back as the byte
// itself by readers that round c * 255 (poppler) and by readers that truncate it, in float
// (MuPDF) or double.
TEST(PdfNumbers, ColoursComeBackExactlyWhetherReadersRoundOrTruncate) {
    using Triple = std::array<int, 3>;
    Page page;
    std::set<Triple> expected;
    for (int n = 0; n < 256; ++n) {
        PlacedCell cell;
        // Cells of height 2, stacked without gaps, take 512 units in all and so fit on one page.
        cell.box = {kLeft, kPageMargin + n * 2.0, 100, 2};
        // Each component runs through all 256 bytes as n does: 7 is odd, so n * 7 modulo 256 hits
        // each value once. For n = 37 the fill is 37, 218 and 3.
        const Rgb fill{static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(255 - n),
                       static_cast<std::uint8_t>(n * 7 % 256)};
        cell.fill = fill;
        page.cells.push_back(cell);
        expected.insert({fill.r, fill.g, fill.b});
    }
    FakeMetrics metrics;
    const auto bytes = WriteQuestionnairePdf({page}, metrics, "{}", Compressor(), kStamp);
    ASSERT_TRUE(bytes.ok());
    const TempDir dir;
    std::ofstream(dir / "colours.pdf", std::ios::binary) << bytes.value();
    // Content streams uncompressed, one operator a line.
    ASSERT_EQ(RunTool("qpdf --qdf --object-streams=disable " +
                      ShellQuoted((dir / "colours.pdf").string()) + " " +
                      ShellQuoted((dir / "plain.pdf").string()))
                  .status,
              0);
    std::set<Triple> rounded, truncatedFloat, truncatedDouble;
    std::istringstream lines(ReadFile(dir / "plain.pdf"));
    for (std::string line; std::getline(lines, line);) {
        double c[3];
        char op[3] = {};
        // Four conversions alone do not prove a fill: a rectangle's four operands match as well,
        // with the first two characters of the fourth in op. The operator's name decides, and its
        // case matters, as RG sets the stroke colour.
        if (std::sscanf(line.c_str(), "%lf %lf %lf %2s", &c[0], &c[1], &c[2], op) != 4 ||
            std::string(op) != "rg") {
            continue;
        }
        Triple r, f, d;
        for (int i = 0; i < 3; ++i) {
            r[i] = static_cast<int>(std::lround(c[i] * 255));
            // Truncation needs operands that are not below the exact quotient. Byte 26 is 26/255,
            // about 0.10196: written as 0.102 it gives 26.01 and truncates to 26, while 0.1019
            // would give 25.98 and truncate to 25.
            f[i] = static_cast<int>(static_cast<float>(c[i]) * 255.0f);
            d[i] = static_cast<int>(c[i] * 255);
        }
        rounded.insert(r);
        truncatedFloat.insert(f);
        truncatedDouble.insert(d);
    }
    // Whole sets are compared, so a colour that is set without being asked for fails the test as
    // much as one that is lost.
    EXPECT_EQ(rounded, expected);
    EXPECT_EQ(truncatedFloat, expected);
    EXPECT_EQ(truncatedDouble, expected);
}

// --- properties of each file written ---

TEST(PdfDocument, EveryFileGetsAFreshStamp) {
    const std::time_t before = std::time(nullptr);
    const auto first = FreshFileStamp();
    const auto second = FreshFileStamp();
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_NE(first.value().id, second.value().id);
    // Times are whole seconds, so the stamps are bracketed by clock readings before and after and
    // not compared with one exact value.
    EXPECT_GE(first.value().time, before);
    EXPECT_LE(second.value().time, after);

    // Each file with a fresh stamp differs from the one before.
    FakeMetrics metrics;
    const auto firstFile =
        WriteQuestionnairePdf({Page{}}, metrics, "{}", Compressor(), FreshFileStamp().value());
    const auto secondFile =
        WriteQuestionnairePdf({Page{}}, metrics, "{}", Compressor(), FreshFileStamp().value());
    ASSERT_TRUE(firstFile.ok() && secondFile.ok());
    // Both files may carry the same second; the identifiers alone are then enough to make them
    // differ.
    EXPECT_NE(firstFile.value(), secondFile.value());
}

TEST(PdfDocument, SameStampGivesTheSameBytes) {
    FakeMetrics metrics;
    const std::vector<Page> pages = MakeSample().pages;
    const auto first = WriteQuestionnairePdf(pages, metrics, "{}", Compressor(), kStamp);
    const auto second = WriteQuestionnairePdf(pages, metrics, "{}", Compressor(), kStamp);
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(first.value(), second.value());
}

// Buffers kept from one document to the next must carry nothing over: a larger document
// before a smaller one, or the other way round, gives each the bytes of a fresh writer.
TEST(PdfDocument, ReusedBuffersGiveTheBytesOfFreshOnes) {
    FakeMetrics metrics;
    const std::vector<Page> large = MakeSample().pages;
    const std::vector<Page> small{Page{}};
    const std::string longAnswers(5000, 'x');
    struct Document {
        const char* what;
        // References and a view, so the page lists and the long answers must outlive the sequence,
        // which they do as locals declared before it.
        const std::vector<Page>& pages;
        std::string_view answers;
    };
    const Document sequence[] = {
        {"the sample", large, longAnswers},
        {"a blank page after the sample", small, "{}"},
        {"the sample after a blank page", large, "{}"},
        {"the sample again", large, "{}"},
    };
    // One set of buffers lives through the whole loop. The order of the sequence is thus part of
    // the test: large before small would show leftovers, small before large a buffer that does not
    // grow properly.
    pdf::PdfBuffers buffers;
    for (const Document& d : sequence) {
        const auto fresh = WriteQuestionnairePdf(d.pages, metrics, d.answers, Compressor(), kStamp);
        const auto reused =
            WriteQuestionnairePdf(d.pages, metrics, d.answers, Compressor(), kStamp, buffers);
        ASSERT_TRUE(fresh.ok() && reused.ok()) << d.what;
        // Compared as a truth value so that a failure does not print two whole binary files.
        EXPECT_TRUE(fresh.value() == reused.value()) << d.what;
    }
}

// The desktop's compressor, counting the streams it compresses.
class CountingCompressor final : public pdf::Compressor {
public:
    std::optional<Error> Encode(std::string_view data, std::string& out) override {
        // Counted before the call is passed on, so an attempt that fails counts too.
        ++calls;
        return encoder_.Encode(data, out);
    }
    std::string_view Method() const override { return encoder_.Method(); }
    int calls = 0;

private:
    pdf::FlateEncoder encoder_;
};

// The same face with other widths, so that its fonts' /Widths differ from FakeMetrics'.
class WiderMetrics final : public FontMetrics {
public:
    bool HasGlyph(FontStyle style, char32_t c) const override { return base_.HasGlyph(style, c); }
    char32_t DrawnAs(FontStyle style, char32_t c) const override { return base_.DrawnAs(style, c); }
    double Advance(FontStyle style, char32_t c) const override {
        // Only the widths change; glyphs and descriptors come from the base. Text therefore needs
        // the same encodings in both faces, and a kept compressed CMap still fits while /Widths
        // must be made anew.
        return base_.Advance(style, c) + 50;
    }
    FaceDescriptor Descriptor(FontStyle style) const override { return base_.Descriptor(style); }

private:
    FakeMetrics base_;
};

// The font objects that a thread keeps from one document to the next carry nothing over: each
// document, whatever was written before it, has the bytes that a fresh thread writes. A
// document written again takes its encodings' compressed CMaps as kept.
TEST(PdfDocument, FontObjectsKeptFromEarlierDocumentsGiveTheBytesOfAFreshThread) {
    const FakeMetrics metrics;
    const WiderMetrics wider;
    const std::vector<Page> sample = MakeSample().pages;
    Page latin;
    latin.cells.push_back(TextCell(Rect{kLeft, 40, kWidth, 30}, {"Plain Latin text (1)"}));
    Page cyrillic;
    cyrillic.cells.push_back(TextCell(Rect{kLeft, 40, kWidth, 30}, {"Кириллица ёЁ № € 😀"}));
    struct Document {
        const char* what;
        const std::vector<Page> pages;
        const FontMetrics& metrics;
        // Whether an earlier entry of the sequence already used the same encodings. Moving or
        // inserting an entry may change the right value for those after it.
        bool encodingsWrittenBefore;
    };
    const Document sequence[] = {
        {"the sample", sample, metrics, false},
        {"the sample again", sample, metrics, true},
        {"Latin only", {latin}, metrics, false},
        {"Cyrillic and beyond", {cyrillic}, metrics, false},
        {"Latin only in wider fonts", {latin}, wider, true},
        {"Latin only again", {latin}, metrics, true},
    };
    for (const Document& d : sequence) {
        CountingCompressor kept;
        const auto written = WriteQuestionnairePdf(d.pages, d.metrics, "{}", kept, kStamp);
        CountingCompressor fresh;
        // A Result needs a value before the thread can assign to it; the error stands in until
        // then and fails the assertion below if nothing was written.
        Result<std::string> freshlyWritten = Error{"not written"};
        // What is kept belongs to a thread, so a new thread starts with nothing. Joining at once
        // ends the thread before its result and its compressor's count are read here.
        std::thread([&] {
            freshlyWritten = WriteQuestionnairePdf(d.pages, d.metrics, "{}", fresh, kStamp);
        }).join();
        ASSERT_TRUE(written.ok() && freshlyWritten.ok()) << d.what;
        EXPECT_TRUE(written.value() == freshlyWritten.value()) << d.what;
        if (d.encodingsWrittenBefore) {
            // Fewer calls and not none, since kept CMaps spare some of the work while other
            // streams are compressed again. Equal counts in the other branch show that nothing
            // kept was used.
            EXPECT_LT(kept.calls, fresh.calls) << d.what;
        } else {
            EXPECT_EQ(kept.calls, fresh.calls) << d.what;
        }
    }
}

// Sets TZ for the scope of a test and restores it.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        // The old value is copied before setenv, which may invalidate the pointer from getenv. The
        // optional tells an unset variable from one set to an empty text, so that the destructor
        // can restore either.
        saved_ = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("TZ", zone, 1);
        // localtime_r is not obliged to look at TZ again, so the new zone is made known
        // explicitly, and once more after it is restored.
        tzset();
    }
    ~TimeZone() {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

TEST(PdfDocument, StampIsTheIdAndTheLocalDatesWithoutZone) {
    // In a POSIX zone the sign counts westwards, so -5:30 lies five and a half hours east of UTC:
    // 14:07:09 UTC becomes the 19:37:09 expected below.
    const TimeZone zone("XYZ-5:30");  // well away from UTC, so that UTC would show
    FakeMetrics metrics;
    const auto bytes = WriteQuestionnairePdf({Page{}}, metrics, "{}", Compressor(), kStamp);
    ASSERT_TRUE(bytes.ok());
    const std::string& file = bytes.value();
    // The bytes from `from` up to the end of the next `to`.
    const auto slice = [&file](std::string_view from, std::string_view to) {
        // The result includes both markers, and is empty when either is missing. Searches start
        // with a line break so that "3 0 obj" is not found inside "13 0 obj".
        const std::size_t start = file.find(from);
        const std::size_t end = start == std::string::npos ? start : file.find(to, start);
        return end == std::string::npos ? std::string()
                                        : file.substr(start, end + to.size() - start);
    };
    EXPECT_EQ(slice("\n3 0 obj\n", "endobj\n"),
              "\n3 0 obj\n<</Title()/Author(FastReport)/Subject(FastReport PDF export)/Keywords()"
              "/Creator()/Producer()/CreationDate(D:20260305193709)/ModDate(D:20260305193709)>>"
              "\nendobj\n");
    EXPECT_EQ(slice("\n1 0 obj\n", "endobj\n"),
              "\n1 0 obj\n<</Type/Catalog/Pages 2 0 R/PageMode/UseNone/ViewerPreferences<<"
              "/PrintScaling/None>>/Names<</EmbeddedFiles<</Names[(questionnaire.json)8 0 R]>>>>"
              "/AF[8 0 R]>>\nendobj\n");
    // The slice ends at the first ">>" that is followed by a line break, which passes over the one
    // closing /Params. #2F is the slash, which a PDF name must escape. The length 13 is that of
    // "{}" after encoding, so it may change with the encoder.
    EXPECT_EQ(slice("\n7 0 obj\n", ">>\n"),
              "\n7 0 obj\n<</Type/EmbeddedFile/Subtype/application#2Fjson/Params<</Size 2"
              "/ModDate(D:20260305193709)>>/Filter/FlateDecode/Length 13>>\n");
    // The description goes beyond ASCII and is therefore written as UTF-16 in hexadecimal after
    // the byte order mark FEFF: 0414 is the first letter, Д.
    EXPECT_EQ(
        slice("\n8 0 obj\n", "endobj\n"),
        "\n8 0 obj\n<</Type/Filespec/F(questionnaire.json)/UF(questionnaire.json)/Desc<FEFF"
        "04140430043D043D044B04350020043E043F0440043E0441043D043E0433043E0020043B0438044104420430"
        ">/EF<</F 7 0 R/UF 7 0 R>>/AFRelationship/Data>>\nendobj\n");
    // /Size is one more than the highest object number: objects 1 to 8 and the free entry 0 give
    // 9.
    EXPECT_EQ(slice("trailer\n", ">>\n"),
              "trailer\n<</Size 9/Root 1 0 R/Info 3 0 R/ID[<000102030405060708090A0B0C0D0E0F>"
              "<000102030405060708090A0B0C0D0E0F>]>>\n");
}

// Characters that the face would show wrongly, each drawn beside the text it must look like:
// a soft hyphen is nothing inside a line and a hyphen where the line breaks at it, a tab a
// blank, other control characters nothing. The text layer keeps them as typed.
TEST(PdfDocument, TabsControlCharactersAndSoftHyphensLookAsSet) {
    struct Case {
        const char* what;
        std::string typed;
        bool hyphenated;
        std::string looksLike;
        std::string extracted;  // poppler gives a tab back as a blank
    };
    // In the last case a hexadecimal escape would take in any hexadecimal digits that follow. It
    // ends in time because a Cyrillic letter and a blank come next.
    const std::vector<Case> cases = {
        {"soft hyphen inside a line", "Пере\u00ADнос", false, "Перенос", "Пере\u00ADнос"},
        {"soft hyphen where the line breaks", "Пере\u00AD", true, "Пере-", "Пере\u00AD"},
        {"tab", "Адрес\tтелефон", false, "Адрес телефон", "Адрес телефон"},
        {"control characters", "Це\x01х\x7F 5", false, "Цех 5", "Це\x01х\x7F 5"},
    };
    // Rows 30 pt apart, so that every row falls on the pixel grid alike.
    constexpr double kRow = 40;
    Page page;
    const auto add = [&page](int row, const std::string& text, bool hyphenated) {
        const PlacedCell cell = TextCell({kLeft, kPageMargin + row * kRow, 300, kRow}, {text});
        page.cells.push_back(
            WithFirstLine(cell, [hyphenated](TextLine& line) { line.hyphenated = hyphenated; }));
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The typed text goes into the even row and the text it must look like directly below it,
        // so each pair can be compared inside one picture.
        add(static_cast<int>(2 * i), cases[i].typed, cases[i].hyphenated);
        add(static_cast<int>(2 * i + 1), cases[i].looksLike, false);
    }
    FakeMetrics metrics;
    const auto bytes = WriteQuestionnairePdf({page}, metrics, "{}", Compressor(), kStamp);
    ASSERT_TRUE(bytes.ok());
    const TempDir dir;
    const fs::path file = dir / "special.pdf";
    std::ofstream(file, std::ios::binary) << bytes.value();
    const Image image = RenderPage(file, 1, dir.path());
    const std::string text =
        RunTool("pdftotext -raw -enc UTF-8 " + ShellQuoted(file.string()) + " -").text;
    ASSERT_GT(image.width, 0);

    const int rowPixels = Px(kRow), left = Px(kLeft), right = Px(kLeft + 300);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const int top = Px(kPageMargin + static_cast<double>(2 * i) * kRow);
        int differing = 0;
        for (int y = top; y < top + rowPixels; ++y) {
            // Each pixel is held against the one a row lower. Rows are exactly 60 pixels high, so
            // the same shapes are smoothed in the same way in both and even one differing pixel
            // counts.
            for (int x = left; x <= right; ++x)
                differing += image.At(x, y) != image.At(x, y + rowPixels);
        }
        EXPECT_EQ(differing, 0) << cases[i].what;
        // Two blank rows would be equal as well, so the lower one must contain something dark. The
        // inset of four pixels keeps the cell's frame from counting as text.
        EXPECT_LT(image.Darkest(left + 4, top + rowPixels + 4, right - 4, top + 2 * rowPixels - 4),
                  128)
            << cases[i].what << ": the text is drawn";
        // The line break after the text makes sure that nothing extracted follows it on the line,
        // such as a hyphen that was only drawn.
        EXPECT_NE(text.find(cases[i].extracted + "\n"), std::string::npos) << cases[i].what << "\n"
                                                                           << text;
    }
}

// --- the real questionnaire with the system's Arial ---

TEST(PdfDocument, DefaultQuestionnaireWithSystemFonts) {
    Questionnaire questionnaire;
    questionnaire.SetText(FormField::Organisation, "ООО «Северная энергия»");
    // The note mixes characters of the code page, characters beyond it and a CJK one, so the real
    // save path has to deal with several encodings at once.
    questionnaire.SetText(FormField::Note, "кабель 3×240 мм², зазор ≤ 5 %, Ø 12, Ça va, 中");
    const Form fields = questionnaire.Fields();
    const ReportData data = BindReportData(questionnaire.Selection(), fields);

    const TempDir dir;
    const fs::path file = dir / "default.pdf";
    SaveSteps steps;
    // Two steps are set here, the choice of the file and the metrics; the other members keep their
    // defaults. The path is captured by reference, so it must outlive the call that saves.
    steps.chooseFile = [&file] { return std::optional<std::string>(file.string()); };
    steps.loadMetrics = [] { return Result<std::shared_ptr<const FontMetrics>>(ArialMetrics()); };
    const SaveOutcome saved = SaveQuestionnaire(questionnaire, steps);
    ASSERT_TRUE(saved.written) << (saved.error ? saved.error->message : "");

    EXPECT_EQ(RunTool("qpdf --check " + ShellQuoted(file.string())).status, 0);
    const Output fonts = RunTool("pdffonts " + ShellQuoted(file.string()));
    EXPECT_NE(fonts.text.find("Arial,Bold"), std::string::npos) << fonts.text;

    std::vector<std::string> expected = {fields.organisation, fields.orderCode, fields.designation};
    for (const ReportRecord& record : data.records) {
        if (!record.Visible)
            continue;
        // Values may wrap in their cells, so both these texts and the extracted page are reduced
        // to single blanks before the search. An empty value is found anywhere and passes.
        expected.push_back(Collapse(record.Param));
        expected.push_back(Collapse(record.Value));
    }
    const std::string raw =
        RunTool("pdftotext -raw -enc UTF-8 " + ShellQuoted(file.string()) + " -").text;
    const std::string collapsed = Collapse(raw);
    for (const std::string& line : expected) {
        EXPECT_NE(collapsed.find(line), std::string::npos) << line << "\n" << raw;
    }
    // Typed on one line, the note comes back character for character in either mode.
    const std::string layout =
        RunTool("pdftotext -layout -enc UTF-8 " + ShellQuoted(file.string()) + " -").text;
    // Searched in the text as extracted, not in the collapsed form, so a line break or a doubled
    // blank inside the note would show.
    EXPECT_NE(raw.find(fields.note), std::string::npos) << raw;
    EXPECT_NE(layout.find(fields.note), std::string::npos) << layout;
}

}  // namespace
}  // namespace vvgron
