/*
 * Makes text and JSON fit to print whatever bytes they hold. ForEachCharacter splits a text into
 * valid code points and stray bytes, and the public functions differ in what they do with each:
 * terminal text has its control characters escaped, while WithInvalidBytesEscaped changes only the
 * stray bytes. JsonText repairs the strings before the JSON writer sees them and escapes the
 * remaining control characters afterwards.
 */
#include "tools/OutputText.h"

#include "model/Utf8.h"

namespace vvgron {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendHex(std::string& out, unsigned char byte) {
    // High half first, always two digits: 0x0A gives "0a".
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

void AppendEscaped(std::string& out, std::string_view prefix, unsigned char byte) {
    out += prefix;
    AppendHex(out, byte);
}

bool IsC0OrDelete(char32_t c) {
    return c < 0x20 || c == 0x7F;
}
bool IsC1(char32_t c) {
    return c >= 0x80 && c <= 0x9F;
}

// Walks `text` by code point: `valid` gets each one with its bytes, `invalid` each byte that
// is not part of valid UTF-8.
template <typename OnValid, typename OnInvalid>
void ForEachCharacter(std::string_view text, OnValid valid, OnInvalid invalid) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        char32_t c;
        // The loop counts on DecodeOne to move `pos` past the character on success and to leave it
        // on failure. Stepping over a single bad byte lets decoding resume at the very next one,
        // so a valid character after it is kept.
        if (utf8_detail::DecodeOne(text, pos, c)) {
            valid(c, text.substr(start, pos - start));
        } else {
            invalid(static_cast<unsigned char>(text[pos]));
            ++pos;
        }
    }
}

std::string Escaped(std::string_view text, bool keepLineEnds) {
    std::string out;
    out.reserve(text.size());
    ForEachCharacter(
        text,
        [&](char32_t c, std::string_view bytes) {
            if (keepLineEnds && c == '\n')
                out += '\n';
            else if (IsC0OrDelete(c))
                AppendEscaped(out, "\\x", static_cast<unsigned char>(c));
            else if (IsC1(c))
                AppendEscaped(out, "\\u00", static_cast<unsigned char>(c));
            else
                out += bytes;
        },
        [&](unsigned char byte) { AppendEscaped(out, "\\x", byte); });
    return out;
}

// A copy of `value` whose strings and keys are all valid UTF-8, as the JSON writer needs.
nlohmann::ordered_json WithValidStrings(const nlohmann::ordered_json& value) {
    if (value.is_string())
        return WithInvalidBytesEscaped(value.get_ref<const std::string&>());
    if (value.is_array()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto& item : value) out.push_back(WithValidStrings(item));
        return out;
    }
    if (value.is_object()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        // Keys need the same repair as values, since the writer checks both.
        for (const auto& [key, item] : value.items())
            out[WithInvalidBytesEscaped(key)] = WithValidStrings(item);
        return out;
    }
    return value;
}

}  // namespace

std::string TerminalText(std::string_view text) {
    return Escaped(text, false);
}

std::string TerminalLines(std::string_view text) {
    return Escaped(text, true);
}

bool IsValidUtf8(std::string_view text) {
    bool valid = true;
    ForEachCharacter(
        text, [](char32_t, std::string_view) {}, [&](unsigned char) { valid = false; });
    return valid;
}

std::string WithInvalidBytesEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    ForEachCharacter(
        text, [&](char32_t, std::string_view bytes) { out += bytes; },
        [&](unsigned char byte) { AppendEscaped(out, "\\x", byte); });
    return out;
}

void PutFileName(nlohmann::ordered_json& object, const std::string& key, std::string_view name) {
    object[key] = WithInvalidBytesEscaped(name);
    // The hex copy is added only when the escaped name has lost the exact bytes. A name of "a" and
    // a stray FF gives "a\xff" under `key` and "61ff" under `key` with "_bytes".
    if (IsValidUtf8(name))
        return;
    std::string hex;
    hex.reserve(2 * name.size());
    for (const char byte : name) AppendHex(hex, static_cast<unsigned char>(byte));
    object[key + "_bytes"] = hex;
}

std::string JsonText(const nlohmann::ordered_json& value, int indent) {
    // Every string is valid UTF-8 now, so the writer cannot throw, and its C0 escapes stand.
    const std::string dumped = WithValidStrings(value).dump(indent, ' ', false);
    std::string out;
    out.reserve(dumped.size());
    // Outside strings JSON has only ASCII punctuation, so DEL and C1 can only be in a string.
    ForEachCharacter(
        dumped,
        [&](char32_t c, std::string_view bytes) {
            if (c == 0x7F || IsC1(c))
                AppendEscaped(out, "\\u00", static_cast<unsigned char>(c));
            else
                out += bytes;
        },
        [&](unsigned char byte) { AppendEscaped(out, "\\x", byte); });
    return out;
}

std::string FailureJson(int status, std::string_view message) {
    nlohmann::ordered_json failure;
    failure["status"] = status;
    failure["error"] = message;
    // An indent of -1 puts the whole object on one line.
    return JsonText(failure, -1);
}

}  // namespace vvgron
