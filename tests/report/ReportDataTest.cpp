/*
 * Checks what a questionnaire turns into when it is saved: the parameter records, the text
 * variables, and the length limits that can refuse a save. Most tests drive a fresh questionnaire
 * through clicks and typed texts, bind it, and compare the result with records built from the
 * catalogue's first options. Binding reads the questionnaire's current state, so a test must make
 * its changes before it binds, and may bind again after further ones. The length test goes through
 * the whole document build instead, and the equipment set test reads the constant texts directly.
 */
#include "report/ReportData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answers/Answers.h"
#include "document/QuestionnaireDocument.h"
#include "model/Catalogue.h"
#include "model/Questionnaire.h"
#include "tests/support/TestSupport.h"

namespace vvgron {
namespace {

// A fresh questionnaire with untouched fields, as at the first save.
struct Save {
    // Binds anew from the present selection and fields at each call, so a result obtained earlier
    // does not follow later clicks.
    ReportData Bind() const {
        return BindReportData(questionnaire.Selection(), questionnaire.Fields());
    }

    Questionnaire questionnaire;
};

// Builds the expected records from the catalogue itself, in parameter order. Tests can therefore
// overwrite one row by its parameter's index and compare the whole array, which also catches a
// change in a row they did not mean to touch.
std::array<ReportRecord, kParameterCount> DefaultRecords() {
    std::array<ReportRecord, kParameterCount> records;
    for (int i = 0; i < kParameterCount; ++i) {
        records[i] = {std::string(ParamNames[i]), std::string(ParameterCatalogue[i].options[0]),
                      true};
    }
    return records;
}

TEST(ReportDataTest, DefaultSelectionsGiveCaptionsFirstOptionsAndEmptyFields) {
    Save save;
    const ReportData data = save.Bind();
    EXPECT_EQ(data.records, DefaultRecords());
    // The values are matched to the members by position, so a reordered ReportVariables needs this
    // list reordered too. The designation and order code come from the questionnaire, which makes
    // this a check that they pass through unchanged.
    const ReportVariables expected{"",
                                   "",
                                   "",
                                   "1",
                                   save.questionnaire.Fields().designation,
                                   "",
                                   save.questionnaire.Fields().orderCode,
                                   std::string(ExecutionTextFixed),
                                   std::string(EquipmentSetFixed)};
    EXPECT_EQ(data.variables, expected);
    // Without these two checks, a designation or order code left empty on both sides would still
    // compare equal.
    EXPECT_FALSE(expected.designation.empty());
    EXPECT_FALSE(expected.orderCode.empty());
}

TEST(ReportDataTest, TypedTextsPrintExactlyAsTyped) {
    // The samples hold what trimming, quote doubling, markup escaping or a narrower character set
    // would alter: lone and paired apostrophes, brackets, tags, blanks at both ends and non-ASCII
    // signs.
    const std::vector<std::string> typed = {
        "ООО 'Ромашка'",
        "''",
        "'",
        "Цех [2], корпус (Б)",
        "<b>жирный</b> & \"кавычки\" «ёлочки»",
        "ВВ-ГРОН-10-20-630 (исправлено вручную)",
        "   пробелы по краям   ",
        "3×240 мм², ≤ 5 %, Ø 12, café",
    };
    for (const std::string& text : typed) {
        SCOPED_TRACE(text);
        Save save;
        save.questionnaire.SetText(FormField::Organisation, text);
        save.questionnaire.SetText(FormField::Address, text);
        save.questionnaire.SetText(FormField::Contact, text);
        save.questionnaire.SetText(FormField::Note, text);
        save.questionnaire.SetText(FormField::Designation, text);  // typed over the composed one
        const ReportVariables v = save.Bind().variables;
        EXPECT_EQ(v.organisation, text);
        EXPECT_EQ(v.address, text);
        EXPECT_EQ(v.contact, text);
        EXPECT_EQ(v.note, text);
        EXPECT_EQ(v.designation, text);
    }
}

TEST(ReportDataTest, QuantityPrintsInDecimal) {
    // The largest sample shows that no digit grouping gets in: 999999 prints as six plain digits.
    for (const auto& [quantity, printed] :
         std::vector<std::pair<int, std::string>>{{1, "1"}, {25, "25"}, {999999, "999999"}}) {
        Save save;
        save.questionnaire.SetQuantity(quantity);
        EXPECT_EQ(save.Bind().variables.quantity, printed);
    }
}

TEST(ReportDataTest, SparePartsRowPrintsTheEditedMemoOnlyWhenKitIsChosen) {
    const std::string prompt(SparePartsPrompt);
    struct Case {
        const char* name;
        int option;  // of SparePartsKit
        std::string memo;
        std::string value;
    };
    // Option 0 prints "нет" whatever the memo holds. Option 1 prints "есть" only while the memo
    // equals the prompt exactly; one added blank or another letter case makes it an edited memo,
    // printed as it is, and an emptied memo prints as an empty value.
    const std::vector<Case> cases = {
        {"kit not chosen, prompt", 0, prompt, "нет"},
        {"kit not chosen, edited memo", 0, "Болты М12\r\nГайки", "нет"},
        {"kit chosen, prompt", 1, prompt, "есть"},
        {"memo of several lines", 1, "Болты М12 — 10 шт.\r\nГайки\r\n",
         "Болты М12 — 10 шт.\r\nГайки\r\n"},
        {"memo deleted entirely", 1, "", ""},
        {"prompt with an added blank", 1, prompt + " ", prompt + " "},
        {"prompt with a leading blank", 1, " " + prompt, " " + prompt},
        {"prompt in another letter case", 1, "укажите ЗИП здесь", "укажите ЗИП здесь"},
        {"prompt with an apostrophe", 1, "Укажите 'ЗИП' здесь", "Укажите 'ЗИП' здесь"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Save save;
        // A fresh questionnaire already stands at option 0, so only the other option needs a
        // click.
        if (c.option != 0)
            save.questionnaire.Click(SparePartsKit, c.option);
        save.questionnaire.SetText(FormField::SpareParts, c.memo);
        auto expected = DefaultRecords();
        expected[SparePartsKit].Value = c.value;
        EXPECT_EQ(save.Bind().records, expected);
    }
}

// A save refuses a text longer than its field holds, naming the field and the limit, rather
// than cut it: the memo too, which nothing in the window bounds. Each text at its limit, the
// memo's CR LF counted once as the window holds it, is saved whole.
TEST(ReportDataTest, ASaveRefusesATextLongerThanItsFieldHolds) {
    // Picks the rows whose text a user enters. The null check must come first in spirit and in
    // use: row.text is a pointer to a Form member, and it is dereferenced below for the rows that
    // pass.
    const auto typed = [](const FormFieldRow& row) {
        return row.text != nullptr && row.field != FormField::OrderCode;
    };
    const auto tooLong = [](const FormFieldRow& row) {
        return "Поле «" + std::string(row.label) + "»: текст длиннее " +
               std::to_string(row.maxLength) + " символов; сократите его";
    };
    // ArialMetrics throws when there are no faces, so a missing font ends the test with its own
    // message and cannot pass for a refused text.
    const auto build = [](const Questionnaire& questionnaire) {
        return BuildQuestionnaireDocument(questionnaire, [] {
            return Result<std::shared_ptr<const FontMetrics>>(testing_support::ArialMetrics());
        });
    };
    Questionnaire atLimits;
    // With the kit chosen, the memo is what the spare parts row prints, so the long text really
    // reaches the document.
    atLimits.Click(SparePartsKit, 1);
    for (const FormFieldRow& row : kFormFields) {
        if (typed(row))
            atLimits.SetText(row.field, std::string(row.maxLength, 'x'));
    }
    std::string memo;
    // A line is 99 letters and a CR LF: 101 characters in the string, 100 when the break counts
    // once. The 20000 lines thus store 2,020,000 characters but count as 2,000,000.
    for (int line = 0; line < 20000; ++line) memo += std::string(99, 'x') + "\r\n";
    atLimits.SetText(FormField::SpareParts, memo);

    const Result<BuiltDocument> whole = build(atLimits);
    ASSERT_TRUE(whole) << whole.error().message;
    // Parsing the answers that came with the built document shows that the memo survives in full,
    // line breaks included.
    const Result<Answers> carried = ParseAnswers(whole.value().answers);
    ASSERT_TRUE(carried) << carried.error().message;
    EXPECT_EQ(carried.value().form.spareParts, memo);
    for (const FormFieldRow& row : kFormFields) {
        if (!typed(row))
            continue;
        // Starting from a copy with the other fields still at their limits leaves exactly one
        // field too long, so the message has to name this row.
        Questionnaire beyond = atLimits;
        beyond.SetText(row.field, atLimits.Fields().*row.text + 'x');
        const Result<BuiltDocument> refused = build(beyond);
        ASSERT_FALSE(refused) << row.key;
        EXPECT_EQ(refused.error().message, tooLong(row));
    }
    // The order code is composed, never typed; a form that brought a longer one is refused too.
    Form composedTooLong = atLimits.Fields();
    composedTooLong.orderCode.assign(kOrderCodeMaxLength + 1, 'x');
    const std::optional<Error> refused = CheckFieldLengths(composedTooLong);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, tooLong(FormFieldRowOf(FormField::OrderCode)));
}

TEST(ReportDataTest, ExecutionChoosesHeadingTextAndEquipmentSetAtEachSave) {
    Save save;
    save.questionnaire.Click(Execution, 1);
    ReportData data = save.Bind();
    EXPECT_EQ(data.records[Execution].Value, "выкатное (с тележкой)");
    EXPECT_EQ(data.variables.execution, "выкатного исполнения");
    EXPECT_EQ(data.variables.equipment, EquipmentSetWithdrawable);

    // Going back on the same questionnaire shows that all three texts follow the current choice
    // and keep nothing from the earlier bind.
    save.questionnaire.Click(Execution, 0);
    data = save.Bind();
    EXPECT_EQ(data.records[Execution].Value, "стационарное (без тележки)");
    EXPECT_EQ(data.variables.execution, "стационарного исполнения");
    EXPECT_EQ(data.variables.equipment, EquipmentSetFixed);
}

// The two sets share their common lines; each numbers its own items from 1.
TEST(ReportDataTest, EquipmentSetsNumberTheirItemsInPrintOrder) {
    struct Case {
        std::string_view set;
        std::size_t lines;
        std::vector<std::string> items;  // the numbered lines
        bool harness;                    // the secondary-circuit harness is listed
    };
    const Case cases[] = {
        {EquipmentSetFixed,
         13,
         {"1) Вакуумный выключатель в сборе", "2) Рукоятка ручного взвода пружины", "3) Паспорт",
          "4) Схема электрическая принципиальная"},
         false},
        {EquipmentSetWithdrawable,
         17,
         {"1) Вакуумный выключатель в сборе", "2) Рукоятка ручного взвода пружины", "3) Тележка",
          "4) Рукоятка оперирования выкатным элементом", "5) Втычные контакты", "6) Паспорт",
          "7) Схема электрическая принципиальная"},
         true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        // Splits at CR LF and keeps the piece after the last break: "a\r\nb" gives "a", then at
        // becomes 3, find returns npos, and substr cuts the overlong count to the rest, "b". A set
        // ending in a break would give an empty last line, which the final check rejects.
        for (std::size_t at = 0;;) {
            const std::size_t end = c.set.find("\r\n", at);
            lines.emplace_back(c.set.substr(at, end - at));
            if (end == std::string_view::npos)
                break;
            at = end + 2;
        }
        std::vector<std::string> items;
        bool harness = false;
        for (const std::string& line : lines) {
            // Recognises numbers of one digit, enough for the seven items here; in "10)" the
            // bracket would stand one place further. The size check keeps the index within short
            // or empty lines.
            if (line.size() > 1 && line[1] == ')')
                items.push_back(line);
            // Searching backwards from position 0 can match only at the start of the line, so this
            // is a prefix test.
            harness = harness || line.rfind("- Жгут вторичных цепей", 0) == 0;
        }
        EXPECT_EQ(lines.size(), c.lines) << c.set;
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(harness, c.harness);
        EXPECT_FALSE(lines.back().empty()) << "no line break after the last line";
    }
}

TEST(ReportDataTest, SecondSaveShowsTheOptionsTheRulesLeft) {
    Save save;
    // Stands for the first save; its result is not needed, only that the click comes after it.
    save.Bind();
    save.questionnaire.Click(RatedCurrent, 3);  // "2000 А" rules out 150 mm and forces 310/252
    auto expected = DefaultRecords();
    expected[RatedCurrent].Value = "2000 А";
    expected[PhaseDistance].Value = "275 mm";
    expected[TerminalDistance].Value = "310/252";
    EXPECT_EQ(save.Bind().records, expected);
}

}  // namespace
}  // namespace vvgron
