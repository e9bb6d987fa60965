// Typed writers for the kinds of object the questionnaire's file holds, on top of the
// primitive writers of PdfWriter.h.
//
// Each writer starts in a value slot, writes its own /Type (and /Subtype) where the format
// gives the object one, offers one method per key, and closes its dictionary when it goes
// out of scope. Keys appear in the file in the order of the calls; a key is set at most once.
// Nested dictionaries and arrays (Start... methods) must go out of scope before the next key
// of their parent is written.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>

#include "pdf/PdfWriter.h"

namespace vvgron::pdf {

// How a viewer opens the document.
enum class PageMode { UseNone };

// Whether a print dialog starts by scaling the page to the paper.
enum class PrintScaling { None, AppDefault };

// A simple font's built-in encoding that /Differences start from.
enum class BaseEncoding { WinAnsi };

// Bits of a font descriptor's /Flags.
enum class FontFlags : int {
    Nonsymbolic = 1 << 5,  // the glyphs are found by their standard names
};

// The /ViewerPreferences dictionary of the catalogue.
class ViewerPreferences {
public:
    explicit ViewerPreferences(Obj slot);
    ViewerPreferences& PrintScaling(pdf::PrintScaling scaling);

private:
    Dictionary dict_;
};

// A name tree held in one node: /Names [(key) value ...].
class NameTree {
public:
    struct Entry {
        std::string_view key;  // the bytes of a literal string
        Ref value;
    };

