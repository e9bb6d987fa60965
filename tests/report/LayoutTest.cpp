/*
 * Lays out whole questionnaires and checks the placed cells that come back: their lines, looks,
 * heights and positions, and the pages they fall on. A test takes a ReportData, usually from
 * PlainData with the field in question replaced, passes it to LayoutQuestionnaire with font
 * metrics, and picks cells by template name through FindAll or Only. The checkpoint fixture
 * measures with ArialMetrics, while the other tests use FixedWidthMetrics, whose equal advances
 * let expected widths be worked out by counting characters. Found points into the pages, so the
 * pages have to stay alive for as long as its cells are read.
 */
#include "report/Layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/Catalogue.h"
#include "tests/support/TestSupport.h"

namespace vvgron {
namespace {

using testing_support::ArialMetrics;
using testing_support::DefaultReportData;

constexpr double kPrintableHeight = 277 * kUnitsPerMillimetre;
// Height of a row whose cells need no more than one line. Taller rows come out in whole units,
// such as 33 and 48.
constexpr double kTemplateRow = 18.89765;
// Distance between baselines at 10 pt. It is not the sum of the ascent and descent in
// FixedWidthMetrics, which would be 1.1 em or 14.67 units.
constexpr double kPitch10 = 15.28;
// Meant for figures written out to a few decimals. Positions that a test computes from other cells
// are held to 1e-9 instead.
constexpr double kTolerance = 1e-3;

// Every character half an em wide: a 10-pt character is 6.667 units, so the 349-unit text
// box of a table cell holds 52 characters and not 53. The ascent is 0.9 em.
class FixedWidthMetrics : public FontMetrics {
public:
    // Having each glyph, and drawing each character as itself, keeps substitution from changing
    // any width.
    bool HasGlyph(FontStyle, char32_t) const override { return true; }
    char32_t DrawnAs(FontStyle, char32_t c) const override { return c; }
    // Advances are in thousandths of an em, as are the ascent and descent below, so 500 is half an
    // em.
    double Advance(FontStyle, char32_t) const override { return 500; }
    FaceDescriptor Descriptor(FontStyle) const override {
        FaceDescriptor d;
        d.ascent = 900;
        // Negative because the descent is measured upwards from the baseline.
        d.descent = -200;
        return d;
    }
};

// A unit is 0.75 pt, so dividing by 0.75 turns points into units. Two characters at 10 pt are 2 *
// 0.5 * 10 / 0.75 = 13.33 units wide.
double CharsWidth(int count, double sizePt = 10) {
    return count * 0.5 * sizePt / 0.75;
}

struct Found {
    int page;  // from 0
    // Borrowed from the pages that were searched, and null when Only finds nothing.
    const PlacedCell* cell;
};

// Results come in page order and, within a page, in the order of its cells. A cell split over
// pages gives one entry for each part, and tests rely on this order to pair the n-th Memo2 with
// the n-th Memo3.
std::vector<Found> FindAll(const std::vector<Page>& pages, std::string_view name) {
    std::vector<Found> found;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        for (const PlacedCell& cell : pages[p].cells) {
            if (cell.name == name)
                found.push_back({static_cast<int>(p), &cell});
        }
    }
    return found;
}

Found Only(const std::vector<Page>& pages, std::string_view name) {
    const std::vector<Found> found = FindAll(pages, name);
    // A fatal assertion cannot be used in a function that returns a value, so a wrong count is
    // recorded and the function goes on. Several matches yield the first, none yields page -1 with
    // a null cell.
    EXPECT_EQ(found.size(), 1u) << name;
    return found.empty() ? Found{-1, nullptr} : found.front();
}

// Distance from the top of the printable area.
double Down(double sheetY) {
    return sheetY - kPageMargin;
}

// Each text is copied into a string of its own, so the result does not depend on the pages.
std::vector<std::string> Texts(const PlacedCell& cell) {
    std::vector<std::string> texts;
    for (const TextLine& line : cell.lines) texts.emplace_back(line.text);
    return texts;
}

// Breaks stand only between the lines: a count of 3 with prefix "- " gives "- 1", "- 2" and "- 3"
// joined by two breaks. One at the end would count as a further, empty line.
std::string NumberedLines(int count, std::string_view prefix) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            text += "\r\n";
        text += std::string(prefix) + std::to_string(i);
    }
    return text;
}

