/*
 * Hands out codes in the document's font resources and then writes those fonts as PDF objects.
 * Characters that Encode has not found yet reach EncodeFirst, which tries the style's Windows-1251
 * resource and otherwise takes a code in a further resource of the same face. Each resource
 * collects its used codes with the characters typed and the glyphs drawn, and Write turns these
 * into encodings, ToUnicode CMaps, widths and descriptors. Write has to follow the last Encode, as
 * a code handed out later would be missing from the file. Encodings and width arrays are kept per
 * thread for later documents to copy.
 */
#include "pdf/PdfFonts.h"

#include <cmath>
#include <optional>

#include "pdf/AdobeGlyphList.h"
#include "pdf/PdfObjects.h"
#include "report/TextSetting.h"

namespace vvgron {
namespace {

using pdf::PdfWriter;
using pdf::Ref;
using Resource = FontSet::Resource;
constexpr int kLastCode = FontSet::kLastCode;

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
    // The letters from U+0410 to U+044F lie in the code page in Unicode order, so U+0416 becomes 6
    // + 0xC0 = 0xC6. That covers 0xC0 to 0xFF and leaves only the 0x40 codes from 0x80 for the
    // search below, where U+2116 is found at index 0x39 and gives 0xB9.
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

std::string_view BaseFontName(FontStyle style) {
    return style == FontStyle::Bold ? "Arial,Bold" : "Arial";
}

// The glyph name for a character: the Adobe Glyph List's, else the uniXXXX form.
std::string GlyphName(char32_t c) {
    const std::string_view name = AdobeGlyphName(c);
    if (!name.empty())
        return std::string(name);
    // Built from the high byte down: two bytes after "uni" up to U+FFFF, three after "u" beyond
    // it, so U+10123 becomes u010123.
    std::string out = c < 0x10000 ? "uni" : "u";
    for (int shift = c < 0x10000 ? 8 : 16; shift >= 0; shift -= 8)
        pdf::AppendHexByte(out, c >> shift);
    return out;
}

void WriteEncoding(pdf::Obj slot, const Resource& font) {
    pdf::Encoding encoding(slot);
    // Windows-1251 agrees with WinAnsi below 0x80; only the codes above need names.
    const int firstNamed = font.codePage ? 0x80 : 0;
    if (font.codePage)
        encoding.BaseEncoding(pdf::BaseEncoding::WinAnsi);
    // Looks for a code to name before starting the array, because StartDifferences already writes
    // the key. A code-page font that uses only codes below 0x80 thus gets no /Differences at all.
    bool any = false;
    for (int code = firstNamed; code <= kLastCode && !any; ++code) any = font.used[code];
    if (!any)
        return;
    pdf::Differences differences = encoding.StartDifferences();
    for (int code = firstNamed; code <= kLastCode; ++code) {
        if (font.used[code])
            differences.Code(code, GlyphName(font.drawn[code]));
    }
}

// Maps codes to the typed characters, while WriteEncoding names the drawn ones: a character shown
// by a replacement glyph still extracts as it was typed.
std::string ToUnicodeCMap(const Resource& font) {
    pdf::ToUnicodeCMap cmap;
    for (int code = 0; code <= kLastCode; ++code) {
        if (font.used[code])
            cmap.Map(static_cast<std::uint8_t>(code), font.typed[code]);
    }
    return cmap.Bytes();
}

void WriteFontDescriptor(PdfWriter& writer, Ref ref, FontStyle style, const FaceDescriptor& face) {
    pdf::FontDescriptor(writer.IndirectObject(ref))
        .FontName(BaseFontName(style))
        .Flags(pdf::FontFlags::Nonsymbolic)
        .FontBBox(face.bboxLeft, face.bboxBottom, face.bboxRight, face.bboxTop)
        .ItalicAngle(face.italicAngle)
        .Ascent(face.ascent)
        .Descent(face.descent)
        .CapHeight(face.capHeight)
        .StemV(face.stemV);
}

// The encoding of a font resource as two objects: /Encoding and /ToUnicode.
struct EncodingRefs {
    Ref encoding, toUnicode;
};

// Font objects that many documents hold alike, kept by each thread for the documents it writes
// after: an encoding with its ToUnicode CMap by the codes it names, a /Widths array by its
// widths. A few of each, the oldest replaced, since one program writes much the same text.
class KeptFontObjects {
public:
    struct Encoding {
        std::string key;  // EncodingKey
        pdf::ValueText dictionary;
        std::string cmap;
        pdf::KeptCompression compressedCmap;
    };
    struct Widths {
        std::vector<int> widths;
        pdf::ValueText array;
    };

    // One instance per thread, so lookups and replacements need no lock. It lasts until the thread
    // ends and serves all documents written on it.
    static KeptFontObjects& OfThisThread() {
        thread_local KeptFontObjects kept;
        return kept;
    }

