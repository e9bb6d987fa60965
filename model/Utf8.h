// The text helpers for the UTF-8 texts that the model, the document and the windows hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/Check.h"

namespace vvgron {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

namespace utf8_detail {

// Decodes one code point at text[pos]; returns false for a malformed sequence. Inline, as
// the layout and the PDF writer decode every character of a document through it.
inline bool DecodeOne(std::string_view text, std::size_t& pos, char32_t& out) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    int length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        out = lead;
        ++pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
        return false;
    }
    if (pos + length > text.size())
        return false;
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80)
            return false;
        c = (c << 6) | (next & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    out = c;
    pos += length;
    return true;
}

}  // namespace utf8_detail

// The code points of a UTF-8 text; a malformed sequence gives one U+FFFD per bad byte.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t c);
// The code point at text[pos], advancing pos past it; a malformed sequence gives U+FFFD and
// advances one byte, as DecodeUtf8 does. Precondition: pos < text.size().
inline char32_t DecodeUtf8At(std::string_view text, std::size_t& pos) {
    VVGRON_EXPECTS(pos < text.size());
    char32_t c;
    if (utf8_detail::DecodeOne(text, pos, c))
        return c;
    ++pos;
    return kReplacementCharacter;
}
// The number of characters (code points) of a UTF-8 text.
std::size_t CharacterCount(std::string_view text);
// The length of a UTF-8 text in UTF-16 code units, as Qt's text fields count it: two for a
// character beyond U+FFFF, one for any other character and for each malformed byte (which
// DecodeUtf8 gives as one U+FFFD).
std::size_t Utf16Length(std::string_view text);
// Compares ASCII letters without regard to case, as component and font names are looked up;
// every other byte must be equal.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// `text` as a message shows what the user gave, so that two texts that look alike on the
// screen look different in the message: a blank (U+0020) that leads or trails as «⎵»; a C0
// control (a tab or a line break included) and DEL as \xHH; a C1 control as \u00HH; a space
// other than U+0020 (U+00A0, U+2009, ...) and a format character (U+200B, U+FEFF, U+00AD,
// bidirectional marks, ...) as \uHHHH, or \UHHHHHHHH beyond U+FFFF; hex digits lower-case.
// Every other character, and each byte that is not part of valid UTF-8, stays as it is.
std::string WithInvisiblesShown(std::string_view text);

// A quoted text longer than this is cut, so that a message about a hostile file stays short
// enough to read and for a window to show.
inline constexpr std::size_t kQuotedCharacters = 1000;

// «text», its invisible characters shown by WithInvisiblesShown: how a message quotes a text
// of the input. Beyond kQuotedCharacters characters it is cut, and "…" ends the quote.
std::string Quoted(std::string_view text);

}  // namespace vvgron