// The data of a questionnaire with one-line parameter rows and empty fields.
ReportData PlainData() {
    ReportData data;
    // Both texts have 8 characters, far below the 52 that fit, so a row grows only when a test
    // replaces one of them.
    for (int i = 0; i < kParameterCount; ++i) data.records[i] = {"параметр", "значение", true};
    data.variables.quantity = "1";
    data.variables.designation = "ВВ-ГРОН-10";
    data.variables.orderCode = "0123456789012345678901234";
    data.variables.execution = std::string(ExecutionTextFixed);
    // Thirteen lines without a trailing break. The fields not assigned here, such as organisation
    // and note, are the empty ones that tests fill as needed.
    data.variables.equipment = NumberedLines(13, "- ");
    return data;
}

// The figures that hold with Arial's widths, measured with the face that stands for it.
class LayoutCheckpointTest : public testing::Test {
protected:
    // The metrics are obtained once for the suite and shared by its tests, which is sound because
    // they are reached through a pointer to const. They are released when the suite ends.
    static void SetUpTestSuite() { metrics_ = ArialMetrics(); }
    static void TearDownTestSuite() { metrics_.reset(); }

    static std::shared_ptr<const FontMetrics> metrics_;
};
std::shared_ptr<const FontMetrics> LayoutCheckpointTest::metrics_;

