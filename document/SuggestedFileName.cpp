/*
 * Builds the name on code points rather than bytes, so that replacing, trimming and cutting never
 * split a UTF-8 character; the text is encoded again only at the end.
 */
#include "document/SuggestedFileName.h"

#include <array>
#include <cstdio>

#include "model/Utf8.h"

namespace vvgron {
namespace {

constexpr std::u32string_view kRefusedInFileNames = U"/\\:*?\"<>|";

bool IsRefused(char32_t c) {
    return c < 0x20 || c == 0x7F || kRefusedInFileNames.find(c) != std::u32string_view::npos;
}

// What a suggested name neither starts nor ends with.
constexpr std::u32string_view kTrimmed = U" .";

bool IsTrimmed(char32_t c) {
    return kTrimmed.find(c) != std::u32string_view::npos;
}

}  // namespace

std::string SuggestedFileName(std::string_view organisation, const std::tm& date) {
    std::u32string name = DecodeUtf8(organisation);
    for (char32_t& c : name) {
        if (IsRefused(c))
            c = U'_';
    }
    // A name of spaces and dots alone gives npos and is erased whole, which leads to the default
    // name below. Trimming the front first keeps those characters from counting towards the length
    // limit.
    const std::size_t first = name.find_first_not_of(kTrimmed);
    name.erase(0, first == std::u32string::npos ? name.size() : first);
    if (name.size() > kFileNameOrganisationLength) {
        name.resize(kFileNameOrganisationLength);
        name += U'…';
    }
    while (!name.empty() && IsTrimmed(name.back())) name.pop_back();
    // tm_year counts from 1900 and tm_mon from 0, so 124, 0, 5 prints as 2024-01-05.
    std::array<char, 48> day{};  // room for any int, so nothing is cut
    std::snprintf(day.data(), day.size(), "%04d-%02d-%02d", date.tm_year + 1900, date.tm_mon + 1,
                  date.tm_mday);
    const std::string named = name.empty() ? std::string("Опросный лист") : EncodeUtf8(name);
    return named + " " + day.data() + ".pdf";
}

}  // namespace vvgron
