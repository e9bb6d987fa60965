// How a line's characters are set where the face's own glyph would show something else than
// the typist meant: a tab, other control characters, the soft hyphen. The layout measures and
// the PDF writer draws by these rules, so a line is as wide on the page as it was measured;
// the text layer keeps every character as typed.
#pragma once

#include "report/FontMetrics.h"

namespace vvgron {

inline constexpr char32_t kSoftHyphen = U'\u00AD';

enum class CharacterSetting {
    Glyph,       // the face's glyph for the character, or its visible replacement
    Blank,       // a tab: drawn as a space and as wide as one
    Nothing,     // other control characters: no glyph and no width
    SoftHyphen,  // no glyph and no width, a possible break, a hyphen where the line breaks
};

constexpr CharacterSetting SettingOf(char32_t c) {
    if (c == U'\t')
        return CharacterSetting::Blank;
    if (c == kSoftHyphen)
        return CharacterSetting::SoftHyphen;
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))  // C0, DEL and C1
        return CharacterSetting::Nothing;
    return CharacterSetting::Glyph;
}

// What is drawn for a character: the character whose glyph shows, and the advance width in
// 1/1000 em. For CharacterSetting::Glyph that is the character itself, which the face may
// still draw as its replacement (FontMetrics::DrawnAs).
struct SetCharacter {
    char32_t drawn = 0;
    double advance = 0;
};

// How `c` is set in `style`; `endsLine` says that the line breaks right after it.
SetCharacter SetAs(const FontMetrics& metrics, FontStyle style, char32_t c, bool endsLine);

}  // namespace vvgron
