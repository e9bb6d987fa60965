#include "PdfDocument.h"

#include <sys/random.h>

#include <array>
#include <bitset>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <optional>
#include <unordered_map>

#include "AdobeGlyphList.h"
#include "PdfWriter.h"
#include "SystemReason.h"
#include "Utf8.h"

namespace vvgron {
namespace {

using pdf::Content;
using pdf::Obj;
using pdf::PdfWriter;
using pdf::Ref;

// Windows-1251 from 0x80 to 0xFF; 0 where the code page has no character (0x98).
constexpr std::array<char32_t, 128> kCp1251Upper = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 0xC0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 0xC8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 0xD0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 0xD8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // 0xE0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // 0xE8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // 0xF0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // 0xF8
};

// The Windows-1251 code of a printable character, or -1 when the code page lacks it.
int Cp1251Code(char32_t c) {
    if (c < 0x20 || c == 0x7F)
        return -1;
    if (c < 0x7F)
        return static_cast<int>(c);
    if (c >= U'\u0410' && c <= U'\u044F')
        return static_cast<int>(c - U'\u0410') + 0xC0;
    for (int i = 0; i < 0x40; ++i) {
        if (kCp1251Upper[i] == c)
            return 0x80 + i;
    }
    return -1;
}

// Further encodings of a face use the codes from here on: space and the control codes stay
// out, as some extractors give them a meaning of their own.
constexpr int kFirstExtraCode = 0x21;
constexpr int kLastCode = 0xFF;
constexpr int kMaxCMapEntriesPerBlock = 100;  // the CMap format's limit
constexpr Rgb kFrameColour{0, 0, 0};

int StyleIndex(FontStyle style) {
    return style == FontStyle::Bold ? 1 : 0;
}

std::string_view BaseFontName(FontStyle style) {
    return style == FontStyle::Bold ? "Arial,Bold" : "Arial";
}

// One font resource: a face under one simple encoding of at most 256 codes.
struct FontResource {
    FontStyle style = FontStyle::Regular;
    bool codePage = false;            // encodes as Windows-1251; else codes handed out on demand
    std::bitset<kLastCode + 1> used;  // codes that occur in the text
    std::array<char32_t, kLastCode + 1> typed{};  // the character a code stands for
    std::array<char32_t, kLastCode + 1> drawn{};  // the glyph drawn for it
    int nextCode = kFirstExtraCode;
};

// Where a character goes: which font resource and which code in it.
struct Slot {
    int font = 0;
    unsigned char code = 0;
};

// The font resources of one document. The first resource of each style encodes as
// Windows-1251; characters outside it, and characters the face draws as a replacement, get
// codes in further resources of the same face, so that the text extracts exactly as typed.
class FontSet {
public:
    explicit FontSet(const FontMetrics& metrics) : metrics_(metrics) {
        fonts_.resize(2);
        fonts_[0].style = FontStyle::Regular;
        fonts_[1].style = FontStyle::Bold;
        for (FontResource& font : fonts_) font.codePage = true;
        for (auto& known : codePageGlyph_) known.fill(-1);
    }

    Slot Encode(FontStyle style, char32_t c) {
        const int s = StyleIndex(style);
        const int code = Cp1251Code(c);
        if (code >= 0) {
            signed char& known = codePageGlyph_[s][code];
            if (known < 0)
                known = metrics_.HasGlyph(style, c) ? 1 : 0;
            if (known > 0) {
                FontResource& font = fonts_[s];
                font.used.set(code);
                font.typed[code] = font.drawn[code] = c;
                return Slot{s, static_cast<unsigned char>(code)};
            }
        }
        const auto [it, inserted] = extra_[s].try_emplace(c);
        if (inserted) {
            int& open = openExtra_[s];
            if (open < 0 || fonts_[open].nextCode > kLastCode) {
                fonts_.emplace_back().style = style;
                open = static_cast<int>(fonts_.size() - 1);
            }
            FontResource& font = fonts_[open];
            const int extraCode = font.nextCode++;
            font.used.set(extraCode);
            font.typed[extraCode] = c;
            font.drawn[extraCode] = metrics_.DrawnAs(style, c);
            it->second = Slot{open, static_cast<unsigned char>(extraCode)};
        }
        return it->second;
    }