TEST_F(LayoutCheckpointTest, DefaultQuestionnaireRowsFooterAndPages) {
    const std::vector<Page> pages = LayoutQuestionnaire(DefaultReportData(false), *metrics_);
    ASSERT_EQ(pages.size(), 2u);

    struct Row {
        // The defaults describe an ordinary row, so the test has to list only the rows that
        // differ.
        std::size_t paramLines = 1, valueLines = 1;
        double height = kTemplateRow;
        // Heights are compared exactly, without a tolerance.
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> expected(kParameterCount);
    // The taller cell decides the height: two lines make 33 whether they stand in the parameter
    // or, as for EarthingMethod, in the value. Three lines make 48.
    expected[UndervoltageDelayed] = {2, 1, 33};
    expected[ClosingBlockMagnet] = {3, 1, 48};
    expected[TruckInterlock] = {2, 1, 33};
    expected[EarthingMethod] = {1, 2,
                                33};  // "нижний заземляющий медный стержень (фрикционный тип)"

    const std::vector<Found> params = FindAll(pages, "Memo2");
    const std::vector<Found> values = FindAll(pages, "Memo3");
    // Fatal, because the loop below indexes both vectors up to kParameterCount.
    ASSERT_EQ(params.size(), std::size_t{kParameterCount});
    ASSERT_EQ(values.size(), std::size_t{kParameterCount});
    for (int i = 0; i < kParameterCount; ++i) {
        SCOPED_TRACE(ParamNames[i]);
        // The height is read from the parameter cell and then required of the value cell too, so a
        // row whose two boxes differ in height fails.
        const Row actual{params[i].cell->lines.size(), values[i].cell->lines.size(),
                         params[i].cell->box.height};
        EXPECT_EQ(actual, expected[i]);
        // The value column starts where the parameter column ends and is equally wide; together
        // they span 718.1107 units.
        EXPECT_EQ(values[i].cell->box, (Rect{kPageMargin + 359.05535, params[i].cell->box.top,
                                             359.05535, actual.height}));
        EXPECT_EQ(params[i].page, 0);
    }

    const Found designation = Only(pages, "Memo18");
    EXPECT_EQ(designation.page, 0);
    EXPECT_NEAR(Down(designation.cell->box.bottom()), 990.961, kTolerance);

    // The note block no longer fits under the footer: it opens page 2, the code follows it.
    const Found noteHeading = Only(pages, "Memo4");
    const Found note = Only(pages, "Memo8");
    const Found code = Only(pages, "Memo7");
    EXPECT_EQ(noteHeading.page, 1);
    // The gap of 7.55906 above the heading is kept even at the top of a page.
    EXPECT_NEAR(Down(noteHeading.cell->box.top), 7.55906, kTolerance);
    EXPECT_EQ(note.page, 1);
    EXPECT_NEAR(Down(note.cell->box.bottom()), 71.81107, kTolerance);
    EXPECT_EQ(code.page, 1);
    // The same gap separates the note from the code, which puts the code 79.37013 units down.
    EXPECT_NEAR(Down(code.cell->box.top), 71.81107 + 7.55906, kTolerance);
}

TEST_F(LayoutCheckpointTest, EquipmentBlockGrowsWithItsLines) {
    struct Case {
        bool withdrawable;
        std::size_t lines;
        double height;
    };
    // The withdrawable version has four more lines. At a pitch of 15.28 they add 61.12 units,
    // which shows as 61 between the two whole heights.
    for (const Case& c : {Case{false, 13, 209}, Case{true, 17, 270}}) {
        SCOPED_TRACE(c.lines);
        const std::vector<Page> pages =
            LayoutQuestionnaire(DefaultReportData(c.withdrawable), *metrics_);
        const Found equipment = Only(pages, "Memo17");
        EXPECT_EQ(equipment.cell->lines.size(), c.lines);
        EXPECT_DOUBLE_EQ(equipment.cell->box.height, c.height);
        // The band ends with the block: the spacer and the first row follow.
        EXPECT_NEAR(FindAll(pages, "Memo2").front().cell->box.top,
                    equipment.cell->box.bottom() + 7.55906, kTolerance);
    }
}

// A field without text yields a cell with no lines at all, not one with an empty line, yet its box
// and frame must still be printed.
TEST(LayoutTest, EmptyFieldsPrintFramedBoxesOfTemplateHeight) {
    const FixedWidthMetrics metrics;
    const std::vector<Page> pages = LayoutQuestionnaire(PlainData(), metrics);
    for (const char* name : {"Memo6", "Memo10", "Memo12"}) {
        const Found value = Only(pages, name);
        EXPECT_TRUE(value.cell->lines.empty()) << name;
        EXPECT_DOUBLE_EQ(value.cell->box.height, kTemplateRow) << name;
        EXPECT_TRUE(value.cell->frame.left && value.cell->frame.top && value.cell->frame.right &&
                    value.cell->frame.bottom)
            << name;
    }
    const Found noteHeading = Only(pages, "Memo4");
    const Found note = Only(pages, "Memo8");
    EXPECT_TRUE(note.cell->lines.empty());
    // The heading stands 7.55906 below the start of its block, so adding that gives the full
    // height of the block. It equals the figure in the checkpoint test, so an empty note takes no
    // less room.
    EXPECT_NEAR(note.cell->box.bottom() - noteHeading.cell->box.top + 7.55906, 71.81107,
                kTolerance);
}

TEST(LayoutTest, LooksGiveFontColourFillAndFrame) {
    const FixedWidthMetrics metrics;
    const std::vector<Page> pages = LayoutQuestionnaire(PlainData(), metrics);
    struct Case {
        const char* cell;
        FontStyle style;
        double sizePt;
        Rgb text;
        // An empty optional stands for a cell without a background.
        std::optional<Rgb> fill;
        bool framed;
    };
    const Rgb black{0, 0, 0};
    const std::vector<Case> cases = {
        {"Memo13", FontStyle::Bold, 16, {31, 73, 125}, Rgb{219, 229, 241}, true},
        {"Memo14", FontStyle::Bold, 14, {128, 128, 128}, std::nullopt, false},
        {"Memo15", FontStyle::Bold, 12, black, std::nullopt, true},
        {"Memo5", FontStyle::Bold, 10, black, std::nullopt, true},
        {"Memo6", FontStyle::Regular, 10, black, std::nullopt, true},
        {"Memo19", FontStyle::Bold, 10, black, std::nullopt, true},
        {"Memo17", FontStyle::Regular, 10, black, std::nullopt, true},
        {"Memo7", FontStyle::Regular, 1, black, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const PlacedCell& cell = *Only(pages, c.cell).cell;
        EXPECT_EQ(cell.style, c.style);
        EXPECT_EQ(cell.fontSizePt, c.sizePt);
        EXPECT_EQ(cell.textColor, c.text);
        EXPECT_EQ(cell.fill, c.fill);
        // One flag covers all four sides, so a cell framed on only some of them would fail.
        EXPECT_EQ(cell.frame, (FrameSides{c.framed, c.framed, c.framed, c.framed}));
        // The width is 1 even for cells that have no frame.
        EXPECT_EQ(cell.frameWidth, 1.0);
    }
}

// Names in brackets are replaced in the template's texts, never in the values: a value that
// the user typed with brackets prints as typed, wherever the name stands in its text.
TEST(LayoutTest, TemplateNamesAreReplacedAndTypedBracketsKept) {
    const FixedWidthMetrics metrics;
    ReportData data = PlainData();
    // This value and the next two look like template names, one of them lacking its closing
    // bracket. They would be altered if replacement ran again over text that had already been
    // filled in.
    data.variables.organisation = "[Примечание]";
    data.variables.execution = "[Описание]";
    data.variables.note = "[примечание";
    // The parameter spells out the template's own field for the value. Replacing names after the
    // record's texts were inserted would make the parameter cell show the value.
    data.records[0] = {"[frxUserDataSet1.\"Value\"]", "]", true};
    const std::vector<Page> pages = LayoutQuestionnaire(data, metrics);
    struct Case {
        const char* cell;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"Memo5", "Наименование организации"},
        {"Memo6", "[Примечание]"},
        {"Memo8", "[примечание"},
        {"Memo20", "1"},
        {"Memo16", "Стандартная комплектация вакуумного выключателя [Описание]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        std::string text;
        // The blank goes only between lines, so a one-line cell is compared with its exact text.
        for (const std::string& line : Texts(*Only(pages, c.cell).cell))
            text += (text.empty() ? "" : " ") + line;
        EXPECT_EQ(text, c.text);
    }
    const std::vector<Found> params = FindAll(pages, "Memo2");
    const std::vector<Found> values = FindAll(pages, "Memo3");
    // Fatal, since front() on an empty vector is undefined.
    ASSERT_FALSE(params.empty());
    EXPECT_EQ(Texts(*params.front().cell), std::vector<std::string>{"[frxUserDataSet1.\"Value\"]"});
    EXPECT_EQ(Texts(*values.front().cell), std::vector<std::string>{"]"});
}

TEST(LayoutTest, LinesAreAlignedInTheTextBoxAndStepByThePitch) {
    const FixedWidthMetrics metrics;
    ReportData data = PlainData();
    data.variables.organisation = "ab\r\ncd";
    // The cells are returned by value because the pages they sit in are destroyed when the lambda
    // returns. The test addresses them by position: organisation, subtitle, code.
    const auto alignedCells = [&](const ReportData& d) {
        const std::vector<Page> pages = LayoutQuestionnaire(d, metrics);
        return std::vector<PlacedCell>{*Only(pages, "Memo6").cell, *Only(pages, "Memo14").cell,
                                       *Only(pages, "Memo7").cell};
    };
    const std::vector<PlacedCell> cells = alignedCells(data);
    const PlacedCell& organisation = cells[0];
    const PlacedCell& subtitle = cells[1];
    const PlacedCell& code = cells[2];

    // Left: at the text box's edge, GapX inside the cell; top of the character cell GapY down.
    ASSERT_EQ(organisation.lines.size(), 2u);
    const double top = organisation.box.top + 1;
    EXPECT_EQ(organisation.lines[0].text, "ab");
    EXPECT_NEAR(organisation.lines[0].x, organisation.box.left + 5, 1e-9);
    // The baseline lies one ascent below the top of the line: 0.9 em at 10 pt is 12 units, so the
    // first baseline is 13 units below the top of the box.
    EXPECT_NEAR(organisation.lines[0].baseline, top + 0.9 * 10 / 0.75, 1e-9);
    EXPECT_NEAR(organisation.lines[0].width, CharsWidth(2), 1e-9);
    EXPECT_NEAR(organisation.lines[1].baseline - organisation.lines[0].baseline, kPitch10, 1e-9);

    // Centred between the edges of the text box (GapX 2).
    ASSERT_EQ(subtitle.lines.size(), 1u);
    const double subtitleWidth = CharsWidth(13, 14);  // "Опросный лист"
    // Thirteen characters at 14 pt measure 121.33 units. The text box is 714.1107 wide, which
    // leaves 296.39 on either side, and the line starts 298.39 from the page margin.
    EXPECT_NEAR(subtitle.lines[0].x, kPageMargin + 2 + (718.1107 - 4 - subtitleWidth) / 2, 1e-9);
    EXPECT_NEAR(subtitle.lines[0].width, subtitleWidth, 1e-9);

    // Right: a shorter code ends where a longer one does, 5 units inside the cell.
    data.variables.orderCode = "12";
    // The second layout changes nothing but the order code, so its line can be compared with the
    // long one for a common right end.
    const PlacedCell shortCode = alignedCells(data)[2];
    // Left edge plus width puts the right edge of the cell at 718.1107, and the 5 units inside it
    // bring the text's end to 713.1107 from the margin.
    const double end = kPageMargin + 566.9295 + 151.1812 - 5;
    ASSERT_EQ(code.lines.size(), 1u);
    ASSERT_EQ(shortCode.lines.size(), 1u);
    EXPECT_NEAR(code.lines[0].x + code.lines[0].width, end, 1e-9);
    EXPECT_NEAR(shortCode.lines[0].x + shortCode.lines[0].width, end, 1e-9);
    EXPECT_NEAR(shortCode.lines[0].width, CharsWidth(2, 1), 1e-9);
}

TEST(LayoutTest, OrderCodeNeverWraps) {
    const FixedWidthMetrics metrics;
    ReportData data = PlainData();
    // The blank in the middle is a place where a wrapping cell could break. At 1 pt the 601
    // characters are about 401 units wide, in a cell of 151.1812.
    data.variables.orderCode = std::string(300, '7') + " " + std::string(300, '8');
    const std::vector<Page> pages = LayoutQuestionnaire(data, metrics);
    const PlacedCell& code = *Only(pages, "Memo7").cell;
    ASSERT_EQ(code.lines.size(), 1u);  // wider than the cell: clipped at its edges, not wrapped
    EXPECT_EQ(code.lines[0].text, data.variables.orderCode);
    // Right alignment holds the end in place, so the excess sticks out on the left.
    EXPECT_LT(code.lines[0].x, code.box.left);
    EXPECT_DOUBLE_EQ(code.box.height, 15.11811);
}

TEST(LayoutTest, WrapsGreedilyAtBlanksAndBreaksLongWords) {
    struct Line {
        std::string text;
        // Counts what the width covers: blanks at the end of a line are left out, a hyphen shown
        // at a break is included. It can therefore differ from the number of characters in the
        // text.
        int measuredChars;
        // The text keeps its soft hyphen either way; this tells whether the line ends in a visible
        // one.
        bool hyphenated = false;
    };
    struct Case {
        const char* name;
        std::string text;
        std::vector<Line> lines;
    };
    // A value cell is 359.05535 wide with 5 units off each side. Fifty-two characters take 346.67
    // of the remaining 349.06, and a 53rd would need 353.33.
    const std::string x52(52, 'x');
    const std::string y30(30, 'y');
    // A break here needs room for the hyphen as well. Thirty characters, a blank and 20 more make
    // 51, and the hyphen fills the line to 52. With 21 instead of 20 the hyphen would be the 53rd,
    // so the line breaks at the blank before the word.
    const std::string shy = "\u00AD";
    const auto x = [](int n) { return std::string(n, 'x'); };
    // The control-character texts are split into adjacent literals because a hex escape takes in
    // each hex digit that follows: written in one piece, the letter b would become part of the
    // escape before it.
    const std::vector<Case> cases = {
        {"fits", "ab cd", {{"ab cd", 5}}},
        {"exactly full, trailing blanks not measured", x52 + "   ", {{x52 + "   ", 52}}},
        {"breaks at the last blank that fits", y30 + " " + y30, {{y30 + " ", 30}, {y30, 30}}},
        {"several blanks end the line",
         "ab" + std::string(50, ' ') + "cd",
         {{"ab" + std::string(50, ' '), 2}, {"cd", 2}}},
        {"word longer than the box",
         std::string(120, 'z'),
         {{std::string(52, 'z'), 52}, {std::string(52, 'z'), 52}, {std::string(16, 'z'), 16}}},
        {"long word after a short one",
         "ab " + std::string(60, 'z') + " cd",
         {{"ab ", 2}, {std::string(52, 'z'), 52}, {std::string(8, 'z') + " cd", 11}}},
        {"leading blanks are kept and measured", "  ab", {{"  ab", 4}}},
        {"line breaks of every kind", "a\r\nb\nc\rd", {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}}},
        {"empty lines count", "a\r\n\r\nb\r\n", {{"a", 1}, {"", 0}, {"b", 1}, {"", 0}}},
        {"multi-byte characters",
         "Ж" + std::string(51, 'x') + "Ё",
         {{"Ж" + std::string(51, 'x'), 52}, {"Ё", 1}}},
        {"soft hyphens take no room inside a line", "ab" + shy + "cd", {{"ab" + shy + "cd", 4}}},
        {"breaks after the last soft hyphen that leaves room for the hyphen",
         y30 + " " + x(20) + shy + x(20) + shy + x(20),
         {{y30 + " " + x(20) + shy, 52, true}, {x(20) + shy + x(20), 40}}},
        {"a soft hyphen whose hyphen would not fit is no break",
         y30 + " " + x(21) + shy + x(10),
         {{y30 + " ", 30}, {x(21) + shy + x(10), 31}}},
        {"soft hyphens split a word longer than the box",
         x(40) + shy + x(40),
         {{x(40) + shy, 41, true}, {x(40), 40}}},
        {"a soft hyphen that ends the text shows nothing", "ab" + shy, {{"ab" + shy, 2}}},
        {"a tab is as wide as a blank and breaks like one",
         "a\tb " + y30 + "\t" + y30,
         {{"a\tb " + y30 + "\t", 34}, {y30, 30}}},
        {"other control characters take no room",
         "a\x01"
         "b\x7F"
         "c",
         {{"a\x01"
           "b\x7F"
           "c",
           3}}},
    };
    const FixedWidthMetrics metrics;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportData data = PlainData();
        // Only the first record gets the text, so the first Memo3 is the cell to examine and the
        // other rows stay at one line.
        data.records[0].Value = c.text;
        const std::vector<Page> pages = LayoutQuestionnaire(data, metrics);
        const PlacedCell& value = *FindAll(pages, "Memo3").front().cell;
        // Fatal, because the loop indexes the lines of the cell by the expected count.
        ASSERT_EQ(value.lines.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(value.lines[i].text, c.lines[i].text) << i;
            EXPECT_NEAR(value.lines[i].width, CharsWidth(c.lines[i].measuredChars), 1e-9) << i;
            EXPECT_EQ(value.lines[i].hyphenated, c.lines[i].hyphenated) << i;
        }
    }
}

