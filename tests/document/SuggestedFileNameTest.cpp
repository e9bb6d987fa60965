/*
 * Checks that a suggested name is the organisation, made fit for a file name and cut when too
 * long, followed by the date and ".pdf".
 */
#include "document/SuggestedFileName.h"

#include <gtest/gtest.h>

#include <string>

namespace vvgron {
namespace {

struct NameCase {
    const char* organisation;
    const char* expected;
};

// Names of nothing but spaces and dots fall back to a fixed title, and outer spaces and dots are
// trimmed. Each forbidden or control character becomes one underscore, and the malformed byte FF
// becomes U+FFFD.
const NameCase kNameCases[] = {
    {"ООО «Ромашка»", "ООО «Ромашка» 2026-03-07.pdf"},
    {"", "Опросный лист 2026-03-07.pdf"},
    {"  . ", "Опросный лист 2026-03-07.pdf"},
    {"ИП А/Б: \"ток\" <10*> | ?\\", "ИП А_Б_ _ток_ _10__ _ __ 2026-03-07.pdf"},
    {"тab\there\x7F", "тab_here_ 2026-03-07.pdf"},
    {" .Завод. ", "Завод 2026-03-07.pdf"},
    {"bad\xFF", "bad\xEF\xBF\xBD 2026-03-07.pdf"},
};

class SuggestedFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SuggestedFileNameTest, NamesTheOrganisationAndTheDay) {
    std::tm date{};
    date.tm_year = 2026 - 1900;
    // tm_mon counts from 0, so 2 is March.
    date.tm_mon = 2;
    date.tm_mday = 7;
    EXPECT_EQ(SuggestedFileName(GetParam().organisation, date), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Organisations, SuggestedFileNameTest, ::testing::ValuesIn(kNameCases));

TEST(SuggestedFileName, LongOrganisationEndsWithAnEllipsis) {
    std::string organisation;
    // "Ж" takes two bytes in UTF-8, so this shows that the limit counts characters.
    for (std::size_t i = 0; i < kFileNameOrganisationLength + 5; ++i) organisation += "Ж";
    std::tm date{};
    date.tm_year = 2026 - 1900;
    date.tm_mday = 1;
    std::string expected;
    for (std::size_t i = 0; i < kFileNameOrganisationLength; ++i) expected += "Ж";
    EXPECT_EQ(SuggestedFileName(organisation, date), expected + "… 2026-01-01.pdf");
}

}  // namespace
}  // namespace vvgron
