/*
 * Writes the dictionaries and streams of a PDF file through small typed builders over the generic
 * object writer. A constructor opens its dictionary in the slot it is given and, where the type
 * calls for it, puts in /Type; each setter then adds one key at once and returns the builder for
 * chaining. Keys thus appear in the order of the calls, and calling a setter twice writes its key
 * twice. Methods named Start return a builder for a nested value. Helpers turn dates, text and
 * enumerators into PDF form, and ToUnicodeCMap gathers its mappings first and formats them in
 * Bytes.
 */
#include "pdf/PdfObjects.h"

#include <algorithm>
#include <vector>

#include "model/Check.h"
#include "model/Utf8.h"

namespace vvgron::pdf {
namespace {

constexpr std::size_t kMaxCMapEntriesPerBlock = 100;  // the CMap format's limit

// An enumerator without a case of its own comes out as UseNone, so a new mode needs a case here as
// well; the other NameOf functions fall back in the same way.
std::string_view NameOf(PageMode mode) {
    switch (mode) {
        case PageMode::UseNone:
            break;
    }
    return "UseNone";
}

std::string_view NameOf(PrintScaling scaling) {
    return scaling == PrintScaling::None ? "None" : "AppDefault";
}

std::string_view NameOf(BaseEncoding base) {
    switch (base) {
        case BaseEncoding::WinAnsi:
            break;
    }
    return "WinAnsiEncoding";
}

// D:YYYYMMDDHHmmSS in local time.
std::string PdfDate(std::time_t when) {
    // The result depends on the time zone of the process, and no offset is appended: the same
    // `when` gives different text in another zone.
    std::tm local{};
    localtime_r(&when, &local);
    // tm counts years from 1900 and months from 0, so tm_year 100 and tm_mon 0 become 2000 and 1.
    const int fields[] = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                          local.tm_hour,        local.tm_min,     local.tm_sec};
    std::string out = "D:";
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        // Each field is padded with zeros to a fixed width, four digits for the year and two for
        // the others, because the format has no separators: month 1 must be written as 01.
        const std::size_t width = i == 0 ? 4 : 2;
        const std::string digits = std::to_string(fields[i]);
        if (digits.size() < width)
            out.append(width - digits.size(), '0');
        out += digits;
    }
    return out;
}

// Always one byte in angle brackets, matching the one-byte codespace <00><FF> that ToUnicodeCMap
// declares.
void AppendCodeHex(std::string& out, int code) {
    out += '<';
    AppendHexByte(out, static_cast<unsigned>(code));
    out += '>';
}

// A character in UTF-16BE: one 16-bit unit, or a surrogate pair beyond the first plane.
void AppendUtf16(std::string& out, char32_t c) {
    const auto unit = [&out](char32_t u) {
        out += static_cast<char>(u >> 8);
        out += static_cast<char>(u & 0xFF);
    };
    if (c < 0x10000) {
        unit(c);
    } else {
        // The offset from 0x10000 has 20 bits, split ten and ten over the pair. For U+1F600 it is
        // 0xF600, whose upper part 0x3D gives D83D and whose lower part 0x200 gives DE00.
        unit(0xD800 + ((c - 0x10000) >> 10));
        unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
}

// A character in UTF-16BE, as a CMap destination wants it.
void AppendUtf16Hex(std::string& out, char32_t c) {
    std::string units;
    AppendUtf16(units, c);
    out += '<';
    // The cast to unsigned char comes first because char may be signed: the byte 0xD8 would
    // otherwise widen to 0xFFFFFFD8 instead of 0xD8. U+0416 comes out as <0416>.
    for (char byte : units) AppendHexByte(out, static_cast<unsigned char>(byte));
    out += '>';
}

// A text string: the bytes themselves while they are printable ASCII, else UTF-16BE with its
// byte order mark.
void WriteText(Obj slot, std::string_view utf8) {
    // An empty text counts as ASCII and is written as an empty string without a byte order mark.
    // The casts keep bytes from 0x80 up from comparing as negative numbers.
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
    });
    if (ascii) {
        slot.String(utf8);
        return;
    }
    // The two leading bytes tell a reader that the text is UTF-16BE; without them it would take
    // each byte for a character of its own.
    std::string utf16 = "\xFE\xFF";
    for (char32_t c : DecodeUtf8(utf8)) AppendUtf16(utf16, c);
    slot.HexString(utf16);
}

std::string_view NameOf(AFRelationship relationship) {
    switch (relationship) {
        case AFRelationship::Data:
            break;
    }
    return "Data";
}

}  // namespace

// --- the catalogue and the pages ---

ViewerPreferences::ViewerPreferences(Obj slot) : dict_(slot.StartDictionary()) {}

