// The text helpers on any bytes: decoding agrees with itself, a well-formed text comes back
// unchanged, a malformed one comes back well-formed, names compare without regard to case.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/Utf8.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vvgron;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::u32string decoded = DecodeUtf8(text);
    FuzzCheck(CharacterCount(text) == decoded.size(), "the count is that of the decoded text");

    std::u32string stepped;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t before = pos;
        stepped.push_back(DecodeUtf8At(text, pos));
        FuzzCheck(pos > before && pos <= text.size(), "a step advances within the text");
    }
    FuzzCheck(stepped == decoded, "stepping decodes as the whole text does");

    const std::string encoded = EncodeUtf8(decoded);
    FuzzCheck(DecodeUtf8(encoded) == decoded, "the decoded text survives a round trip");
    if (decoded.find(kReplacementCharacter) == std::u32string::npos)
        FuzzCheck(encoded == text, "a text decoded without replacements comes back as it was");

    // Names compare as their ASCII-lowercased bytes do.
    const std::string_view a = text.substr(0, size / 2), b = text.substr(size / 2);
    const auto lower = [](std::string_view name) {
        std::string out(name);
        for (char& c : out) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        return out;
    };
    FuzzCheck(EqualsIgnoringCase(a, b) == (lower(a) == lower(b)), "names compare without case");
    FuzzCheck(EqualsIgnoringCase(a, lower(a)), "a name equals itself in lower case");

    // The same bytes as code points: every scalar value survives encoding and decoding.
    std::u32string scalars;
    for (std::size_t i = 0; i + 3 < size; i += 4) {
        const std::uint32_t raw = data[i] | data[i + 1] << 8 | data[i + 2] << 16 |
                                  static_cast<std::uint32_t>(data[i + 3]) << 24;
        const char32_t c = raw % 0x110000;
        if (c < 0xD800 || c > 0xDFFF)
            scalars.push_back(c);
    }
    std::string appended;
    for (char32_t c : scalars) AppendUtf8(appended, c);
    FuzzCheck(appended == EncodeUtf8(scalars), "appending encodes as the whole text does");
    FuzzCheck(DecodeUtf8(appended) == scalars, "scalar values survive a round trip");
    return 0;
}
