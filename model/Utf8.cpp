/*
 * Converts between UTF-8 and code points, measures texts, and makes invisible characters readable
 * in messages. Reading goes through DecodeOne, which leaves the position alone on a malformed
 * sequence; each caller then steps over one byte itself, so damaged text still comes to an end.
 * Quoted cuts first and escapes afterwards.
 */
#include "model/Utf8.h"

#include <algorithm>
#include <iterator>

namespace vvgron {
namespace {

struct CodePointRange {
    char32_t first;
    char32_t last;
};

// Unicode's format characters (Cf) and its spaces other than U+0020 (Zs, Zl, Zp): characters
// that a screen shows as nothing or as an ordinary blank. In code point order.
constexpr CodePointRange kInvisibleRanges[] = {
    {0x00A0, 0x00A0},   {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},
    {0x1680, 0x1680},   {0x180E, 0x180E},   {0x2000, 0x200F},   {0x2028, 0x202F},
    {0x205F, 0x2064},   {0x2066, 0x206F},   {0x3000, 0x3000},   {0xFEFF, 0xFEFF},
    {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F},
    {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

// The search finds the first range that ends at or after c, so c is inside it or in a gap before
// it. U+200B finds 2000..200F and matches; U+2010 finds 2028..202F, which starts later, and does
// not. This needs the table sorted and free of overlaps.
bool IsInvisible(char32_t c) {
    const auto* range =
        std::lower_bound(std::begin(kInvisibleRanges), std::end(kInvisibleRanges), c,
                         [](const CodePointRange& r, char32_t value) { return r.last < value; });
    return range != std::end(kInvisibleRanges) && range->first <= c;
}

// `prefix` and the `digits` lowest hex digits of `c`, lower-case.
void AppendEscape(std::string& out, std::string_view prefix, char32_t c, int digits) {
    constexpr char kHexDigits[] = "0123456789abcdef";
    out += prefix;
    // Four digits give the shifts 12, 8, 4 and 0, so U+00AD is written as 00ad with its leading
    // zeros.
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += kHexDigits[(c >> shift) & 0xF];
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t c;
        if (utf8_detail::DecodeOne(text, pos, c)) {
            out.push_back(c);
        } else {
            out.push_back(kReplacementCharacter);
            ++pos;
        }
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // For example U+20AC gives E2 82 AC: the top 4 bits, then two groups of 6.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) AppendUtf8(out, c);
    return out;
}

std::size_t CharacterCount(std::string_view text) {
    return DecodeUtf8(text).size();
}

std::size_t Utf16Length(std::string_view text) {
    // Counts while decoding, without building the decoded string.
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < text.size();) units += DecodeUtf8At(text, pos) > 0xFFFF ? 2 : 1;
    return units;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::string WithInvisiblesShown(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    // A text of blanks alone counts wholly as leading and has no trailing part, so no blank is
    // shown twice. For two blanks, "a" and one blank, leading is 2, trailing is 4 - 1 - 2 = 1 and
    // the middle is "a".
    const std::size_t leading = first == std::string_view::npos ? text.size() : first;
    const std::size_t trailing =
        first == std::string_view::npos ? 0 : text.size() - 1 - text.find_last_not_of(' ');
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < leading; ++i) out += "⎵";
    const std::string_view middle = text.substr(leading, text.size() - leading - trailing);
    for (std::size_t pos = 0; pos < middle.size();) {
        const std::size_t start = pos;
        char32_t c;
        if (!utf8_detail::DecodeOne(middle, pos, c)) {
            // The bad byte is copied unchanged, and pos must advance here because the failed
            // decode did not move it.
            out += middle[pos++];
        } else if (c < 0x20 || c == 0x7F) {
            AppendEscape(out, "\\x", c, 2);
        } else if (c >= 0x80 && c <= 0x9F) {
            AppendEscape(out, "\\u", c, 4);
        } else if (IsInvisible(c)) {
            AppendEscape(out, c > 0xFFFF ? "\\U" : "\\u", c, c > 0xFFFF ? 8 : 4);
        } else {
            out += middle.substr(start, pos - start);
        }
    }
    for (std::size_t i = 0; i < trailing; ++i) out += "⎵";
    return out;
}

std::string Quoted(std::string_view text) {
    // After the loop, end is the byte offset behind at most kQuotedCharacters characters, so the
    // cut never splits one. The limit counts characters before escaping; the shown quote can be
    // longer.
    std::size_t end = 0;
    for (std::size_t count = 0; end < text.size() && count < kQuotedCharacters; ++count)
        DecodeUtf8At(text, end);
    if (end == text.size())
        return "«" + WithInvisiblesShown(text) + "»";
    // Blanks just before the cut now trail the shortened text, so they too appear as «⎵».
    return "«" + WithInvisiblesShown(text.substr(0, end)) + "…»";
}

}  // namespace vvgron