    const std::vector<FontResource>& fonts() const { return fonts_; }

private:
    const FontMetrics& metrics_;
    std::vector<FontResource> fonts_;
    std::array<std::array<signed char, kLastCode + 1>, 2> codePageGlyph_{};  // -1 not asked yet
    std::array<std::unordered_map<char32_t, Slot>, 2> extra_;
    std::array<int, 2> openExtra_ = {-1, -1};
};

std::string ResourceName(int font) {
    return "F" + std::to_string(font + 1);
}

double Component(std::uint8_t value) {
    return value / 255.0;
}

// Rounds to the precision at which numbers are written, so that relative moves add up to
// exactly the absolute positions.
double RoundLikeWritten(double value) {
    constexpr double scale = 1000;  // 10^kRealDecimals
    static_assert(pdf::kRealDecimals == 3);
    return std::round(value * scale) / scale;
}

// Draws the placed cells of one page into its content stream.
class PageContent {
public:
    PageContent(Content& content, FontSet& fonts, double pageHeightUnits)
        : content_(content), fonts_(fonts), pageHeight_(pageHeightUnits * kPointsPerUnit) {
        // Frame lines of single sides meet at the corners without a notch.
        content_.SetLineCap(Content::LineCap::ProjectingSquare);
    }

    void Draw(const PlacedCell& cell) {
        if (cell.fill) {
            SetFillColour(*cell.fill);
            CellRect(cell.box).Fill();
        }
        DrawText(cell);
        DrawFrame(cell);
    }

private:
    double X(double units) const { return units * kPointsPerUnit; }
    double Y(double units) const { return pageHeight_ - units * kPointsPerUnit; }

    Content& CellRect(const Rect& box) {
        return content_.Rect(X(box.left), Y(box.bottom()), X(box.width), X(box.height));
    }

    void SetFillColour(Rgb colour) {
        if (fill_ == colour)
            return;
        content_.FillRgb(Component(colour.r), Component(colour.g), Component(colour.b));
        fill_ = colour;
    }

    void DrawText(const PlacedCell& cell) {
        if (cell.lines.empty())
            return;
        SetFillColour(cell.textColor);
        content_.SaveState();
        CellRect(cell.box).ClipNonZero().EndPath().BeginText();
        textFont_ = -1;
        double lastX = 0, lastY = 0;  // where the previous line started; BT starts at 0 0
        for (const TextLine& line : cell.lines) {
            if (line.text.empty())
                continue;
            const double x = RoundLikeWritten(X(line.x));
            const double y = RoundLikeWritten(Y(line.baseline));
            content_.NextLine(x - lastX, y - lastY);
            lastX = x;
            lastY = y;
            ShowLine(cell, line.text);
        }
        content_.EndText().RestoreState();
    }

    // Splits the line into runs of one font resource each.
    void ShowLine(const PlacedCell& cell, std::string_view text) {
        int runFont = -1;
        run_.clear();
        for (std::size_t pos = 0; pos < text.size();) {
            const Slot slot = fonts_.Encode(cell.style, DecodeUtf8At(text, pos));
            if (slot.font != runFont) {
                ShowRun(runFont, cell.fontSizePt);
                runFont = slot.font;
            }
            run_ += static_cast<char>(slot.code);
        }
        ShowRun(runFont, cell.fontSizePt);
    }

    void ShowRun(int font, double size) {
        if (run_.empty())
            return;
        if (font != textFont_) {
            content_.Font(ResourceName(font), size);
            textFont_ = font;
        }
        content_.ShowText(run_);
        run_.clear();
    }

    void DrawFrame(const PlacedCell& cell) {
        const FrameSides& sides = cell.frame;
        if (!sides.any())
            return;
        if (stroke_ != kFrameColour) {
            content_.StrokeRgb(0, 0, 0);
            stroke_ = kFrameColour;
        }
        const double width = cell.frameWidth * kPointsPerUnit;
        if (lineWidth_ != width) {
            content_.LineWidth(width);
            lineWidth_ = width;
        }
        const Rect& box = cell.box;
        if (sides.left && sides.top && sides.right && sides.bottom) {
            CellRect(box).Stroke();
            return;
        }
        const double left = X(box.left), right = X(box.right());
        const double top = Y(box.top), bottom = Y(box.bottom());
        if (sides.left)
            content_.MoveTo(left, bottom).LineTo(left, top);
        if (sides.top)
            content_.MoveTo(left, top).LineTo(right, top);
        if (sides.right)
            content_.MoveTo(right, top).LineTo(right, bottom);
        if (sides.bottom)
            content_.MoveTo(left, bottom).LineTo(right, bottom);
        content_.Stroke();
    }

