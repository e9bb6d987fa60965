// The stated preconditions as the checked builds hold them: a broken one aborts naming its
// condition, instead of reading past a table or writing objects that a reader misreads.
#include "model/Check.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/Availability.h"
#include "model/Codes.h"
#include "model/Error.h"
#include "model/Questionnaire.h"
#include "model/Utf8.h"
#include "pdf/PdfObjects.h"
#include "system/FlateEncoder.h"

namespace vvgron {
namespace {

#if defined(VVGRON_CHECKS) && VVGRON_CHECKS
// Turning the macro into a constant lets the test body compile in both kinds of build. A macro
// defined as 0 counts as unchecked.
constexpr bool kChecked = true;
#else
constexpr bool kChecked = false;
#endif

// Options count from 0, so the option count itself is the first index past the list.
void ComposeWithAnOptionPastItsList() {
    SelectionState selection{};
    selection[RatedCurrent] =
        static_cast<std::int8_t>(ParameterCatalogue[RatedCurrent].optionCount());
    static_cast<void>(ComposeCodes(selection));
}

// The text is two bytes long, so position 2 is its end, the smallest position that breaks pos <
// text.size().
void DecodeAtTheEnd() {
    std::size_t pos = 2;
    static_cast<void>(DecodeUtf8At("ab", pos));
}

void RuleAgainstAParameterPastTheCatalogue() {
    static_cast<void>(RuleAgainst(kParameterCount, 0, CheckedOptions{}));
}

// The limit here is kMaxOptionCount, shared by all parameters, and not the number of options that
// PhaseDistance has.
void RuleAgainstAnOptionPastTheSets() {
    static_cast<void>(RuleAgainst(PhaseDistance, kMaxOptionCount, CheckedOptions{}));
}

void EnabledFlagPastTheList() {
    const Questionnaire questionnaire;
    const OptionList& list = questionnaire.List(RatedCurrent);
    static_cast<void>(list.OptionEnabled(list.OptionCount()));
}

// The list is copied out of the temporary questionnaire, so it stays alive for the write. Only the
// upper bound is tried, since -1 is an accepted write that checks option 0.
void CheckAnOptionPastTheList() {
    OptionList list = Questionnaire().List(RatedCurrent);
    list.SetCheckedIndex(list.OptionCount());
}

void ListPastTheCatalogue() {
    static_cast<void>(Questionnaire().List(kParameterCount));
}

// The order code is composed from the selection, so typing into it has to be refused even though
// SetText takes the field's name.
void TypeTheOrderCode() {
    Questionnaire().SetText(FormField::OrderCode, "VV");
}

void TypeTheQuantity() {
    Questionnaire().SetText(FormField::Quantity, "3");
}

// One above the maximum is the smallest quantity that breaks the upper bound.
void QuantityBeyondTheForm() {
    Questionnaire().SetQuantity(kMaxQuantity + 1);
}

void ReasonForAnOptionPastTheList() {
    const Questionnaire questionnaire;
    static_cast<void>(questionnaire.UnavailableReason(
        RatedCurrent, questionnaire.List(RatedCurrent).OptionCount()));
}

void ValueOfAnError() {
    const Result<int> result(Error{"нет"});
    static_cast<void>(result.value());
}

void ErrorOfAValue() {
    const Result<int> result(1);
    static_cast<void>(result.error());
}

// The codes in a /Differences array must rise here, and 0x80 after 0x81 falls back. The first call
// is valid, so the abort comes from the second.
void DifferencesWithAFallingCode() {
    pdf::FlateEncoder compressor;
    pdf::PdfWriter writer(compressor);
    pdf::Encoding encoding(writer.IndirectObject(writer.AllocateRef()));
    encoding.StartDifferences().Code(0x81, "afii10052").Code(0x80, "afii10051");
}

// PDF readers may search a name tree by bisection, which needs sorted keys. Both entries share one
// reference, leaving the order of "b.json" and "a.json" as the only thing wrong.
void NameTreeWithKeysOutOfOrder() {
    pdf::FlateEncoder compressor;
    pdf::PdfWriter writer(compressor);
    const pdf::Ref file = writer.AllocateRef();
    const std::array<pdf::NameTree::Entry, 2> entries{{{"b.json", file}, {"a.json", file}}};
    pdf::NameDictionary names(writer.IndirectObject(writer.AllocateRef()));
    names.StartEmbeddedFiles().Names(entries);
}

// GoogleTest runs suites whose names end in DeathTest before the others, so keep that ending if
// the suite is renamed.
TEST(PreconditionDeathTest, BrokenOneAbortsNamingItsCondition) {
    if (!kChecked)
        GTEST_SKIP() << "built without VVGRON_CHECKS";
    // This style runs the test binary anew for each death check instead of only forking, which is
    // slower but holds up when threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        // A plain function pointer keeps the table simple: each broken call is a function without
        // arguments that builds whatever it needs, so a case run in a child process depends on no
        // earlier one.
        void (*broken)();
        const char* condition;  // a regular expression for its start
    };
    // Parentheses, dots and brackets are escaped because the conditions are matched as regular
    // expressions. Some entries give just the start of a condition: "row\.text != nullptr" for the
    // quantity is also how the order code's condition begins. Rewording a condition in the checked
    // code means changing its entry here.
    const Case cases[] = {
        {"an option past its parameter's list", ComposeWithAnOptionPastItsList,
         "HoldsOptions\\(s\\)"},
        {"a code point read at the end of the text", DecodeAtTheEnd, "pos < text\\.size\\(\\)"},
        {"a parameter past the catalogue", RuleAgainstAParameterPastTheCatalogue,
         "0 <= parameter && parameter < kParameterCount"},
        {"an option past what an option set holds", RuleAgainstAnOptionPastTheSets,
         "0 <= option && option < kMaxOptionCount"},
        {"an enabled flag past the list", EnabledFlagPastTheList,
         "0 <= i && i < OptionCount\\(\\)"},
        {"checking an option past the list", CheckAnOptionPastTheList, "v < OptionCount\\(\\)"},
        {"a list past the catalogue", ListPastTheCatalogue,
         "0 <= parameter && parameter < kParameterCount"},
        {"typing the composed order code", TypeTheOrderCode,
         "row\\.text != nullptr && field != FormField::OrderCode"},
        {"typing the quantity as text", TypeTheQuantity, "row\\.text != nullptr"},
        {"a quantity beyond the form's", QuantityBeyondTheForm,
         "kMinQuantity <= quantity && quantity <= kMaxQuantity"},
        {"the reason for an option past the list", ReasonForAnOptionPastTheList,
         "0 <= option && option < lists_\\[parameter\\]\\.OptionCount\\(\\)"},
        {"the value of a failed result", ValueOfAnError, "ok\\(\\)"},
        {"the error of a good result", ErrorOfAValue, "!ok\\(\\)"},
        {"a /Differences code that does not rise", DifferencesWithAFallingCode, "code >= next_"},
        {"name tree keys out of byte order", NameTreeWithKeysOutOfOrder, "std::adjacent_find"},
    };
    for (const Case& c : cases) {
        // The call runs in a child process, so its abort does not end this loop. The child must
        // die and its error output must contain the prefix followed by the condition; text around
        // the match is allowed.
        EXPECT_DEATH(c.broken(), std::string("precondition broken: ") + c.condition) << c.what;
    }
}

}  // namespace
}  // namespace vvgron