ViewerPreferences& ViewerPreferences::PrintScaling(pdf::PrintScaling scaling) {
    dict_.Key("PrintScaling").Name(NameOf(scaling));
    return *this;
}

Catalog::Catalog(Obj slot) : dict_(slot.StartDictionary()) {
    dict_.Key("Type").Name("Catalog");
}

Catalog& Catalog::Pages(Ref pageTree) {
    dict_.Key("Pages").Reference(pageTree);
    return *this;
}

Catalog& Catalog::PageMode(pdf::PageMode mode) {
    dict_.Key("PageMode").Name(NameOf(mode));
    return *this;
}

ViewerPreferences Catalog::StartViewerPreferences() {
    return ViewerPreferences(dict_.Key("ViewerPreferences"));
}

NameDictionary Catalog::StartNames() {
    return NameDictionary(dict_.Key("Names"));
}

// The references keep the order of `fileSpecs`; an empty span still writes the key, with an empty
// array.
Catalog& Catalog::AF(std::span<const Ref> fileSpecs) {
    Array files = dict_.Key("AF").StartArray();
    for (Ref fileSpec : fileSpecs) files.Push().Reference(fileSpec);
    return *this;
}

NameDictionary::NameDictionary(Obj slot) : dict_(slot.StartDictionary()) {}

NameTree NameDictionary::StartEmbeddedFiles() {
    return NameTree(dict_.Key("EmbeddedFiles"));
}

NameTree::NameTree(Obj slot) : dict_(slot.StartDictionary()) {}

// Writes the whole tree as a single node, with keys and values alternating in one array, so two
// entries make four elements.
NameTree& NameTree::Names(std::span<const Entry> entries) {
    // The keys must rise strictly, since readers may search the names by bisection. Comparing with
    // >= rules out duplicates as well as wrong order; no entries or a single one always pass. The
    // caller sorts, as nothing is reordered here.
    VVGRON_EXPECTS(
        std::adjacent_find(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return a.key >= b.key;
        }) == entries.end());
    Array names = dict_.Key("Names").StartArray();
    for (const Entry& entry : entries) {
        names.Push().String(entry.key);
        names.Push().Reference(entry.value);
    }
    return *this;
}

PageTree::PageTree(Obj slot) : dict_(slot.StartDictionary()) {
    dict_.Key("Type").Name("Pages");
}

PageTree& PageTree::Kids(std::span<const Ref> pages) {
    Array kids = dict_.Key("Kids").StartArray();
    for (Ref page : pages) kids.Push().Reference(page);
    return *this;
}

// The number of pages is given separately from Kids and not compared with it, so the caller must
// keep the two in step.
PageTree& PageTree::Count(int pages) {
    dict_.Key("Count").Integer(pages);
    return *this;
}

Page::Page(Obj slot) : dict_(slot.StartDictionary()) {
    dict_.Key("Type").Name("Page");
}

Page& Page::Parent(Ref pageTree) {
    dict_.Key("Parent").Reference(pageTree);
    return *this;
}

// The corners go lower left first, then upper right, in the page's default units, the origin being
// at the bottom as usual in PDF.
Page& Page::MediaBox(double left, double bottom, double right, double top) {
    const double box[] = {left, bottom, right, top};
    dict_.Key("MediaBox").StartArray().Reals(box);
    return *this;
}

Page& Page::Resources(Ref resources) {
    dict_.Key("Resources").Reference(resources);
    return *this;
}

Page& Page::Contents(Ref contentStream) {
    dict_.Key("Contents").Reference(contentStream);
    return *this;
}

Resources::Resources(Obj slot) : dict_(slot.StartDictionary()) {}

Dictionary Resources::StartFont() {
    return dict_.Key("Font").StartDictionary();
}

// --- the document information ---

DocumentInfo::DocumentInfo(Obj slot) : dict_(slot.StartDictionary()) {}

// This text and those of the setters below go to String as they are, without the switch to
// UTF-16BE that WriteText makes for file specifications.
DocumentInfo& DocumentInfo::Title(std::string_view text) {
    dict_.Key("Title").String(text);
    return *this;
}

DocumentInfo& DocumentInfo::Author(std::string_view text) {
    dict_.Key("Author").String(text);
    return *this;
}

DocumentInfo& DocumentInfo::Subject(std::string_view text) {
    dict_.Key("Subject").String(text);
    return *this;
}

DocumentInfo& DocumentInfo::Keywords(std::string_view text) {
    dict_.Key("Keywords").String(text);
    return *this;
}

DocumentInfo& DocumentInfo::Creator(std::string_view text) {
    dict_.Key("Creator").String(text);
    return *this;
}

DocumentInfo& DocumentInfo::Producer(std::string_view text) {
    dict_.Key("Producer").String(text);
    return *this;
}

