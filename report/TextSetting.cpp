/*
 * Chooses the drawn character and its width by setting class; a space with advance 0 takes no
 * room.
 */
#include "report/TextSetting.h"

namespace vvgron {

SetCharacter SetAs(const FontMetrics& metrics, FontStyle style, char32_t c, bool endsLine) {
    switch (SettingOf(c)) {
        case CharacterSetting::Blank:
            return {U' ', metrics.Advance(style, U' ')};
        case CharacterSetting::Nothing:
            return {U' ', 0};
        case CharacterSetting::SoftHyphen:
            // Only at a line's end does the soft hyphen add a hyphen's width.
            return endsLine ? SetCharacter{U'-', metrics.Advance(style, U'-')}
                            : SetCharacter{U' ', 0};
        case CharacterSetting::Glyph:
            break;
    }
    return {c, metrics.Advance(style, c)};
}

}  // namespace vvgron