TEST(LayoutTest, GrowingCellMovesEverythingBelowAndItsNeighbourGrowsAlong) {
    const FixedWidthMetrics metrics;
    struct Case {
        const char* name;
        std::string value;  // of record 3
        double rowHeight;
    };
    const std::vector<Case> cases = {
        {"one line", "значение", kTemplateRow},
        {"two lines", std::string(60, 'x'), 33},
        {"three lines", NumberedLines(3, "ЗИП "), 48},
        {"thirteen lines", NumberedLines(13, "ЗИП "), 201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportData data = PlainData();
        data.records[3].Value = c.value;
        const std::vector<Page> pages = LayoutQuestionnaire(data, metrics);
        const std::vector<Found> params = FindAll(pages, "Memo2");
        const std::vector<Found> values = FindAll(pages, "Memo3");
        // The checks below read up to the row after the grown one, index 4.
        ASSERT_GE(params.size(), 5u);
        EXPECT_DOUBLE_EQ(values[3].cell->box.height, c.rowHeight);
        EXPECT_DOUBLE_EQ(params[3].cell->box.height, c.rowHeight);
        EXPECT_EQ(params[3].cell->lines.size(), 1u);  // its text stays at the top
        // The next row starts exactly where the grown one ends, without overlap or gap.
        EXPECT_NEAR(params[4].cell->box.top, params[3].cell->box.bottom(), 1e-9);
    }

    ReportData data = PlainData();
    // At 6.667 units each, 65 characters fill 433.3 units and a 66th would not fit, so the name
    // breaks into 65 and 5.
    data.variables.organisation = std::string(70, 'x');  // two lines in the 436-unit box
    const std::vector<Page> pages = LayoutQuestionnaire(data, metrics);
    const PlacedCell& label = *Only(pages, "Memo5").cell;
    const PlacedCell& name = *Only(pages, "Memo6").cell;
    EXPECT_DOUBLE_EQ(name.box.height, 33);
    EXPECT_DOUBLE_EQ(label.box.height, 33);
    EXPECT_NEAR(Only(pages, "Memo9").cell->box.top, name.box.bottom(), 1e-9);
}

TEST(LayoutTest, FixedCellsKeepTheirHeightAndClipTheirText) {
    const FixedWidthMetrics metrics;
    ReportData data = PlainData();
    data.variables.designation = NumberedLines(5, "строка ");
    const std::vector<Page> pages = LayoutQuestionnaire(data, metrics);
    const PlacedCell& quantity = *Only(pages, "Memo19").cell;
    const PlacedCell& designation = *Only(pages, "Memo18").cell;
    // Unlike the organisation's row, this cell does not grow with its text. The third line starts
    // two pitches, 30.56 units, below the first, beyond a height of 18.89765.
    EXPECT_DOUBLE_EQ(designation.box.height, kTemplateRow);
    // The second line is partly inside the cell; the rest lie below it and are dropped.
    EXPECT_EQ(Texts(designation), (std::vector<std::string>{"строка 1", "строка 2"}));
    // The footer still ends with its last cells: the note follows 2 units below.
    EXPECT_NEAR(Only(pages, "Memo4").cell->box.top, designation.box.bottom() + 7.55906, 1e-9);
    // From the top of the quantity to the bottom of the designation there are two template rows,
    // so the three further lines have not stretched the footer.
    EXPECT_NEAR(designation.box.bottom() - quantity.box.top, 2 * kTemplateRow, 1e-9);
}

TEST(LayoutTest, HiddenRecordLeavesNoGap) {
    const FixedWidthMetrics metrics;
    ReportData data = PlainData();
    data.records[5].Visible = false;
    // A text of its own makes the hidden record recognisable, as the other records all carry the
    // same words.
    data.records[5].Param = "скрытый";
    const std::vector<Page> pages = LayoutQuestionnaire(data, metrics);
    const std::vector<Found> params = FindAll(pages, "Memo2");
    // Fewer rows are expected, not an empty one. The loop then checks that each row touches the
    // one before it, including across the place of the hidden record.
    ASSERT_EQ(params.size(), std::size_t{kParameterCount - 1});
    for (std::size_t i = 1; i < params.size(); ++i) {
        EXPECT_NEAR(params[i].cell->box.top, params[i - 1].cell->box.bottom(), 1e-9) << i;
        EXPECT_NE(params[i].cell->lines.front().text, "скрытый");
    }
}

// Checks that a split cell's parts open their continuation pages, hold whole lines only and
// together give the text's lines in order.
void ExpectContinuedOverPages(const std::vector<Found>& parts,
                              const std::vector<std::string>& lines) {
    std::vector<std::string> printed;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const PlacedCell& part = *parts[i].cell;
        // One part for each page, with no page skipped between them.
        EXPECT_EQ(parts[i].page, parts.front().page + static_cast<int>(i));
        if (i > 0) {
            EXPECT_NEAR(part.box.top, kPageMargin, 1e-9) << i;
        }
        // No part may reach below the printable area.
        EXPECT_LE(Down(part.box.bottom()), kPrintableHeight + 1e-9) << i;
        for (const TextLine& line : part.lines) {
            // Goes back from the baseline by the ascent of 12 units. This holds only for 10-pt
            // text laid out with FixedWidthMetrics, so callers must use both.
            const double lineTop = line.baseline - 0.9 * 10 / 0.75;
            EXPECT_GE(lineTop, part.box.top - 1e-9) << line.text;
            // The full pitch has to fit, which rules out a line cut in two by the page's end.
            EXPECT_LE(lineTop + kPitch10, part.box.bottom() + 1e-9) << line.text;
            printed.emplace_back(line.text);
        }
    }
    // One comparison over all parts catches lines that were lost, repeated at a page break or put
    // out of order.
    EXPECT_EQ(printed, lines);
}