    Content& content_;
    FontSet& fonts_;
    double pageHeight_;  // points
    // The graphics state as the page has left it; PDF starts with black and a 1-pt line.
    std::optional<Rgb> fill_ = Rgb{};
    std::optional<Rgb> stroke_ = Rgb{};
    double lineWidth_ = 1;
    int textFont_ = -1;
    std::string run_;
};

// A character in UTF-16BE, as a CMap destination wants it.
void AppendUtf16Hex(std::string& out, char32_t c) {
    out += '<';
    const auto unit = [&out](unsigned u) {
        pdf::AppendHexByte(out, u >> 8);
        pdf::AppendHexByte(out, u & 0xFF);
    };
    if (c < 0x10000) {
        unit(c);
    } else {
        unit(0xD800 + ((c - 0x10000) >> 10));
        unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    out += '>';
}

void AppendCodeHex(std::string& out, int code) {
    out += '<';
    pdf::AppendHexByte(out, static_cast<unsigned>(code));
    out += '>';
}

// The /ToUnicode CMap of a font resource: runs of consecutive codes that stand for
// consecutive characters become ranges, the rest single entries.
std::string ToUnicodeCMap(const FontResource& font) {
    struct Range {
        int first, last;
        char32_t start;
    };
    std::vector<Range> ranges, singles;
    for (int code = 0; code <= kLastCode; ++code) {
        if (!font.used[code])
            continue;
        Range r{code, code, font.typed[code]};
        // A range may not carry its destination's last byte past 0xFF.
        while (r.last < kLastCode && font.used[r.last + 1] && r.start < 0x10000 &&
               font.typed[r.last + 1] == r.start + (r.last + 1 - r.first) &&
               ((r.start & 0xFF) + (r.last + 1 - r.first)) <= 0xFF) {
            ++r.last;
        }
        (r.last > r.first ? ranges : singles).push_back(r);
        code = r.last;
    }
    std::string out =
        "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
        "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<00><FF>\nendcodespacerange\n";
    const auto blocks = [&out](const std::vector<Range>& entries, std::string_view kind,
                               bool asRanges) {
        for (std::size_t i = 0; i < entries.size(); i += kMaxCMapEntriesPerBlock) {
            const std::size_t n =
                std::min<std::size_t>(kMaxCMapEntriesPerBlock, entries.size() - i);
            pdf::AppendInteger(out, static_cast<long long>(n));
            out += " begin";
            out += kind;
            out += '\n';
            for (std::size_t j = i; j < i + n; ++j) {
                AppendCodeHex(out, entries[j].first);
                if (asRanges)
                    AppendCodeHex(out, entries[j].last);
                AppendUtf16Hex(out, entries[j].start);
                out += '\n';
            }
            out += "end";
            out += kind;
            out += '\n';
        }
    };
    blocks(ranges, "bfrange", true);
    blocks(singles, "bfchar", false);
    out += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
    return out;
}

// The glyph name for a character: the Adobe Glyph List's, else the uniXXXX form.
std::string GlyphName(char32_t c) {
    const std::string_view name = AdobeGlyphName(c);
    if (!name.empty())
        return std::string(name);
    std::string out = c < 0x10000 ? "uni" : "u";
    for (int shift = c < 0x10000 ? 8 : 16; shift >= 0; shift -= 8)
        pdf::AppendHexByte(out, c >> shift);
    return out;
}

void WriteEncoding(Obj slot, const FontResource& font) {
    pdf::Dictionary encoding = slot.StartDictionary();
    encoding.Key("Type").Name("Encoding");
    // Windows-1251 agrees with WinAnsi below 0x80; only the codes above need names.
    const int firstNamed = font.codePage ? 0x80 : 0;
    if (font.codePage)
        encoding.Key("BaseEncoding").Name("WinAnsiEncoding");
    bool any = false;
    for (int code = firstNamed; code <= kLastCode && !any; ++code) any = font.used[code];
    if (!any)
        return;
    pdf::Array differences = encoding.Key("Differences").StartArray();
    int expected = -1;  // the code the next name gets without restating it
    for (int code = firstNamed; code <= kLastCode; ++code) {
        if (!font.used[code])
            continue;
        if (code != expected)
            differences.Push().Integer(code);
        differences.Push().Name(GlyphName(font.drawn[code]));
        expected = code + 1;
    }
}

void WriteFontDescriptor(PdfWriter& writer, Ref ref, FontStyle style, const FaceDescriptor& face) {
    pdf::Dictionary d = writer.IndirectObject(ref).StartDictionary();
    d.Key("Type").Name("FontDescriptor");
    d.Key("FontName").Name(BaseFontName(style));
    d.Key("Flags").Integer(32);  // Nonsymbolic: the glyphs are found by their names
    {
        pdf::Array bbox = d.Key("FontBBox").StartArray();
        const double box[] = {face.bboxLeft, face.bboxBottom, face.bboxRight, face.bboxTop};
        bbox.Reals(box);
    }
    d.Key("ItalicAngle").Real(face.italicAngle);
    d.Key("Ascent").Real(face.ascent);
    d.Key("Descent").Real(face.descent);
    d.Key("CapHeight").Real(face.capHeight);
    d.Key("StemV").Real(face.stemV);
}

// The encoding of a font resource as two objects: /Encoding and /ToUnicode.
struct EncodingRefs {
    Ref encoding, toUnicode;
};

void WriteEncodingObjects(PdfWriter& writer, const FontResource& font, EncodingRefs refs) {
    WriteEncoding(writer.IndirectObject(refs.encoding), font);
    writer.Stream(refs.toUnicode, ToUnicodeCMap(font));
}

void WriteFontDictionary(PdfWriter& writer, Ref ref, const FontResource& font,
                         const FontMetrics& metrics, Ref descriptor, EncodingRefs encoding) {
    int first = 0, last = kLastCode;
    while (!font.used[first]) ++first;
    while (!font.used[last]) --last;
    pdf::Dictionary dict = writer.IndirectObject(ref).StartDictionary();
    dict.Key("Type").Name("Font");
    dict.Key("Subtype").Name("TrueType");
    dict.Key("BaseFont").Name(BaseFontName(font.style));
    dict.Key("FirstChar").Integer(first);
    dict.Key("LastChar").Integer(last);
    {
        pdf::Array widths = dict.Key("Widths").StartArray();
        for (int code = first; code <= last; ++code) {
            const double advance =
                font.used[code] ? metrics.Advance(font.style, font.typed[code]) : 0;
            widths.Push().Integer(std::lround(advance));
        }
    }
    dict.Key("FontDescriptor").Reference(descriptor);
    dict.Key("Encoding").Reference(encoding.encoding);
    dict.Key("ToUnicode").Reference(encoding.toUnicode);
}

// Writes every font resource that the pages used; returns their refs by resource index
// (an unused resource keeps id 0). The two Windows-1251 resources share one encoding, which
// names the codes that either of them uses.
std::vector<Ref> WriteFonts(PdfWriter& writer, const FontSet& fonts, const FontMetrics& metrics) {
    const std::vector<FontResource>& resources = fonts.fonts();
    FontResource codePage = resources[0];
    codePage.used |= resources[1].used;
    for (int code = 0; code <= kLastCode; ++code) {
        if (resources[1].used[code])
            codePage.typed[code] = codePage.drawn[code] = resources[1].typed[code];
    }
    std::optional<EncodingRefs> codePageEncoding;

    std::vector<Ref> refs(resources.size());
    std::array<Ref, 2> descriptors{};
    for (std::size_t i = 0; i < refs.size(); ++i) {
        const FontResource& font = resources[i];
        if (font.used.none())
            continue;
        Ref& descriptor = descriptors[StyleIndex(font.style)];
        if (descriptor.id == 0)
            descriptor = writer.AllocateRef();
        EncodingRefs encoding;
        if (font.codePage && codePageEncoding) {
            encoding = *codePageEncoding;
        } else {
            encoding = EncodingRefs{writer.AllocateRef(), writer.AllocateRef()};
            if (font.codePage) {
                codePageEncoding = encoding;
                WriteEncodingObjects(writer, codePage, encoding);
            } else {
                WriteEncodingObjects(writer, font, encoding);
            }
        }
        refs[i] = writer.AllocateRef();
        WriteFontDictionary(writer, refs[i], font, metrics, descriptor, encoding);
    }
    for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
        const Ref ref = descriptors[StyleIndex(style)];
        if (ref.id != 0)
            WriteFontDescriptor(writer, ref, style, metrics.Descriptor(style));
    }
    return refs;
}

// D:YYYYMMDDHHmmSS in local time, without a zone.
std::string PdfDate(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    const int fields[] = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                          local.tm_hour,        local.tm_min,     local.tm_sec};
    std::string out = "D:";
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        const int width = i == 0 ? 4 : 2;
        std::string digits = std::to_string(fields[i]);
        if (digits.size() < static_cast<std::size_t>(width)) {
            out.append(width - digits.size(), '0');
        }
        out += digits;
    }
    return out;
}

