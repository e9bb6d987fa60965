#include "report/Layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Utf8.h"
#include "report/PageTemplate.h"
#include "report/TextSetting.h"

namespace vvgron {
namespace {

constexpr bool NearlyEqual(double a, double b) {
    return a - b < 1e-9 && b - a < 1e-9;
}
static_assert(NearlyEqual(LinePitch(1), 3.28));
static_assert(NearlyEqual(LinePitch(10), 15.28));
static_assert(NearlyEqual(LinePitch(12), 18.00));
static_assert(NearlyEqual(LinePitch(14), 20.72));
static_assert(NearlyEqual(LinePitch(16), 23.28));

// A line that fits its box exactly is not pushed over by rounding of the summed advances.
constexpr double kFitTolerance = 1e-6;  // 1/1000 em

// One line of a cell's text: a slice of it, which may end in blanks that are not measured.
struct WrappedLine {
    std::size_t offset = 0, size = 0;  // bytes in the cell's text
    double width = 0;                  // units
    bool hyphenated = false;           // breaks at its last character, a soft hyphen
};

// The advance widths of the code points below this are kept in a flat table per style, each
// asked of the metrics once per layout: Latin, Greek and Cyrillic, nearly every character.
constexpr char32_t kTabledCodePoints = 0x500;
static_assert(kSoftHyphen < kTabledCodePoints, "characters set specially are tabled");

// Greedy word wrap: breaks at blanks and after soft hyphens, breaks a word wider than the box
// between characters, measures a line without its trailing blanks. Each character is decoded
// and measured once, in the same pass that sums its word and the blanks before it.
// One breaker serves a whole layout, so that its buffers are allocated once.
class LineBreaker {
public:
    explicit LineBreaker(const FontMetrics& metrics) : metrics_(metrics) {
        for (auto& table : tabled_) table.fill(kNotAsked);
        for (FontStyle style : {FontStyle::Regular, FontStyle::Bold})
            hyphen_[StyleIndex(style)] = SetAs(metrics, style, kSoftHyphen, true).advance;
    }

    // Appends the lines of `text`, laid into a box `boxWidth` wide in `look`, to `lines`. The
    // text's own lines end at CR LF, LF or CR; an empty text has no lines.
    void Break(std::string_view text, const LookStyle& look, double boxWidth,
               std::vector<WrappedLine>& lines) {
        if (text.empty())
            return;
        style_ = look.style;
        unitsPerEm_ = look.sizePt / kPointsPerUnit;
        limit_ = boxWidth * 1000 / unitsPerEm_ + kFitTolerance;
        wrap_ = look.wordWrap;
        std::size_t pos = 0;
        for (;;) {
            MakeRoom(text, pos);
            const std::size_t count = ReadParagraph(text, pos);
            BreakParagraph(text, count, lines);
            if (pos == text.size())
                break;
            pos += text.compare(pos, 2, "\r\n") == 0 ? 2 : 1;
        }
    }

private:
    static constexpr double kNotAsked = -1;  // advances are never negative
    // A text up to this long is given room for all of it, without a search for line breaks.
    static constexpr std::size_t kWholeTextBytes = 4096;

    // Room in advance_ and offset_ for the characters of the text's line at `pos` and one
    // more: a line has no more characters than bytes.
    void MakeRoom(std::string_view text, std::size_t pos) {
        std::size_t bytes = text.size() - pos;
        if (bytes > kWholeTextBytes) {
            const std::string_view rest = text.substr(pos);
            const std::string_view line = rest.substr(0, rest.find('\n'));
            bytes = line.substr(0, line.find('\r')).size();
        }
        if (advance_.size() <= bytes) {
            const std::size_t size = std::max(bytes + 1, 2 * advance_.size());
            advance_.resize(size);
            offset_.resize(size);
        }
    }

    // A word and the blanks before it: characters [wordStart, wordEnd), and their widths in
    // 1/1000 em, each summed from the left.
    struct Word {
        std::size_t wordStart = 0, wordEnd = 0;
        double blanks = 0, width = 0;
    };

