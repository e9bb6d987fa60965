// What a save costs: building the pages and writing the PDF to memory.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answers/Answers.h"
#include "model/Questionnaire.h"
#include "model/Utf8.h"
#include "pdf/PdfDocument.h"
#include "report/Layout.h"
#include "report/ReportData.h"
#include "system/FileStamp.h"
#include "system/SaveQuestionnaire.h"
#include "tests/support/TestSupport.h"

namespace vvgron {
namespace {

// Loaded once: resolving the fonts is not part of a save's cost.
const FontMetrics& Metrics() {
    // ArialMetrics() reports failure by throwing; no benchmark that asks for the metrics can run
    // without them, so the message goes to stderr and the process ends with status 1.
    try {
        return *testing_support::ArialMetrics();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        std::exit(1);
    }
}

// The loader a save is given, handing out the metrics loaded once.
Result<std::shared_ptr<const FontMetrics>> LoadedMetrics() {
    // This has the shape of the loader BuildQuestionnaireDocument expects. It catches nothing
    // itself: SaveInMemory calls Metrics() first, so a failed load ends the process there and not
    // in the timed loop.
    return testing_support::ArialMetrics();
}

enum class Organisation { Empty, Filled };

// The questionnaire as it stands when the user presses the save button with the defaults,
// with or without the organisation's name, address and contact typed in.
Questionnaire DefaultsAtSave(Organisation organisation = Organisation::Empty) {
    Questionnaire questionnaire;
    if (organisation == Organisation::Filled) {
        questionnaire.SetText(FormField::Organisation, "ООО «Северная энергия»");
        questionnaire.SetText(FormField::Address,
                              "г. Вологда, ул. Заводская, 12; тел. +7 (8172) 55-01-20");
        questionnaire.SetText(FormField::Contact, "Иванова Мария Петровна");
    }
    return questionnaire;
}

// Ready-made report data that skips the Questionnaire and its binding, for the benchmarks that
// time layout and PDF alone.
ReportData DefaultQuestionnaire() {
    return testing_support::DefaultReportData();
}

// Appends to the note with CR LF between lines and none after the last, so WithNote(3) adds three
// lines and two breaks, and WithNote(0) leaves the note as it was.
ReportData WithNote(int lines) {
    ReportData data = DefaultQuestionnaire();
    for (int i = 1; i <= lines; ++i) {
        if (i > 1)
            data.variables.note += "\r\n";
        data.variables.note += "Строка примечания номер " + std::to_string(i) +
                               ": дополнительные требования заказчика к выключателю";
    }
    return data;
}

// Binding, layout and the PDF in memory, as a save does them.
void SaveInMemory(benchmark::State& state, const Questionnaire& questionnaire) {
    // Called for its side effect: the fonts are loaded before the clock starts, so the first
    // iteration does not pay for them.
    Metrics();
    std::size_t pages = 0, bytes = 0;
    for (auto _ : state) {
        const Result<BuiltDocument> document =
            BuildQuestionnaireDocument(questionnaire, LoadedMetrics);
        if (!document) {
            state.SkipWithError(document.error().message.c_str());
            // SkipWithError only marks the run as failed and does not leave the body, and what
            // follows needs document.value(), so the loop must be left here.
            break;
        }
        // The stamp is taken inside the loop, since every save takes a new one and its cost
        // belongs to the measurement.
        const Result<std::string> pdf = WriteQuestionnairePdf(
            document.value().pages, *document.value().metrics, document.value().answers,
            testing_support::StreamCompressor(), FreshFileStamp().value());
        if (!pdf)
            state.SkipWithError(pdf.error().message.c_str());
        pages = document.value().pages.size();
        bytes = pdf ? pdf.value().size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    // The counters describe the last iteration only. Every iteration saves the same questionnaire,
    // so one is enough; after a failure they show what was reached, with zero bytes for a PDF that
    // was not written.
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_DefaultQuestionnaire(benchmark::State& state) {
    SaveInMemory(state, DefaultsAtSave());
}
BENCHMARK(BM_DefaultQuestionnaire)->Unit(benchmark::kMicrosecond);

void BM_FilledOrganisation(benchmark::State& state) {
    SaveInMemory(state, DefaultsAtSave(Organisation::Filled));
}
BENCHMARK(BM_FilledOrganisation)->Unit(benchmark::kMicrosecond);

// The floor a save is measured against: a PDF written by hand from pages laid out and answers
// serialised once beforehand, with the same drawing operators, one fixed Windows-1251 font
// per style and the answers as an embedded file. It binds nothing, lays nothing out and keeps
// no font bookkeeping beyond a used-code set. Its streams go through `Compress`: the
// document's own compressor for the equal floor, one zlib state at zlib's default level for
// the second reference.
template <typename Compress>
class HandWrittenPdf {
public:
    // The width tables depend only on the metrics, so they are formatted once here and copied into
    // each document. They cover codes 32 to 255, matching the /FirstChar and /LastChar written
    // with the fonts, with a line break after every code ending in hex F (47, 63 and so on up to
    // 255).
    HandWrittenPdf(const FontMetrics& metrics, Compress compress) : compress_(compress) {
        for (int style = 0; style < 2; ++style) {
            const FontStyle face = style == 1 ? FontStyle::Bold : FontStyle::Regular;
            std::string& widths = widths_[style];
            for (int code = 32; code <= 255; ++code) {
                Integer(widths, std::lround(metrics.Advance(face, Unicode(code))));
                widths += code % 16 == 15 ? '\n' : ' ';
            }
        }
    }
    // The pages and the answers as a PDF; streamBytes gets the size of the streams before
    // compression.
    const std::string& Write(const std::vector<Page>& pages, std::string_view answers,
                             std::size_t& streamBytes) {
        // Everything a previous call left is reset here, while the strings keep their capacity, so
        // repeated calls mostly do without allocation. The header is 15 bytes long, which makes 15
        // the offset of object 1.
        out_.assign("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
        offsets_.clear();
        used_.assign(256, false);
        streamBytes = 0;
        const int firstPage = 5;  // 1 catalog, 2 pages, 3 and 4 the fonts
        Begin(1);
        // Each page takes two numbers, the page and its content stream; then come the character
        // map, the answers file and its file specification. With two pages, the pages are 5 and 7,
        // their contents 6 and 8, the map 9, the file 10 and the specification 11. The catalog
        // refers to file + 1 before that object exists, so this numbering must agree with the
        // Begin and Stream calls below.
        const int file = firstPage + 2 * static_cast<int>(pages.size()) + 1;
        out_ += "<</Type/Catalog/Pages 2 0 R/Names<</EmbeddedFiles<</Names[(questionnaire.json)";
        Integer(out_, file + 1);
        out_ += " 0 R]>>>>/AF[";
        Integer(out_, file + 1);
        out_ += " 0 R]>>\nendobj\n";
        Begin(2);
        out_ += "<</Type/Pages/Count ";
        Integer(out_, static_cast<long long>(pages.size()));
        out_ += "/Kids[";
        for (std::size_t i = 0; i < pages.size(); ++i) {
            Integer(out_, firstPage + 2 * static_cast<long long>(i));
            out_ += " 0 R ";
        }
        out_ += "]>>\nendobj\n";
        // The pages are written before fonts 3 and 4, which is allowed because the cross-reference
        // table finds objects by number and not by position. Drawing them also fills used_, which
        // the character map needs.
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const int id = firstPage + 2 * static_cast<int>(i);
            Begin(id);
            out_ +=
                "<</Type/Page/Parent 2 0 R/MediaBox[0 0 595.276 841.89]/Resources<</Font<</F1 "
                "3 0 R/F2 4 0 R>>>>/Contents ";
            Integer(out_, id + 1);
            out_ += " 0 R>>\nendobj\n";
            DrawPage(pages[i]);
            // Counted before Stream compresses it; the map and the answers are added the same way
            // below, so streamBytes covers all the compressor's input and none of the plain
            // objects.
            streamBytes += content_.size();
            Stream(id + 1, content_);
        }
        const int cmap = firstPage + 2 * static_cast<int>(pages.size());
        for (int style = 0; style < 2; ++style) {
            Begin(3 + style);
            out_ += style == 1 ? "<</Type/Font/Subtype/TrueType/BaseFont/Arial,Bold"
                               : "<</Type/Font/Subtype/TrueType/BaseFont/Arial";
            out_ += "/FirstChar 32/LastChar 255/Encoding/WinAnsiEncoding/ToUnicode ";
            Integer(out_, cmap);
            out_ += " 0 R/Widths[";
            out_ += widths_[style];
            out_ += "]>>\nendobj\n";
        }
        // Must come after the last DrawPage, as it lists the codes the pages marked in used_. Both
        // fonts share this one map.
        ToUnicode();
        streamBytes += content_.size();
        Stream(cmap, content_);
        content_.assign(answers);
        streamBytes += content_.size();
        // In a PDF name a slash has to be written as #2F, so this subtype reads application/json.
        Stream(file, content_, "/Type/EmbeddedFile/Subtype/application#2Fjson");
        Begin(file + 1);
        out_ += "<</Type/Filespec/F(questionnaire.json)/UF(questionnaire.json)/EF<</F ";
        Integer(out_, file);
        out_ += " 0 R>>/AFRelationship/Data>>\nendobj\n";

        // Taken before the keyword is appended, because startxref has to give the offset of the
        // word xref itself.
        const std::size_t xref = out_.size();
        out_ += "xref\n0 ";
        // One more than the objects written, for the free entry of object 0 that heads the table.
        // With two pages there are 11 objects and the count is 12; the trailer's /Size repeats it.
        Integer(out_, static_cast<long long>(offsets_.size()) + 1);
        out_ += "\n0000000000 65535 f \n";
        for (std::size_t offset : offsets_) {
            // A table entry is exactly 20 bytes, blank and line feed included, since readers find
            // entries by multiplication. Offset 15 gives "0000000015 00000 n " and the line feed;
            // the 21st byte holds the terminator and is not appended.
            char entry[21];
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
            out_.append(entry, 20);
        }
        out_ += "trailer\n<</Size ";
        Integer(out_, static_cast<long long>(offsets_.size()) + 1);
        out_ += "/Root 1 0 R>>\nstartxref\n";
        Integer(out_, static_cast<long long>(xref));
        out_ += "\n%%EOF\n";
        return out_;
    }

private:
    // The character a one-byte code stands for: 0xC0 to 0xFF are the letters U+0410 to U+044F in
    // order, the two guillemets keep their value, and codes below 0x7F are themselves. Every other
    // code gives a question mark, whose width then fills its place in the width table.
    static char32_t Unicode(int code) {
        if (code >= 0xC0)
            return U'\u0410' + static_cast<char32_t>(code - 0xC0);
        if (code == 0xAB || code == 0xBB)
            return static_cast<char32_t>(code);
        return code < 0x7F ? static_cast<char32_t>(code) : U'?';
    }

    // The reverse of Unicode for the characters it knows: U+0410 gives 0xC0 and U+044F gives 0xFF.
    // Anything else, such as a long dash, the numero sign or a control character, is drawn as a
    // question mark, so the text may differ from the questionnaire's while each character still
    // costs one byte.
    static unsigned char Code(char32_t c) {
        if (c >= U'\u0410' && c <= U'\u044F')
            return static_cast<unsigned char>(c - U'\u0410' + 0xC0);
        if (c == U'«' || c == U'»' || (c >= 0x20 && c < 0x7F))
            return static_cast<unsigned char>(c);
        return '?';
    }

    // The 24 characters hold any long long with its sign, so to_chars cannot run out of room. It
    // writes no terminator, hence the append up to the returned pointer.
    static void Integer(std::string& out, long long value) {
        char digits[24];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    }

    // Three decimals without trailing zeros, as the document writes its numbers.
    void Real(double value) {
        // Fixed notation with three decimals always contains a point, and the trimming relies on
        // it: the loop stops there at the latest and leaves the zeros of the whole part alone.
        // 0.750 becomes 0.75, and 100.000 becomes 100. and then 100.
        char digits[64];
        char* end =
            std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 3).ptr;
        while (end[-1] == '0') --end;
        if (end[-1] == '.')
            --end;
        content_.append(digits, end);
        content_ += ' ';
    }

    // The layout measures down from the top of the page and PDF up from the bottom, and a PDF
    // rectangle starts at its lower left corner; so y is the page height less the box's bottom
    // edge.
    void Box(const Rect& box, double pageHeight) {
        Real(box.left * kPointsPerUnit);
        Real((pageHeight - box.bottom()) * kPointsPerUnit);
        Real(box.width * kPointsPerUnit);
        Real(box.height * kPointsPerUnit);
        content_ += "re\n";
    }

    void Colour(Rgb c) {
        // fill_ mirrors the colour the page's content stream has in force, so cells in a row with
        // the same colour write the operator once. Every change of fill colour has to go through
        // here or the mirror goes stale.
        if (c == fill_)
            return;
        fill_ = c;
        Real(c.r / 255.0);
        Real(c.g / 255.0);
        Real(c.b / 255.0);
        content_ += "rg\n";
    }

    // The cell's lines, clipped to its box.
    void DrawLines(const PlacedCell& cell, double pageHeight) {
        // Set before q on purpose: Q restores the graphics state, so a colour set between the two
        // would be undone while fill_ still remembered it, and the next cell could be drawn in the
        // wrong colour.
        Colour(cell.textColor);
        content_ += "q\n";
        Box(cell.box, pageHeight);
        // W takes the rectangle as the clipping path and n ends the path without painting it. The
        // clip lasts until Q, so text running past its cell is cut and later cells are not
        // affected.
        content_ += "W\nn\nBT\n";
        content_ += cell.style == FontStyle::Bold ? "/F2 " : "/F1 ";
        Real(cell.fontSizePt);
        content_ += "Tf\n";
        // Td moves relative to the start of the previous line, and BT starts from the origin; so
        // the first move is the full position and later ones are differences. Baselines at 700 and
        // 688 points with the same x give moves of 700 and then -12 in y.
        double lastX = 0, lastY = 0;
        for (const TextLine& line : cell.lines) {
            const double x = line.x * kPointsPerUnit;
            const double y = (pageHeight - line.baseline) * kPointsPerUnit;
            Real(x - lastX);
            Real(y - lastY);
            content_ += "Td\n(";
            lastX = x;
            lastY = y;
            // The loop has no step of its own: DecodeUtf8At moves pos past the character it reads.
            for (std::size_t pos = 0; pos < line.text.size();) {
                const unsigned char code = Code(DecodeUtf8At(line.text, pos));
                used_[code] = true;
                // Parentheses and the backslash delimit or escape inside a PDF string, so they get
                // a backslash in front. Code() lets no control characters through, so nothing else
                // needs escaping.
                if (code == '(' || code == ')' || code == '\\')
                    content_ += '\\';
                content_ += static_cast<char>(code);
            }
            content_ += ")Tj\n";
        }
        content_ += "ET\nQ\n";
    }

    void DrawPage(const Page& page) {
        content_.assign("2 J\n");
        // Each page starts with a fresh graphics state, so the colour the previous page ended with
        // must not count as already set.
        fill_ = Rgb{};
        bool thinLines = false;
        for (const PlacedCell& cell : page.cells) {
            // Later operators paint over earlier ones: the fill goes first so that it does not
            // cover the text, and the frame last so that the fill does not cover its inner half.
            if (cell.fill) {
                Colour(*cell.fill);
                Box(cell.box, page.height);
                content_ += "f\n";
            }
            if (!cell.lines.empty())
                DrawLines(cell, page.height);
            if (cell.frame.any()) {
                // The line width is written once, before the page's first frame. It is set outside
                // the q and Q of DrawLines, so it stays in force for all later frames.
                if (!thinLines)
                    content_ += "0.75 w\n";
                thinLines = true;
                Box(cell.box, page.height);
                content_ += "S\n";
            }
        }
    }

    // One entry per code the pages used.
    void ToUnicode() {
        content_.assign(
            "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
            "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
            "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
            "1 begincodespacerange\n<00><FF>\nendcodespacerange\n");
        int count = 0;
        // The count has to stand before the entries, so the codes are gone through twice.
        for (int code = 0; code < 256; ++code) count += used_[code] ? 1 : 0;
        Integer(content_, count);
        content_ += " beginbfchar\n";
        for (int code = 0; code < 256; ++code) {
            if (!used_[code])
                continue;
            // An entry takes 11 characters and a terminator; code 0xC0 gives <C0><0410> and a line
            // feed.
            char entry[16];
            std::snprintf(entry, sizeof entry, "<%02X><%04X>\n", code,
                          static_cast<unsigned>(Unicode(code)));
            content_ += entry;
        }
        content_ += "endbfchar\nendcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
    }

    // Records where object id starts, so it must be called directly before the object's text is
    // appended. Numbers may come out of order: after object 2, Begin(5) leaves the slots of 3 and
    // 4 at zero until the fonts are written. Every number up to the highest must be begun once, or
    // its table entry would point to offset 0.
    void Begin(int id) {
        if (offsets_.size() < static_cast<std::size_t>(id))
            offsets_.resize(id);
        offsets_[id - 1] = out_.size();
        Integer(out_, id);
        out_ += " 0 obj\n";
    }

    void Stream(int id, const std::string& data, std::string_view keys = {}) {
        Begin(id);
        // The dictionary states the compressed length, so compression comes before it. compress_
        // must replace what compressed_ held from the stream before, not append to it.
        compress_(data, compressed_);
        out_ += "<<";
        out_ += keys;
        out_ += "/Filter/FlateDecode/Length ";
        Integer(out_, static_cast<long long>(compressed_.size()));
        out_ += ">>\nstream\n";
        out_ += compressed_;
        out_ += "\nendstream\nendobj\n";
    }

    Compress compress_;
    Rgb fill_;
    std::string widths_[2];
    // Members rather than locals, so their capacity carries over from one stream and document to
    // the next. compressed_ has to be separate from content_, as the compressor reads one while
    // writing the other.
    std::string out_, content_, compressed_;
    // The byte offset of object n is at index n - 1.
    std::vector<std::size_t> offsets_;
    std::vector<bool> used_;
};

// One zlib state reused across documents, at zlib's default level.
class ZlibStream {
public:
    ZlibStream() { deflateInit(&zlib_, Z_DEFAULT_COMPRESSION); }
    ~ZlibStream() { deflateEnd(&zlib_); }
    // zlib's internal state belongs to the one z_stream it was set up for, and a copy would also
    // end that state twice.
    ZlibStream(const ZlibStream&) = delete;
    ZlibStream& operator=(const ZlibStream&) = delete;

    void Compress(std::string_view data, std::string& out) {
        deflateReset(&zlib_);
        // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can
        // complete the stream; the string is then cut to the bytes written. The bound depends on
        // the state's settings, so it is asked for after the reset.
        out.resize(deflateBound(&zlib_, data.size()));
        zlib_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        zlib_.avail_in = static_cast<uInt>(data.size());
        zlib_.next_out = reinterpret_cast<Bytef*>(out.data());
        zlib_.avail_out = static_cast<uInt>(out.size());
        deflate(&zlib_, Z_FINISH);
        out.resize(out.size() - zlib_.avail_out);
    }

private:
    z_stream zlib_{};
};

// The floor for the filled-in organisation's pages and answers, written with `compress`;
// VVGRON_FLOOR_PDF=PATH keeps the last file.
template <typename Compress>
void HandWrittenFloor(benchmark::State& state, Compress compress) {
    const FontMetrics& metrics = Metrics();
    const Questionnaire questionnaire = DefaultsAtSave(Organisation::Filled);
    // Binding, layout and serialising stay outside the timed loop; only Write is measured.
    const std::vector<Page> pages = LayoutQuestionnaire(
        BindReportData(questionnaire.Selection(), questionnaire.Fields()), metrics);
    const std::string answers = SerialiseAnswers(AnswersOf(questionnaire));
    HandWrittenPdf<Compress> writer(metrics, compress);
    std::size_t bytes = 0, streamBytes = 0;
    for (auto _ : state) {
        bytes = writer.Write(pages, answers, streamBytes).size();
        benchmark::DoNotOptimize(bytes);
    }
    // The document is written once more after the loop, so the disk does not enter the timing. The
    // reference Write returns is to the writer's own buffer and holds until the next call.
    if (const char* path = std::getenv("VVGRON_FLOOR_PDF")) {
        if (std::FILE* file = std::fopen(path, "wb")) {
            const std::string& pdf = writer.Write(pages, answers, streamBytes);
            std::fwrite(pdf.data(), 1, pdf.size(), file);
            std::fclose(file);
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["streamBytes"] = static_cast<double>(streamBytes);
}

// The equal floor: the document's compressor (libdeflate at kFlateLevel, the thread's one
// compressor reused), so that the two differ only in the work around the compression.
void BM_HandWrittenFloor(benchmark::State& state) {
    HandWrittenFloor(state, [&state](std::string_view data, std::string& out) {
        if (const std::optional<Error> failed =
                testing_support::StreamCompressor().Encode(data, out))
            state.SkipWithError(failed->message.c_str());
    });
}
BENCHMARK(BM_HandWrittenFloor)->Unit(benchmark::kMicrosecond);

// The second reference: zlib at its default level, which compresses harder and slower.
void BM_HandWrittenFloorZlib(benchmark::State& state) {
    ZlibStream zlib;
    HandWrittenFloor(
        state, [&zlib](std::string_view data, std::string& out) { zlib.Compress(data, out); });
}
BENCHMARK(BM_HandWrittenFloorZlib)->Unit(benchmark::kMicrosecond);

// A questionnaire at its start, as a batch takes one for every file.
void BM_FreshQuestionnaire(benchmark::State& state) {
    for (auto _ : state) {
        Questionnaire questionnaire;
        // Makes the compiler treat the object as used, so that its construction is not optimised
        // away.
        benchmark::DoNotOptimize(questionnaire);
    }
}
BENCHMARK(BM_FreshQuestionnaire)->Unit(benchmark::kMicrosecond);

void BM_LayoutOnly(benchmark::State& state) {
    const FontMetrics& metrics = Metrics();
    const ReportData data = DefaultQuestionnaire();
    for (auto _ : state) benchmark::DoNotOptimize(LayoutQuestionnaire(data, metrics));
}
BENCHMARK(BM_LayoutOnly)->Unit(benchmark::kMicrosecond);

// Layout and PDF for a note of state.range(0) lines; the cost should grow linearly.
void BM_LongNote(benchmark::State& state) {
    const FontMetrics& metrics = Metrics();
    const ReportData data = WithNote(static_cast<int>(state.range(0)));
    // The answers of an untouched questionnaire, which do not carry the note: the embedded file
    // stays the same size, and only layout and page content grow with the lines.
    const std::string answers = SerialiseAnswers(AnswersOf(Questionnaire()));
    std::size_t pages = 0, bytes = 0;
    for (auto _ : state) {
        const std::vector<Page> laidOut = LayoutQuestionnaire(data, metrics);
        const Result<std::string> pdf =
            WriteQuestionnairePdf(laidOut, metrics, answers, testing_support::StreamCompressor(),
                                  FreshFileStamp().value());
        if (!pdf)
            state.SkipWithError(pdf.error().message.c_str());
        pages = laidOut.size();
        bytes = pdf ? pdf.value().size() : 0;
        benchmark::DoNotOptimize(pdf);
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["bytes"] = static_cast<double>(bytes);
    // Gives Complexity() the size to fit the measured times against.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LongNote)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The whole save from the window's fields with a spare-parts memo of state.range(0) lines:
// binding, the answers file, layout and PDF; the cost should grow linearly.
void BM_LongSpareParts(benchmark::State& state) {
    Metrics();
    Questionnaire questionnaire;
    // The memo is printed only when the kit is chosen; without this click the row would show a
    // fixed word and the benchmark would not measure the memo's layout.
    questionnaire.Click(SparePartsKit, 1);
    std::string memo;
    for (int i = 1; i <= state.range(0); ++i) {
        if (i > 1)
            memo += "\r\n";
        memo += "Болт М12 № " + std::to_string(i);  // 100000 lines stay within the memo's limit
    }
    questionnaire.SetText(FormField::SpareParts, memo);
    // The timed loop is in here; building the memo above is not measured.
    SaveInMemory(state, questionnaire);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LongSpareParts)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
}  // namespace vvgron

BENCHMARK_MAIN();