TEST(LayoutTest, NoteLongerThanAPageContinuesOnTheNextPages) {
    const FixedWidthMetrics metrics;
    ReportData data = PlainData();
    data.variables.note = NumberedLines(200, "примечание ");
    const std::vector<Page> pages = LayoutQuestionnaire(data, metrics);
    const std::vector<Found> parts = FindAll(pages, "Memo8");
    // Three parts ensure one in the middle, which both continues from a page and runs on to the
    // next. The 200 lines need 3056 units.
    ASSERT_GE(parts.size(), 3u);
    std::vector<std::string> lines;
    for (int i = 1; i <= 200; ++i) lines.push_back("примечание " + std::to_string(i));
    ExpectContinuedOverPages(parts, lines);

    EXPECT_EQ(FindAll(pages, "Memo4").size(), 1u);        // the heading is not repeated
    EXPECT_EQ(FindAll(pages, "Memo13").front().page, 0);  // nor the title
    const Found code = Only(pages, "Memo7");
    EXPECT_EQ(code.page, parts.back().page);
    EXPECT_NEAR(code.cell->box.top, parts.back().cell->box.bottom() + 7.55906, 1e-9);
    // The code is the last thing printed, so no page may follow its own.
    EXPECT_EQ(pages.size(), static_cast<std::size_t>(code.page + 1));
}