    // Adds character n, `advance` wide, to `word` (the blanks before it while `inWord` is
    // false), or ends the word and opens the next at a blank that follows it.
    void AddToWords(Word& word, bool& inWord, std::size_t n, double advance, bool blank) {
        if (blank) {
            if (inWord) {
                word.wordEnd = n;
                words_.push_back(word);
                word = {};
                inWord = false;
            }
            word.blanks += advance;
        } else {
            if (!inWord) {
                word.wordStart = n;
                inWord = true;
            }
            word.width += advance;
        }
    }

    // Decodes the text's line at `pos` up to its line break or the end, which `pos` is left
    // at: each character's advance and byte offset into advance_ and offset_ (with the line's
    // end after the last one), its words into words_. Returns the number of characters.
    std::size_t ReadParagraph(std::string_view text, std::size_t& pos) {
        std::array<double, kTabledCodePoints>& tabled = tabled_[StyleIndex(style_)];
        words_.clear();
        Word word;
        bool inWord = false;
        std::size_t n = 0;
        while (pos < text.size()) {
            const auto lead = static_cast<unsigned char>(text[pos]);
            bool blank = false;
            char32_t c = 0;
            offset_[n] = pos;
            if (lead < 0x80) {
                if (lead == '\r' || lead == '\n')
                    break;
                blank = lead == ' ' || lead == '\t';
                c = lead;
                ++pos;
            } else if (const auto next =
                           static_cast<unsigned char>(pos + 1 < text.size() ? text[pos + 1] : 0);
                       lead >= 0xC2 && lead < 0xE0 && (next & 0xC0) == 0x80) {
                // Two bytes, as Cyrillic takes: decoded here, the rest by the UTF-8 decoder.
                c = static_cast<char32_t>(((lead & 0x1FU) << 6) | (next & 0x3FU));
                pos += 2;
            } else {
                c = DecodeUtf8At(text, pos);
            }
            double advance = 0;
            if (c < kTabledCodePoints) {
                advance = tabled[c];
                if (advance == kNotAsked)
                    advance = tabled[c] = SetAs(metrics_, style_, c, false).advance;
            } else {
                advance = metrics_.Advance(style_, c);
            }
            advance_[n] = advance;
            AddToWords(word, inWord, n, advance, blank);
            ++n;
        }
        offset_[n] = pos;
        if (inWord) {  // blanks after the last word stay in the last line's text, unmeasured
            word.wordEnd = n;
            words_.push_back(word);
        }
        return n;
    }

    // The line being filled: its first character and its width so far, without its trailing
    // blanks, in 1/1000 em.
    struct OpenLine {
        std::size_t start = 0;
        double width = 0;
    };

    // Ends `line` before character `end`, `width` wide, and opens the next line there.
    void EndLine(OpenLine& line, std::size_t end, double width, bool hyphenated,
                 std::vector<WrappedLine>& lines) const {
        lines.push_back({offset_[line.start], offset_[end] - offset_[line.start],
                         width * unitsPerEm_ / 1000, hyphenated});
        line = {end, 0};
    }

    // The last soft hyphen among characters first..last-2 of a word after which a hyphen still
    // fits behind `lead` (the line with the blanks before the word), and the word's width
    // through it; `last` when there is none.
    std::pair<std::size_t, double> LastFittingSoftHyphen(std::string_view text, std::size_t first,
                                                         std::size_t last, double lead) const {
        const double hyphen = hyphen_[StyleIndex(style_)];
        std::size_t softBreak = last;
        double through = 0, throughBreak = 0;
        for (std::size_t m = first; m + 1 < last; ++m) {
            through += advance_[m];
            if (lead + through + hyphen > limit_)
                break;
            if (text.compare(offset_[m], offset_[m + 1] - offset_[m], "\u00AD") == 0) {
                softBreak = m;
                throughBreak = through;
            }
        }
        return {softBreak, throughBreak};
    }