Result<std::array<std::uint8_t, 16>> RandomFileId() {
    std::array<std::uint8_t, 16> id{};
    std::size_t filled = 0;
    while (filled < id.size()) {
        const ssize_t n = getrandom(id.data() + filled, id.size() - filled, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            return Error{std::string("Не удалось получить случайный идентификатор файла PDF: ") +
                         SystemReason(errno)};
        }
        filled += static_cast<std::size_t>(n);
    }
    return id;
}

}  // namespace

Result<std::string> WriteQuestionnairePdf(const std::vector<Page>& pages,
                                          const FontMetrics& metrics,
                                          const PageProgress& progress) {
    const auto id = RandomFileId();
    if (!id)
        return id.error();

    PdfWriter writer;
    const Ref catalog = writer.AllocateRef();
    const Ref pageTree = writer.AllocateRef();
    const Ref info = writer.AllocateRef();
    const Ref resources = writer.AllocateRef();

    // A document always has a page; an empty one gets a blank sheet.
    const std::vector<Page> blank(pages.empty() ? 1 : 0);
    const std::vector<Page>& sheets = pages.empty() ? blank : pages;

    FontSet fonts(metrics);
    Content content;
    std::vector<Ref> pageRefs;
    for (std::size_t n = 0; n < sheets.size(); ++n) {
        if (progress)
            progress(static_cast<int>(n + 1));
        const Page& page = sheets[n];
        content.Clear();
        PageContent drawing(content, fonts, page.height);
        for (const PlacedCell& cell : page.cells) drawing.Draw(cell);

        const Ref pageRef = writer.AllocateRef();
        const Ref contentRef = writer.AllocateRef();
        pageRefs.push_back(pageRef);
        {
            pdf::Dictionary dict = writer.IndirectObject(pageRef).StartDictionary();
            dict.Key("Type").Name("Page");
            dict.Key("Parent").Reference(pageTree);
            const double mediaBox[] = {0, 0, page.width * kPointsPerUnit,
                                       page.height * kPointsPerUnit};
            dict.Key("MediaBox").StartArray().Reals(mediaBox);
            dict.Key("Resources").Reference(resources);
            dict.Key("Contents").Reference(contentRef);
        }
        writer.Stream(contentRef, content.Bytes());
    }

    const std::vector<Ref> fontRefs = WriteFonts(writer, fonts, metrics);
    {
        pdf::Dictionary dict = writer.IndirectObject(resources).StartDictionary();
        pdf::Dictionary fontDict = dict.Key("Font").StartDictionary();
        for (std::size_t i = 0; i < fontRefs.size(); ++i) {
            if (fontRefs[i].id != 0) {
                fontDict.Key(ResourceName(static_cast<int>(i))).Reference(fontRefs[i]);
            }
        }
    }
    {
        pdf::Dictionary dict = writer.IndirectObject(pageTree).StartDictionary();
        dict.Key("Type").Name("Pages");
        {
            pdf::Array kids = dict.Key("Kids").StartArray();
            for (Ref ref : pageRefs) kids.Push().Reference(ref);
        }
        dict.Key("Count").Integer(static_cast<long long>(pageRefs.size()));
    }
    {
        pdf::Dictionary dict = writer.IndirectObject(catalog).StartDictionary();
        dict.Key("Type").Name("Catalog");
        dict.Key("Pages").Reference(pageTree);
        dict.Key("PageMode").Name("UseNone");
        dict.Key("ViewerPreferences").StartDictionary().Key("PrintScaling").Name("None");
    }
    {
        const std::string date = PdfDate(std::time(nullptr));
        pdf::Dictionary dict = writer.IndirectObject(info).StartDictionary();
        dict.Key("Title").String("");
        dict.Key("Author").String("FastReport");
        dict.Key("Subject").String("FastReport PDF export");
        dict.Key("Keywords").String("");
        dict.Key("Creator").String("");
        dict.Key("Producer").String("");
        dict.Key("CreationDate").String(date);
        dict.Key("ModDate").String(date);
    }
    return writer.Finish(catalog, info, id.value());
}

}  // namespace vvgron
