// The fonts of the questionnaire's file: which code of which font resource stands for each
// character, and the font objects that tell readers so.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "pdf/PdfWriter.h"
#include "report/FontMetrics.h"

namespace vvgron {

// Where a character goes: which font resource and which code in it.
struct FontSlot {
    int font = 0;
    unsigned char code = 0;
};

// The font resources of one document, each a face under one simple encoding of at most 256
// codes. The first resource of each style encodes as Windows-1251; characters outside it, and
// characters the face draws as a replacement, get codes in further resources of the same face,
// so that the text extracts exactly as typed.
class FontSet {
public:
    // `metrics` must outlive the set.
    explicit FontSet(const FontMetrics& metrics);

    // The slot of `c` in `style`, set as SetAs says (`endsLine`: the line breaks right after
    // it); the first use of a character in each setting hands out its code.
    FontSlot Encode(FontStyle style, char32_t c, bool endsLine = false) {
        const int s = StyleIndex(style);
        if (c < kFoundBelow && found_[s][c] != 0)
            return FontSlot{s, found_[s][c]};
        return EncodeFirst(style, c, endsLine);
    }

    // A written font resource: the name content streams select it by, and its object.
    struct Written {
        std::string name;
        pdf::Ref ref;
    };

    // Writes every font resource that Encode handed codes of, with its encoding, ToUnicode
    // CMap and the descriptor of its face, as objects of their own; returns the fonts that a
    // resource dictionary's /Font lists.
    std::vector<Written> Write(pdf::PdfWriter& writer) const;

    // The name by which content streams select resource `font`: "F1", "F2", ...
    static std::string ResourceName(int font);

    static constexpr int kLastCode = 0xFF;

    struct Resource {
        FontStyle style = FontStyle::Regular;
        bool codePage = false;            // encodes as Windows-1251; else codes on demand
        std::bitset<kLastCode + 1> used;  // codes that occur in the text
        std::array<char32_t, kLastCode + 1> typed{};  // the character a code stands for
        std::array<char32_t, kLastCode + 1> drawn{};  // the glyph drawn for it
        std::array<double, kLastCode + 1> advance{};  // 1/1000 em; further resources only
        int nextCode = 0;
    };

private:
    // Encode for a character not found before.
    FontSlot EncodeFirst(FontStyle style, char32_t c, bool endsLine);

    const FontMetrics& metrics_;
    std::vector<Resource> fonts_;
    // Characters below U+0460 (Latin and Cyrillic) found in a style's code-page resource, by
    // character: the code, 0 while not found, so that the text's common characters are looked
    // up once per document.
    static constexpr char32_t kFoundBelow = 0x460;
    std::array<std::array<unsigned char, kFoundBelow>, kFontStyleCount> found_{};
    // Per style and Windows-1251 code: -1 not asked yet, 0 the face lacks it, 1 it has it.
    std::array<std::array<signed char, kLastCode + 1>, kFontStyleCount> codePageGlyph_{};
    // Codes in further resources by character and, where it is set specially, its drawn glyph.
    std::array<std::unordered_map<std::uint64_t, FontSlot>, kFontStyleCount> extra_;
    std::array<int, kFontStyleCount> openExtra_;  // the resource taking further codes, or -1
};

}  // namespace vvgron