    // Lays characters first..last-1, a word wider than the box on its own, as many to a line
    // as fit and at least one; its last piece stays in the open line.
    void SplitWord(std::size_t first, std::size_t last, OpenLine& line,
                   std::vector<WrappedLine>& lines) const {
        for (std::size_t m = first; m < last; ++m) {
            if (m > line.start && line.width + advance_[m] > limit_)
                EndLine(line, m, line.width, false, lines);
            line.width += advance_[m];
        }
    }

    // Wraps the `count` characters that ReadParagraph read last.
    void BreakParagraph(std::string_view text, std::size_t count,
                        std::vector<WrappedLine>& lines) const {
        const double hyphen = hyphen_[StyleIndex(style_)];
        OpenLine line;
        for (const Word& next : words_) {
            // What is left of the word to lay, from character j, and the blanks before it.
            std::size_t j = next.wordStart;
            const std::size_t k = next.wordEnd;
            double blanks = next.blanks;
            double word = next.width;
            for (;;) {
                const double lead = line.width + blanks;
                if (!wrap_ || lead + word <= limit_) {
                    line.width += blanks + word;
                    break;
                }
                const auto [softBreak, throughBreak] = LastFittingSoftHyphen(text, j, k, lead);
                if (softBreak < k) {
                    EndLine(line, softBreak + 1, lead + throughBreak + hyphen, true, lines);
                    j = line.start;
                    word = 0;
                    for (std::size_t m = j; m < k; ++m) word += advance_[m];
                } else if (j > line.start) {  // the blanks before the word end the line
                    EndLine(line, j, line.width, false, lines);
                } else {
                    SplitWord(j, k, line, lines);
                    break;
                }
                blanks = 0;
            }
        }
        EndLine(line, count, line.width, false, lines);
    }

    const FontMetrics& metrics_;
    std::array<std::array<double, kTabledCodePoints>, kFontStyleCount> tabled_;  // by StyleIndex
    std::array<double, kFontStyleCount> hyphen_;  // a soft hyphen that ends a line, by StyleIndex
    FontStyle style_ = FontStyle::Regular;
    double unitsPerEm_ = 1;  // the font size in units
    double limit_ = 0;       // the box width in 1/1000 em
    bool wrap_ = true;
    // Of each character of the current line of the text, as many as its bytes and one more.
    std::vector<double> advance_;
    std::vector<std::size_t> offset_;  // of each character's first byte in the text
    std::vector<Word> words_;          // of the current line of the text
};

double RoundHalfToEven(double x) {
    const double whole = std::floor(x);
    const double fraction = x - whole;
    if (fraction != 0.5)
        return fraction < 0.5 ? whole : whole + 1;
    return std::fmod(whole, 2) == 0 ? whole : whole + 1;
}

// A name that a template text writes in brackets, and the text it stands for in `Source`.
template <typename Source>
struct NamedText {
    std::string_view name;
    std::string Source::*member;
};

inline constexpr std::array<NamedText<ReportVariables>, 9> kVariables{{
    {"Наименование организации", &ReportVariables::organisation},
    {"Адрес и номер телефона организации", &ReportVariables::address},
    {"ФИО контактного лица", &ReportVariables::contact},
    {"Количество данного типоисполнения", &ReportVariables::quantity},
    {"Описание", &ReportVariables::designation},
    {"Примечание", &ReportVariables::note},
    {"Код для заказа", &ReportVariables::orderCode},
    {"Исполнение", &ReportVariables::execution},
    {"Комплектация", &ReportVariables::equipment},
}};

inline constexpr std::array<NamedText<ReportRecord>, 2> kRecordFields{{
    {"frxUserDataSet1.\"Param\"", &ReportRecord::Param},
    {"frxUserDataSet1.\"Value\"", &ReportRecord::Value},
}};

// The value of a bracketed name, or nullptr for a name the template does not use.
const std::string* Lookup(std::string_view name, const ReportVariables& variables,
                          const ReportRecord* record) {
    for (const auto& v : kVariables) {
        if (v.name == name)
            return &(variables.*v.member);
    }
    for (const auto& f : kRecordFields) {
        if (f.name == name && record != nullptr)
            return &(record->*f.member);
    }
    return nullptr;
}

// A template text that needs no copy: one without bracketed names, or one that is a known
// name and nothing else, whose value it then is. nullopt for a text that mixes both.
std::optional<std::string_view> BorrowedText(std::string_view text,
                                             const ReportVariables& variables,
                                             const ReportRecord* record) {
    const std::size_t open = text.find('[');
    if (open == std::string_view::npos)
        return text;
    if (open != 0 || text.find(']') != text.size() - 1 || text.find('[', 1) != text.npos)
        return std::nullopt;
    if (const std::string* value = Lookup(text.substr(1, text.size() - 2), variables, record))
        return *value;
    return std::nullopt;
}

// Appends the template text with each bracketed name replaced; the values themselves are not
// scanned, so brackets that the user typed print as typed.
void JoinText(std::string_view text, const ReportVariables& variables, const ReportRecord* record,
              std::string& out) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('[', pos);
        const std::size_t close = open == std::string_view::npos ? open : text.find(']', open + 1);
        if (close == std::string_view::npos)
            break;
        out.append(text, pos, open - pos);
        const std::string_view name = text.substr(open + 1, close - open - 1);
        if (const std::string* value = Lookup(name, variables, record)) {
            out += *value;
        } else {
            out.append(text, open, close + 1 - open);
        }
        pos = close + 1;
    }
    out.append(text, pos);
}