DocumentInfo& DocumentInfo::CreationDate(std::time_t when) {
    dict_.Key("CreationDate").String(PdfDate(when));
    return *this;
}

DocumentInfo& DocumentInfo::ModDate(std::time_t when) {
    dict_.Key("ModDate").String(PdfDate(when));
    return *this;
}

// --- embedded files ---

EmbeddedFileParams::EmbeddedFileParams(Obj slot) : dict_(slot.StartDictionary()) {}

EmbeddedFileParams& EmbeddedFileParams::Size(std::size_t bytes) {
    dict_.Key("Size").Integer(static_cast<long long>(bytes));
    return *this;
}

EmbeddedFileParams& EmbeddedFileParams::ModDate(std::time_t when) {
    dict_.Key("ModDate").String(PdfDate(when));
    return *this;
}

// Opens the stream object over `data` first; /Type and the keys added later by Subtype and
// StartParams go into that stream's own dictionary.
EmbeddedFile::EmbeddedFile(PdfWriter& writer, Ref ref, std::string_view data)
    : stream_(writer.Stream(ref, data)) {
    stream_.Key("Type").Name("EmbeddedFile");
}

// The type is written as a PDF name, in which the slash of application/json cannot stand plainly
// but has to appear as #2F; that is left to Name.
EmbeddedFile& EmbeddedFile::Subtype(std::string_view mimeType) {
    stream_.Key("Subtype").Name(mimeType);
    return *this;
}

EmbeddedFileParams EmbeddedFile::StartParams() {
    return EmbeddedFileParams(stream_.Key("Params"));
}

FileSpec::FileSpec(Obj slot) : dict_(slot.StartDictionary()) {
    dict_.Key("Type").Name("Filespec");
}

// F and UF take the same route through WriteText, so a name outside ASCII is UTF-16BE under both
// keys.
FileSpec& FileSpec::F(std::string_view fileName) {
    WriteText(dict_.Key("F"), fileName);
    return *this;
}

FileSpec& FileSpec::UF(std::string_view fileName) {
    WriteText(dict_.Key("UF"), fileName);
    return *this;
}

FileSpec& FileSpec::Desc(std::string_view description) {
    WriteText(dict_.Key("Desc"), description);
    return *this;
}

// Both keys refer to the same stream, so a reader finds the file whichever of the two names it
// goes by. The nested dictionary is a local and ends with this call, before dict_ takes another
// key.
FileSpec& FileSpec::EF(Ref embeddedFile) {
    Dictionary files = dict_.Key("EF").StartDictionary();
    files.Key("F").Reference(embeddedFile);
    files.Key("UF").Reference(embeddedFile);
    return *this;
}

FileSpec& FileSpec::AFRelationship(pdf::AFRelationship relationship) {
    dict_.Key("AFRelationship").Name(NameOf(relationship));
    return *this;
}

// --- fonts ---

TrueTypeFont::TrueTypeFont(Obj slot) : dict_(slot.StartDictionary()) {
    dict_.Key("Type").Name("Font");
    dict_.Key("Subtype").Name("TrueType");
}

TrueTypeFont& TrueTypeFont::BaseFont(std::string_view name) {
    dict_.Key("BaseFont").Name(name);
    return *this;
}

TrueTypeFont& TrueTypeFont::FirstChar(int code) {
    dict_.Key("FirstChar").Integer(code);
    return *this;
}

TrueTypeFont& TrueTypeFont::LastChar(int code) {
    dict_.Key("LastChar").Integer(code);
    return *this;
}

// Writes the array into a text of its own instead of a font, so that it can be kept and put into
// several fonts by Widths. It needs one entry for each code from FirstChar to LastChar, the first
// belonging to FirstChar.
void WidthsArray(ValueText& text, std::span<const int> widths) {
    text.Slot().StartArray().Integers(widths);
}

TrueTypeFont& TrueTypeFont::Widths(const ValueText& widthsArray) {
    dict_.Key("Widths").Copy(widthsArray.Bytes());
    return *this;
}

TrueTypeFont& TrueTypeFont::FontDescriptor(Ref descriptor) {
    dict_.Key("FontDescriptor").Reference(descriptor);
    return *this;
}

TrueTypeFont& TrueTypeFont::Encoding(Ref encoding) {
    dict_.Key("Encoding").Reference(encoding);
    return *this;
}

TrueTypeFont& TrueTypeFont::ToUnicode(Ref cmapStream) {
    dict_.Key("ToUnicode").Reference(cmapStream);
    return *this;
}

FontDescriptor::FontDescriptor(Obj slot) : dict_(slot.StartDictionary()) {
    dict_.Key("Type").Name("FontDescriptor");
}

FontDescriptor& FontDescriptor::FontName(std::string_view name) {
    dict_.Key("FontName").Name(name);
    return *this;
}

