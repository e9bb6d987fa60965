// The name that a save offers for a new file of the questionnaire.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

namespace vvgron {

// The most characters of the organisation that the name takes: whole names stay far below
// the 255 bytes that file systems allow.
inline constexpr std::size_t kFileNameOrganisationLength = 80;

// "<organisation> <YYYY-MM-DD>.pdf" for the organisation as typed and the local date `date`;
// "Опросный лист <YYYY-MM-DD>.pdf" when the organisation is empty or only spaces. Characters
// that Windows, macOS or Linux refuse in a file name (control characters, / \ : * ? " < > |)
// become "_", a malformed UTF-8 byte U+FFFD; leading and trailing spaces and dots are dropped;
// past kFileNameOrganisationLength characters the organisation ends with "…".
std::string SuggestedFileName(std::string_view organisation, const std::tm& date);

}  // namespace vvgron