struct PreparedCell {
    const CellTemplate* cell = nullptr;
    const LookStyle* look = nullptr;
    double height = 0;  // after growth and filling
    double pitch = 0;
    std::size_t firstLine = 0, lineCount = 0;  // in the sequence's lines
    std::string_view borrowed;                 // the text unless it had to be joined
    std::string joined;
    bool ownsText = false;

    std::string_view text() const { return ownsText ? std::string_view(joined) : borrowed; }
    double bottom() const { return cell->top + height; }
    // Band-relative top of line k's character cell.
    double lineTop(std::size_t k) const {
        return cell->top + cell->gapY + static_cast<double>(k) * pitch;
    }
};

// One band with its texts filled, wrapped and measured, ready to be put on a page.
struct PreparedBand {
    double height = 0;
    std::size_t firstCell = 0, cellCount = 0;  // in the sequence's cells
    // The bands of the sequence that keep their chain together and whose chain holds this
    // band, outermost first.
    std::array<int, kBands.size()> keepers{};
    std::size_t keeperCount = 0;
};

// The bands in the order they are placed, with their cells and lines kept in one array each,
// so that preparing a band allocates nothing of its own.
struct PreparedSequence {
    std::vector<PreparedBand> bands;
    std::vector<PreparedCell> cells;
    std::vector<WrappedLine> lines;

    std::span<const PreparedCell> CellsOf(const PreparedBand& band) const {
        return std::span(cells).subspan(band.firstCell, band.cellCount);
    }
    std::span<const WrappedLine> LinesOf(const PreparedCell& cell) const {
        return std::span(lines).subspan(cell.firstLine, cell.lineCount);
    }
    std::span<const int> KeepersOf(const PreparedBand& band) const {
        return std::span(band.keepers).first(band.keeperCount);
    }
};

class SequencePreparer {
public:
    SequencePreparer(const ReportData& data, const FontMetrics& metrics)
        : data_(data), breaker_(metrics) {}