    // Returns the kept entry with the same key or builds one over the oldest. The reference points
    // into the ring, so its contents stay as they are only until the eighth new encoding after it
    // takes the same place. Advances are not part of the match, since neither object holds widths.
    Encoding& EncodingOf(const Resource& font) {
        EncodingKey(font, key_);
        for (Encoding& encoding : encodings_) {
            if (encoding.key == key_)
                return encoding;
        }
        Encoding& encoding = encodings_[nextEncoding_++ % encodings_.size()];
        encoding.key = key_;
        WriteEncoding(encoding.dictionary.Slot(), font);
        encoding.cmap = ToUnicodeCMap(font);
        return encoding;
    }

    const pdf::ValueText& WidthsOf(const std::vector<int>& widths) {
        for (const Widths& kept : widths_) {
            // An entry not filled yet has an empty vector, which would equal empty `widths`; the
            // check of its bytes keeps it from being returned as a finished array.
            if (kept.widths == widths && !kept.array.Bytes().empty())
                return kept.array;
        }
        Widths& kept = widths_[nextWidths_++ % widths_.size()];
        kept.widths = widths;
        pdf::WidthsArray(kept.array, widths);
        return kept.array;
    }

private:
    static constexpr std::size_t kKept = 8;

    // Everything that an encoding's objects are written from: whether it starts from the code
    // page, and each used code with the character it stands for and the glyph drawn.
    static void EncodingKey(const Resource& font, std::string& key) {
        // The first byte separates the two kinds even when their codes agree, as a code-page
        // encoding leaves out the names below 0x80. It also means that no key is empty, so an
        // unused entry never matches.
        key.assign(1, font.codePage ? 'c' : 'x');
        for (int code = 0; code <= kLastCode; ++code) {
            if (!font.used[code])
                continue;
            // Each used code adds a record of fixed size, one byte for the code and eight for the
            // two characters, so three codes make a key of 1 + 3 * 9 = 28 bytes and records cannot
            // run into each other. The characters go in as they lie in memory, which is enough for
            // a key that stays within the process.
            const char32_t characters[2] = {font.typed[code], font.drawn[code]};
            key += static_cast<char>(code);
            key.append(reinterpret_cast<const char*>(characters), sizeof characters);
        }
    }

    std::array<Encoding, kKept> encodings_;
    std::array<Widths, kKept> widths_;
    std::size_t nextEncoding_ = 0, nextWidths_ = 0;
    std::string key_;
};

void WriteEncodingObjects(PdfWriter& writer, const Resource& font, EncodingRefs refs) {
    KeptFontObjects::Encoding& kept = KeptFontObjects::OfThisThread().EncodingOf(font);
    writer.IndirectObject(refs.encoding).Copy(kept.dictionary.Bytes());
    writer.Stream(refs.toUnicode, kept.cmap, kept.compressedCmap);
}

void WriteFontDictionary(PdfWriter& writer, Ref ref, const Resource& font,
                         const FontMetrics& metrics, Ref descriptor, EncodingRefs encoding) {
    // The font must have at least one used code, or the two searches below would run off the ends
    // of the bitset. Write ensures this by skipping resources without any.
    int first = 0, last = kLastCode;
    while (!font.used[first]) ++first;
    while (!font.used[last]) --last;
    std::vector<int> widths;
    // The array must have an entry for every code from first to last, so unused codes in between
    // get 0: with 0x41 and 0x43 used it holds three widths, the middle one 0. Further resources
    // use the advance stored by EncodeFirst, because a specially set character may not have the
    // face's own advance.
    for (int code = first; code <= last; ++code) {
        const double advance = !font.used[code] ? 0
                               : font.codePage  ? metrics.Advance(font.style, font.typed[code])
                                                : font.advance[code];
        widths.push_back(static_cast<int>(std::lround(advance)));
    }
    pdf::TrueTypeFont(writer.IndirectObject(ref))
        .BaseFont(BaseFontName(font.style))
        .FirstChar(first)
        .LastChar(last)
        .Widths(KeptFontObjects::OfThisThread().WidthsOf(widths))
        .FontDescriptor(descriptor)
        .Encoding(encoding.encoding)
        .ToUnicode(encoding.toUnicode);
}

}  // namespace

FontSet::FontSet(const FontMetrics& metrics) : metrics_(metrics) {
    // The order matters: EncodeFirst takes StyleIndex as the position of a style's code-page
    // resource, and Write expects these two at 0 and 1. Further resources are only appended after
    // them.
    for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
        Resource& font = fonts_.emplace_back();
        font.style = style;
        font.codePage = true;
    }
    for (auto& known : codePageGlyph_) known.fill(-1);
    openExtra_.fill(-1);
}