    explicit NameTree(Obj slot);
    // Precondition: the keys rise in byte order, as a reader's search needs.
    NameTree& Names(std::span<const Entry> entries);

private:
    Dictionary dict_;
};

// The catalogue's name dictionary, /Names (which has no /Type).
class NameDictionary {
public:
    explicit NameDictionary(Obj slot);
    // The name tree of the embedded files: file names to /Filespec dictionaries.
    NameTree StartEmbeddedFiles();

private:
    Dictionary dict_;
};

// The document catalogue, /Type /Catalog: the root of the file.
class Catalog {
public:
    explicit Catalog(Obj slot);
    Catalog& Pages(Ref pageTree);
    Catalog& PageMode(pdf::PageMode mode);
    ViewerPreferences StartViewerPreferences();
    NameDictionary StartNames();
    // The files associated with the whole document: references to /Filespec dictionaries.
    Catalog& AF(std::span<const Ref> fileSpecs);

private:
    Dictionary dict_;
};

// The root of the page tree, /Type /Pages, holding every page directly.
class PageTree {
public:
    explicit PageTree(Obj slot);
    PageTree& Kids(std::span<const Ref> pages);
    // The number of pages below this node.
    PageTree& Count(int pages);

private:
    Dictionary dict_;
};

// One page, /Type /Page.
class Page {
public:
    explicit Page(Obj slot);
    Page& Parent(Ref pageTree);
    // The sheet in points, from its lower-left corner.
    Page& MediaBox(double left, double bottom, double right, double top);
    Page& Resources(Ref resources);
    Page& Contents(Ref contentStream);

private:
    Dictionary dict_;
};

// A resource dictionary (which has no /Type), shared by the pages that use it.
class Resources {
public:
    explicit Resources(Obj slot);
    // The /Font subdictionary: each key a resource name as the content streams use it, each
    // value a reference to a font.
    Dictionary StartFont();

private:
    Dictionary dict_;
};

// The document information dictionary (which has no /Type). Texts are the bytes of a literal
// string (PDFDocEncoding); dates are written in local time as D:YYYYMMDDHHmmSS, without a
// zone.
class DocumentInfo {
public:
    explicit DocumentInfo(Obj slot);
    DocumentInfo& Title(std::string_view text);
    DocumentInfo& Author(std::string_view text);
    DocumentInfo& Subject(std::string_view text);
    DocumentInfo& Keywords(std::string_view text);
    DocumentInfo& Creator(std::string_view text);
    DocumentInfo& Producer(std::string_view text);
    DocumentInfo& CreationDate(std::time_t when);
    DocumentInfo& ModDate(std::time_t when);

private:
    Dictionary dict_;
};

// The /Widths array of TrueTypeFont, written into `text` to be copied into files.
void WidthsArray(ValueText& text, std::span<const int> widths);

// A simple TrueType font, /Type /Font /Subtype /TrueType, referenced by name and not embedded.
class TrueTypeFont {
public:
    explicit TrueTypeFont(Obj slot);
    TrueTypeFont& BaseFont(std::string_view name);
    TrueTypeFont& FirstChar(int code);
    TrueTypeFont& LastChar(int code);
    // Advance widths in 1/1000 em, one for each code from FirstChar to LastChar, as an array
    // written before into a ValueText (WidthsArray), so that a thread can keep and copy it.
    TrueTypeFont& Widths(const ValueText& widthsArray);
    TrueTypeFont& FontDescriptor(Ref descriptor);
    TrueTypeFont& Encoding(Ref encoding);
    TrueTypeFont& ToUnicode(Ref cmapStream);

private:
    Dictionary dict_;
};

// A font descriptor, /Type /FontDescriptor. Lengths are in 1/1000 em, the angle in degrees.
class FontDescriptor {
public:
    explicit FontDescriptor(Obj slot);
    FontDescriptor& FontName(std::string_view name);
    FontDescriptor& Flags(FontFlags flags);
    FontDescriptor& FontBBox(double left, double bottom, double right, double top);
    FontDescriptor& ItalicAngle(double degrees);
    FontDescriptor& Ascent(double ascent);
    FontDescriptor& Descent(double descent);  // negative below the baseline
    FontDescriptor& CapHeight(double height);
    FontDescriptor& StemV(double width);

private:
    Dictionary dict_;
};

// The /Differences array of an encoding: glyph names by code. A code is written only where
// it does not follow the previous one, as the array's run form allows.
class Differences {
public:
    explicit Differences(Obj slot);
    // Gives `code` the glyph `glyphName`. Precondition: codes rise from call to call.
    Differences& Code(int code, std::string_view glyphName);

private:
    Array array_;
    int next_ = -1;  // the code that the next name gets without restating it
};

// An encoding dictionary, /Type /Encoding.
class Encoding {
public:
    explicit Encoding(Obj slot);
    Encoding& BaseEncoding(pdf::BaseEncoding base);
    Differences StartDifferences();

private:
    Dictionary dict_;
};

// The /Params dictionary of an embedded file stream.
class EmbeddedFileParams {
public:
    explicit EmbeddedFileParams(Obj slot);
    // The file's length in bytes before compression.
    EmbeddedFileParams& Size(std::size_t bytes);
    // In local time, as DocumentInfo writes its dates.
    EmbeddedFileParams& ModDate(std::time_t when);

private:
    Dictionary dict_;
};

// An embedded file stream, /Type /EmbeddedFile: a file carried inside the document,
// Flate-compressed. Its dictionary stays open for the keys below until it goes out of scope.
class EmbeddedFile {
public:
    // Starts indirect object `ref` as the stream of the file's bytes `data`.
    EmbeddedFile(PdfWriter& writer, Ref ref, std::string_view data);
    // The file's MIME type, written as a name ("application/json" as /application#2Fjson).
    EmbeddedFile& Subtype(std::string_view mimeType);
    EmbeddedFileParams StartParams();

private:
    StreamObject stream_;
};

// How an associated file relates to the document's content.
enum class AFRelationship { Data };

// The /Filespec dictionary that names an embedded file. Texts are UTF-8; those beyond
// ASCII are written as UTF-16BE text strings.
class FileSpec {
public:
    explicit FileSpec(Obj slot);
    FileSpec& F(std::string_view fileName);
    FileSpec& UF(std::string_view fileName);
    FileSpec& Desc(std::string_view description);
    // /EF: the embedded file stream, under /F and /UF alike.
    FileSpec& EF(Ref embeddedFile);
    FileSpec& AFRelationship(pdf::AFRelationship relationship);

private:
    Dictionary dict_;
};

// Builds the CMap program of a simple font's /ToUnicode stream: one-byte codes to Unicode.
// Codes that stand for consecutive characters become ranges, the rest single entries, in
// blocks of at most 100 entries, the format's limit.
class ToUnicodeCMap {
public:
    // Maps `code` to the character `c`; a later call for the same code replaces it.
    ToUnicodeCMap& Map(std::uint8_t code, char32_t c);

    // The program, ranges before single entries, each in ascending code order.
    std::string Bytes() const;

private:
    std::bitset<256> mapped_;
    std::array<char32_t, 256> to_{};
};

}  // namespace vvgron::pdf