    // The title with its children, one data row per visible record, the footer with its
    // children.
    PreparedSequence Run() {
        std::size_t visible = 0;
        for (const ReportRecord& record : data_.records) visible += record.Visible ? 1 : 0;
        out_.bands.reserve(kBands.size() + visible);
        out_.cells.reserve(16 + 2 * visible);
        out_.lines.reserve(64 + 2 * visible);
        AddChain(ReportTitle1, nullptr);
        for (const ReportRecord& record : data_.records) {
            if (record.Visible)
                AddChain(MasterData1, &record);
        }
        AddChain(Footer1, nullptr);
        return std::move(out_);
    }

private:
    void AddChain(int first, const ReportRecord* record) {
        PreparedBand chain{};
        for (int b = first; b != kNoChild; b = kBands[b].child) {
            PreparedBand band = PrepareBand(kBands[b], record);
            band.keepers = chain.keepers;
            band.keeperCount = chain.keeperCount;
            if (kBands[b].keepWithChild)
                chain.keepers[chain.keeperCount++] = static_cast<int>(out_.bands.size());
            out_.bands.push_back(band);
        }
    }

    PreparedBand PrepareBand(const BandTemplate& band, const ReportRecord* record) {
        PreparedBand out;
        out.height = band.height;
        out.firstCell = out_.cells.size();
        out.cellCount = band.cells.size();
        double lowest = 0;
        for (const CellTemplate& cell : band.cells) {
            const LookStyle& look = StyleOf(cell.look);
            PreparedCell& prepared = out_.cells.emplace_back();
            prepared.cell = &cell;
            prepared.look = &look;
            prepared.height = cell.height;
            prepared.pitch = LinePitch(look.sizePt);
            if (const auto borrowed = BorrowedText(cell.text, data_.variables, record)) {
                prepared.borrowed = *borrowed;
            } else {
                JoinText(cell.text, data_.variables, record, prepared.joined);
                prepared.ownsText = true;
            }
            const std::string_view text = prepared.text();
            prepared.firstLine = out_.lines.size();
            breaker_.Break(text, look, cell.width - 2 * cell.gapX, out_.lines);
            prepared.lineCount = out_.lines.size() - prepared.firstLine;
            if (cell.growth == Growth::Fixed) {
                // Lines below a fixed cell would be clipped away entirely.
                std::size_t shown = 0;
                while (shown < prepared.lineCount && prepared.lineTop(shown) < prepared.bottom())
                    ++shown;
                prepared.lineCount = shown;
                out_.lines.resize(prepared.firstLine + shown);
            } else {
                // The half of the bottom frame line counts; the result is whole units.
                const double natural = RoundHalfToEven(
                    static_cast<double>(prepared.lineCount) * prepared.pitch + 2 * cell.gapY + 0.5);
                prepared.height = std::max(cell.height, natural);
            }
            lowest = std::max(lowest, prepared.bottom());
        }
        for (std::size_t c = out.firstCell; c < out_.cells.size(); ++c) {
            PreparedCell& cell = out_.cells[c];
            if (cell.cell->growth == Growth::Fills)
                cell.height = lowest - cell.cell->top;
        }
        if (band.grows)
            out.height = lowest;
        return out;
    }

    const ReportData& data_;
    LineBreaker breaker_;
    PreparedSequence out_;
};

// Stacks the prepared bands on pages: page breaks, keeping chains together, and splitting
// a band taller than a page at a line boundary.
class Paginator {
public:
    Paginator(const PreparedSequence& sequence, const FontMetrics& metrics)
        : sequence_(sequence),
          bands_(sequence.bands),
          ascent_{metrics.Descriptor(FontStyle::Regular).ascent,
                  metrics.Descriptor(FontStyle::Bold).ascent} {}

    std::vector<Page> Run() {
        placed_.reserve(sequence_.cells.size());
        placedLines_.reserve(sequence_.cells.size());
        lines_.reserve(sequence_.lines.size());
        pageStarts_.push_back(0);
        for (int s = 0; s < static_cast<int>(bands_.size()); ++s) Place(s);
        return Pages();
    }

private:
    struct BandOnPage {
        int band;
        std::size_t firstCell;  // index into placed_
    };

    double Available() const { return kPrintableHeight - y_; }

    void NewPage() {
        pageStarts_.push_back(placed_.size());
        onPage_.clear();
        y_ = 0;
    }