FontSlot FontSet::EncodeFirst(FontStyle style, char32_t c, bool endsLine) {
    const int s = StyleIndex(style);
    // Specially set characters bypass the code page and so never enter found_. Encode brings them
    // here each time, which lets `endsLine` count at every occurrence.
    const bool special = SettingOf(c) != CharacterSetting::Glyph;
    const int code = special ? -1 : Cp1251Code(c);
    if (code >= 0) {
        signed char& known = codePageGlyph_[s][code];
        if (known < 0)
            known = metrics_.HasGlyph(style, c) ? 1 : 0;
        if (known > 0) {
            Resource& font = fonts_[s];
            font.used.set(code);
            font.typed[code] = font.drawn[code] = c;
            // Zero can mean "not found" in found_ because Cp1251Code returns no code below 0x20.
            // Characters from U+0460 up, such as U+2014, pass through here on each use, but
            // codePageGlyph_ spares them another HasGlyph call.
            if (c < kFoundBelow)
                found_[s][c] = static_cast<unsigned char>(code);
            return FontSlot{s, static_cast<unsigned char>(code)};
        }
    }
    const SetCharacter set = special ? SetAs(metrics_, style, c, endsLine) : SetCharacter{};
    // The key has the character in the upper 32 bits and the drawn glyph in the lower, so one
    // character drawn in two ways, say within a line and at its end, gets two codes that both
    // extract as that character.
    const auto [it, inserted] = extra_[s].try_emplace(std::uint64_t{c} << 32 | set.drawn);
    if (inserted) {
        int& open = openExtra_[s];
        // A further resource takes codes 0x21 to 0xFF, 223 in all; the 224th character of the
        // style opens another. The open one is remembered by index because emplace_back may move
        // the resources.
        if (open < 0 || fonts_[open].nextCode > kLastCode) {
            Resource& added = fonts_.emplace_back();
            added.style = style;
            added.nextCode = kFirstExtraCode;
            open = static_cast<int>(fonts_.size() - 1);
        }
        Resource& font = fonts_[open];
        const int extraCode = font.nextCode++;
        font.used.set(extraCode);
        font.typed[extraCode] = c;
        font.drawn[extraCode] = special ? set.drawn : metrics_.DrawnAs(style, c);
        font.advance[extraCode] = special ? set.advance : metrics_.Advance(style, c);
        it->second = FontSlot{open, static_cast<unsigned char>(extraCode)};
    }
    return it->second;
}

std::string FontSet::ResourceName(int font) {
    return "F" + std::to_string(font + 1);
}

// The two Windows-1251 resources share one encoding, which names the codes that either of
// them uses.
std::vector<FontSet::Written> FontSet::Write(PdfWriter& writer) const {
    // A merged copy, as Write leaves the set unchanged. Codes used by both styles cannot clash,
    // since a Windows-1251 code stands for the same character in either.
    Resource codePage = fonts_[0];
    codePage.used |= fonts_[1].used;
    for (int code = 0; code <= kLastCode; ++code) {
        if (fonts_[1].used[code])
            codePage.typed[code] = codePage.drawn[code] = fonts_[1].typed[code];
    }
    std::optional<EncodingRefs> codePageEncoding;

    std::vector<Written> written;
    std::array<Ref, kFontStyleCount> descriptors{};
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        const Resource& font = fonts_[i];
        if (font.used.none())
            continue;
        Ref& descriptor = descriptors[StyleIndex(font.style)];
        // An id of 0 marks a face without a descriptor so far. The number is allocated here for
        // the font dictionaries to refer to, and the object itself is written once per face after
        // the loop.
        if (descriptor.id == 0)
            descriptor = writer.AllocateRef();
        EncodingRefs encoding;
        if (font.codePage && codePageEncoding) {
            encoding = *codePageEncoding;
        } else {
            // Braced initialisers are evaluated left to right, so /Encoding always gets its number
            // before /ToUnicode and the same text gives the same file.
            encoding = EncodingRefs{writer.AllocateRef(), writer.AllocateRef()};
            if (font.codePage) {
                codePageEncoding = encoding;
                WriteEncodingObjects(writer, codePage, encoding);
            } else {
                WriteEncodingObjects(writer, font, encoding);
            }
        }
        const Ref ref = writer.AllocateRef();
        WriteFontDictionary(writer, ref, font, metrics_, descriptor, encoding);
        // The name comes from the position in fonts_, not in the result, so it matches the slots
        // handed out by Encode even when unused resources were skipped: with only the second one
        // used, the list holds just F2.
        written.push_back(Written{ResourceName(static_cast<int>(i)), ref});
    }
    for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
        const Ref ref = descriptors[StyleIndex(style)];
        if (ref.id != 0)
            WriteFontDescriptor(writer, ref, style, metrics_.Descriptor(style));
    }
    return written;
}

}  // namespace vvgron
