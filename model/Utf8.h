// The text helpers for the UTF-8 texts that the model, the document and the windows hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vvgron {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// The code points of a UTF-8 text; a malformed sequence gives one U+FFFD per bad byte.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t c);
// The code point at text[pos], advancing pos past it; a malformed sequence gives U+FFFD and
// advances one byte, as DecodeUtf8 does. Precondition: pos < text.size().
char32_t DecodeUtf8At(std::string_view text, std::size_t& pos);
// The number of characters (code points) of a UTF-8 text.
std::size_t CharacterCount(std::string_view text);
// Compares ASCII letters without regard to case, as component and font names are looked up;
// every other byte must be equal.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace vvgron