    // The placed cells dealt out to their pages, their lines and the lines' texts copied into
    // one store that they share: each page and the store are allocated once.
    std::vector<Page> Pages() {
        const auto texts = std::make_shared<PlacedTexts>();
        std::size_t characters = 0;
        for (const TextLine& line : lines_) characters += line.text.size();
        texts->characters.resize(characters);
        texts->lines = std::move(lines_);
        std::size_t at = 0;
        for (TextLine& line : texts->lines) {
            char* const copy = texts->characters.data() + at;
            std::copy(line.text.begin(), line.text.end(), copy);
            line.text = std::string_view(copy, line.text.size());
            at += line.text.size();
        }
        for (std::size_t c = 0; c < placed_.size(); ++c) {
            if (placedLines_[c].count == 0)
                continue;
            placed_[c].lines = std::span<const TextLine>(texts->lines)
                                   .subspan(placedLines_[c].first, placedLines_[c].count);
            placed_[c].texts = texts;
        }
        std::vector<Page> pages(pageStarts_.size());
        pageStarts_.push_back(placed_.size());
        const auto start = [this](std::size_t p) {
            return std::make_move_iterator(placed_.begin() +
                                           static_cast<std::ptrdiff_t>(pageStarts_[p]));
        };
        for (std::size_t p = 0; p < pages.size(); ++p)
            pages[p].cells.assign(start(p), start(p + 1));
        return pages;
    }

    void Place(int s) {
        const PreparedBand& band = bands_[s];
        if (band.height <= Available()) {
            PlaceWhole(s);
        } else if (band.height > kPrintableHeight) {
            PlaceSplit(s);
        } else {
            const int moved = ChainStartToMove(band);
            if (moved < 0) {
                NewPage();
                PlaceWhole(s);
                return;
            }
            const auto first = std::find_if(onPage_.begin(), onPage_.end(),
                                            [&](const BandOnPage& b) { return b.band == moved; });
            placed_.erase(placed_.begin() + static_cast<std::ptrdiff_t>(first->firstCell),
                          placed_.end());
            if (first->firstCell < placedLines_.size()) {
                lines_.resize(placedLines_[first->firstCell].first);
                placedLines_.resize(first->firstCell);
            }
            NewPage();
            for (int t = moved; t <= s; ++t) Place(t);
        }
    }

    // The outermost keeping band of s's chains that stands on this page but does not open
    // it (a chain that opens the page would only move to the next page with it), or -1.
    int ChainStartToMove(const PreparedBand& band) const {
        for (int keeper : sequence_.KeepersOf(band)) {
            for (std::size_t i = 1; i < onPage_.size(); ++i) {
                if (onPage_[i].band == keeper)
                    return keeper;
            }
        }
        return -1;
    }

    void PlaceWhole(int s) {
        next_.assign(bands_[s].cellCount, 0);
        Emit(s, 0, bands_[s].height, next_);
        y_ += bands_[s].height;
    }

    void PlaceSplit(int s) {
        const PreparedBand& band = bands_[s];
        std::vector<std::size_t>& next = next_;
        next.assign(band.cellCount, 0);
        double from = 0;
        for (;;) {
            if (band.height - from <= Available()) {
                Emit(s, from, band.height, next);
                y_ += band.height - from;
                return;
            }
            double cut = ChooseCut(band, next, from, from + Available());
            if (cut <= from) {
                if (y_ > 0) {  // nothing of it would stand here: start it on the next page
                    NewPage();
                    continue;
                }
                cut = from + Available();  // a line taller than a page, cut through it
            }
            Emit(s, from, cut, next);
            NewPage();
            from = cut;
        }
    }