// The enumerator's numeric value is the flag word itself, so FontFlags must keep the bit values
// that PDF defines.
FontDescriptor& FontDescriptor::Flags(FontFlags flags) {
    dict_.Key("Flags").Integer(static_cast<int>(flags));
    return *this;
}

FontDescriptor& FontDescriptor::FontBBox(double left, double bottom, double right, double top) {
    const double box[] = {left, bottom, right, top};
    dict_.Key("FontBBox").StartArray().Reals(box);
    return *this;
}

FontDescriptor& FontDescriptor::ItalicAngle(double degrees) {
    dict_.Key("ItalicAngle").Real(degrees);
    return *this;
}

FontDescriptor& FontDescriptor::Ascent(double ascent) {
    dict_.Key("Ascent").Real(ascent);
    return *this;
}

FontDescriptor& FontDescriptor::Descent(double descent) {
    dict_.Key("Descent").Real(descent);
    return *this;
}

FontDescriptor& FontDescriptor::CapHeight(double height) {
    dict_.Key("CapHeight").Real(height);
    return *this;
}

FontDescriptor& FontDescriptor::StemV(double width) {
    dict_.Key("StemV").Real(width);
    return *this;
}

// --- encodings ---

Differences::Differences(Obj slot) : array_(slot.StartArray()) {}

// Codes must come in strictly rising order. A number is written only where the run breaks, as each
// name after it takes the next code: 0xC0, 0xC1 and 0xC5 give 192, two names, 197 and one name.
Differences& Differences::Code(int code, std::string_view glyphName) {
    VVGRON_EXPECTS(code >= next_);  // next_ is one past the previous code
    if (code != next_)
        array_.Push().Integer(code);
    array_.Push().Name(glyphName);
    next_ = code + 1;
    return *this;
}

Encoding::Encoding(Obj slot) : dict_(slot.StartDictionary()) {
    dict_.Key("Type").Name("Encoding");
}

Encoding& Encoding::BaseEncoding(pdf::BaseEncoding base) {
    dict_.Key("BaseEncoding").Name(NameOf(base));
    return *this;
}

Differences Encoding::StartDifferences() {
    return Differences(dict_.Key("Differences"));
}

// Codes may come in any order, as Bytes goes through them by number; mapping a code again replaces
// its character.
ToUnicodeCMap& ToUnicodeCMap::Map(std::uint8_t code, char32_t c) {
    mapped_.set(code);
    to_[code] = c;
    return *this;
}

// Joins neighbouring codes with neighbouring characters into ranges, leaves the rest as single
// entries, and wraps both in the fixed CMap text. Without any mapping the result is still a
// complete CMap, just with no bf blocks.
std::string ToUnicodeCMap::Bytes() const {
    struct Entry {
        int first, last;
        char32_t start;
    };
    constexpr int kLastCode = 0xFF;
    std::vector<Entry> ranges, singles;
    for (int code = 0; code <= kLastCode; ++code) {
        if (!mapped_[code])
            continue;
        // Grows the entry while the next code is mapped to the next character. Codes 0xC0 to 0xFF
        // for U+0410 to U+044F become one range, since 0x10 + 0x3F = 0x4F stays within the last
        // byte. A run starting at U+04F0 ends after 16 codes, at U+04FF, and characters beyond
        // U+FFFF stay single.
        Entry e{code, code, to_[code]};
        // A range may not carry its destination's last byte past 0xFF.
        while (e.last < kLastCode && mapped_[e.last + 1] && e.start < 0x10000 &&
               to_[e.last + 1] == e.start + (e.last + 1 - e.first) &&
               ((e.start & 0xFF) + (e.last + 1 - e.first)) <= 0xFF) {
            ++e.last;
        }
        (e.last > e.first ? ranges : singles).push_back(e);
        // Skips the codes the range has taken in; the loop's increment then moves on to the first
        // one after it.
        code = e.last;
    }
    std::string out =
        "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
        "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<00><FF>\nendcodespacerange\n";
    const auto blocks = [&out](const std::vector<Entry>& entries, std::string_view kind,
                               bool asRanges) {
        // Splits the entries to stay within the limit: 150 of them make a block of 100 and one of
        // 50, each headed by its own count. An empty list writes nothing, so no block has a count
        // of 0.
        for (std::size_t i = 0; i < entries.size(); i += kMaxCMapEntriesPerBlock) {
            const std::size_t n = std::min(kMaxCMapEntriesPerBlock, entries.size() - i);
            AppendInteger(out, static_cast<long long>(n));
            out += " begin";
            out += kind;
            out += '\n';
            for (std::size_t j = i; j < i + n; ++j) {
                AppendCodeHex(out, entries[j].first);
                // A range line has three parts, first code, last code and the first character; a
                // single one has only the code and its character.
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

}  // namespace vvgron::pdf