TEST(LayoutTest, RowTallerThanAPageSplitsBothCellsAlike) {
    const FixedWidthMetrics metrics;
    ReportData data = PlainData();
    data.records[SparePartsKit].Value = NumberedLines(150, "деталь ");
    const std::vector<Page> pages = LayoutQuestionnaire(data, metrics);
    const std::vector<Found> params = FindAll(pages, "Memo2");
    const std::vector<Found> values = FindAll(pages, "Memo3");
    ASSERT_EQ(params.size(), values.size());
    // The rows before the last are unsplit and take one entry each, so the entries from
    // kParameterCount - 1 on are the parts of the last row. This relies on SparePartsKit being the
    // last record.
    const std::vector<Found> paramParts(params.begin() + kParameterCount - 1, params.end());
    const std::vector<Found> valueParts(values.begin() + kParameterCount - 1, values.end());
    ASSERT_GE(valueParts.size(), 3u);

    std::vector<std::string> lines;
    for (int i = 1; i <= 150; ++i) lines.push_back("деталь " + std::to_string(i));
    ExpectContinuedOverPages(valueParts, lines);
    // The parameter has a single line, yet its box is cut at the same places as the value's, so
    // both columns keep matching frames on each page.
    for (std::size_t i = 0; i < valueParts.size(); ++i) {
        EXPECT_EQ(paramParts[i].page, valueParts[i].page);
        EXPECT_DOUBLE_EQ(paramParts[i].cell->box.top, valueParts[i].cell->box.top);
        EXPECT_DOUBLE_EQ(paramParts[i].cell->box.height, valueParts[i].cell->box.height);
    }
    // The text stands in the first part, at the top of the row.
    EXPECT_EQ(Texts(*paramParts.front().cell), (std::vector<std::string>{"параметр"}));
    // The row begins on the page where the previous row ends.
    EXPECT_NEAR(valueParts.front().cell->box.top, values[kParameterCount - 2].cell->box.bottom(),
                1e-9);
    const Found quantity = Only(pages, "Memo19");
    EXPECT_EQ(quantity.page, valueParts.back().page);
    EXPECT_NEAR(quantity.cell->box.top, valueParts.back().cell->box.bottom() + 7.55906, 1e-9);
}