    // The lowest band-relative position at or above `limit` that cuts through no text line,
    // and that leaves no cell starting below `from` without any of its lines.
    double ChooseCut(const PreparedBand& band, const std::vector<std::size_t>& next, double from,
                     double limit) const {
        const std::span<const PreparedCell> cells = sequence_.CellsOf(band);
        double cut = limit;
        for (bool moved = true; moved;) {
            moved = false;
            for (std::size_t c = 0; c < cells.size(); ++c) {
                const PreparedCell& cell = cells[c];
                if (cell.cell->top >= cut || cell.bottom() <= from)
                    continue;
                std::size_t k = next[c];
                while (k < cell.lineCount && cell.lineTop(k) + cell.pitch <= cut) ++k;
                if (k == cell.lineCount || cell.lineTop(k) >= cut)
                    continue;
                double candidate = cell.lineTop(k);
                if (k == next[c] && cell.cell->top >= from)
                    candidate = cell.cell->top;
                if (candidate < cut) {
                    cut = candidate;
                    moved = true;
                }
            }
        }
        return cut;
    }

    // Puts the part [from, to) of band s at the current position; `next` holds each cell's
    // first line not yet put on a page.
    void Emit(int s, double from, double to, std::vector<std::size_t>& next) {
        onPage_.push_back({s, placed_.size()});
        const double shift = kPageMargin + y_ - from;
        const std::span<const PreparedCell> cells = sequence_.CellsOf(bands_[s]);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const PreparedCell& prepared = cells[c];
            const CellTemplate& cell = *prepared.cell;
            const LookStyle& look = *prepared.look;
            const double top = std::max(cell.top, from);
            const double bottom = std::min(prepared.bottom(), to);
            if (bottom <= top)
                continue;

            PlacedCell& placed = placed_.emplace_back();
            placed.name = std::string(cell.name);
            placed.box = {kPageMargin + cell.left, top + shift, cell.width, bottom - top};
            placed.fill = look.fill;
            placed.frame = {look.framed, look.framed, look.framed, look.framed};
            placed.style = look.style;
            placed.fontSizePt = look.sizePt;
            placed.textColor = look.textColor;

            const double sizeUnits = look.sizePt / kPointsPerUnit;
            const double ascent = ascent_[StyleIndex(look.style)] * sizeUnits / 1000;
            const double boxLeft = kPageMargin + cell.left + cell.gapX;
            const double boxWidth = cell.width - 2 * cell.gapX;
            const std::span<const WrappedLine> lines = sequence_.LinesOf(prepared);
            const std::string_view text = prepared.text();
            std::size_t shown = next[c];
            while (shown < lines.size() && prepared.lineTop(shown) < to) ++shown;
            placedLines_.push_back({lines_.size(), shown - next[c]});
            for (std::size_t& k = next[c]; k < shown; ++k) {
                const WrappedLine& line = lines[k];
                double x = boxLeft;
                if (look.align == Align::Centre)
                    x += (boxWidth - line.width) / 2;
                if (look.align == Align::Right)
                    x += boxWidth - line.width;
                lines_.push_back({text.substr(line.offset, line.size), x,
                                  prepared.lineTop(k) + shift + ascent, line.width,
                                  line.hyphenated});
            }
        }
    }

    const PreparedSequence& sequence_;
    const std::vector<PreparedBand>& bands_;
    double ascent_[kFontStyleCount];  // 1/1000 em, by StyleIndex
    // Where a placed cell's lines are in lines_.
    struct LineRange {
        std::size_t first = 0, count = 0;
    };

    // The cells placed so far, page after page, and their lines, which view the prepared
    // texts until Pages() copies them.
    std::vector<PlacedCell> placed_;
    std::vector<LineRange> placedLines_;  // of each cell of placed_
    std::vector<TextLine> lines_;
    std::vector<std::size_t> pageStarts_;  // each page's first cell in placed_
    std::vector<BandOnPage> onPage_;
    std::vector<std::size_t> next_;  // of the band being placed, see Emit
    double y_ = 0;                   // from the top of the printable area
};

}  // namespace

std::vector<Page> LayoutQuestionnaire(const ReportData& data, const FontMetrics& metrics) {
    const PreparedSequence sequence = SequencePreparer(data, metrics).Run();
    return Paginator(sequence, metrics).Run();
}

}  // namespace vvgron