TEST(LayoutTest, EquipmentBlockKeepsItsSpacerAndTheTitleNeverMoves) {
    const FixedWidthMetrics metrics;
    struct Case {
        const char* name;
        int organisationLines;
        int contactPage;    // of Memo1
        int equipmentPage;  // of Memo16
    };
    // Lengths are chosen around the page's end. From 110 to 100 lines the name shrinks by 152.8
    // units, enough for the equipment block to stay on page 2. Sixty-one lines need about 934
    // units, which one page can hold, but not below the title.
    const std::vector<Case> cases = {
        // The name runs onto page 2, where the equipment block would fit but the spacer
        // below it would not: both open page 3.
        {"spacer would be orphaned", 110, 1, 2},
        {"everything fits below the long name", 100, 1, 1},
        // The name's row does not fit under the title; the title opens page 1 and stays.
        {"row too tall to follow the title", 61, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportData data = PlainData();
        data.variables.organisation = NumberedLines(c.organisationLines, "");
        const std::vector<Page> pages = LayoutQuestionnaire(data, metrics);
        EXPECT_EQ(Only(pages, "Memo15").page, 0);
        EXPECT_EQ(Only(pages, "Memo1").page, c.contactPage);
        const Found heading = Only(pages, "Memo16");
        const Found equipment = Only(pages, "Memo17");
        EXPECT_EQ(heading.page, c.equipmentPage);
        EXPECT_EQ(equipment.page, c.equipmentPage);
        const Found firstRow = FindAll(pages, "Memo2").front();
        // The first parameter row must share the page with the equipment block, and the check
        // after it keeps the spacer between them.
        EXPECT_EQ(firstRow.page, c.equipmentPage);
        EXPECT_NEAR(firstRow.cell->box.top, equipment.cell->box.bottom() + 7.55906, 1e-9);
    }

    ReportData data = PlainData();
    data.variables.organisation = NumberedLines(61, "");
    const std::vector<Page> pages = LayoutQuestionnaire(data, metrics);
    EXPECT_EQ(pages[0].cells.size(), 3u);  // the title alone
    // The name moves whole to the top of page 2: Only also requires a single Memo6, so the row was
    // not split to fill the space under the title.
    EXPECT_NEAR(Only(pages, "Memo6").cell->box.top, kPageMargin, 1e-9);
}

}  // namespace
}  // namespace vvgron
