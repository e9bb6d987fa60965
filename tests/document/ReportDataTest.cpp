/*
 * Checks how the window's state becomes the data the report prints: the window's fields, the
 * selection and the row table go through BindReportData into one record per parameter and a set of
 * variables. Most tests change a shown window by typing or clicking, bind it, and compare all the
 * records with the defaults edited in the rows that should differ, so an unexpected change in
 * another row fails too. One test goes on through BuildQuestionnaireDocument to check the length
 * limits, and another reads the equipment texts directly.
 */
#include "ReportData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Answers.h"
#include "ConstUnit.h"
#include "PlainControls.h"
#include "QuestionnaireDocument.h"
#include "TestSupport.h"

namespace vvgron {
namespace {

// A shown window with untouched fields, as at the first save.
struct Save {
    Save() { window.Show(); }

    // Reads the window afresh on every call and keeps nothing, so a test can click, bind, click
    // again and bind again on one window.
    ReportData Bind() const {
        return BindReportData(window.questionnaire.Rows(), window.questionnaire.Selection(),
                              window.Fields());
    }

    PlainWindow window;
};

// The expected records of an untouched window: caption, first option, visible. They are indexed by
// parameter and returned by value, so a test can overwrite just the rows it expects to change, as
// in expected[SparePartsKit].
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
    // Filled by position, so the order must follow the members of ReportVariables. Designation and
    // order code are taken from the window, not spelled out, and the two checks at the end make
    // sure that the match is not merely one of empty texts.
    const ReportVariables expected{"",
                                   "",
                                   "",
                                   "1",
                                   save.window.designation.text,
                                   "",
                                   save.window.orderCode.text,
                                   std::string(ExecutionTextFixed),
                                   std::string(EquipmentSetFixed)};
    EXPECT_EQ(data.variables, expected);
    EXPECT_FALSE(expected.designation.empty());
    EXPECT_FALSE(expected.orderCode.empty());
}

TEST(ReportDataTest, TypedTextsPrintExactlyAsTyped) {
    // Texts that any quoting, markup, trimming or change of character set on the way would alter:
    // lone and doubled apostrophes, brackets, tags and an ampersand, blanks at the edges, and
    // characters outside Cyrillic.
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
        save.window.organisation.text = text;
        save.window.address.text = text;
        save.window.contact.text = text;
        save.window.note.text = text;
        save.window.designation.text = text;  // the user edited the designation field
        const ReportVariables v = save.Bind().variables;
        EXPECT_EQ(v.organisation, text);
        EXPECT_EQ(v.address, text);
        EXPECT_EQ(v.contact, text);
        EXPECT_EQ(v.note, text);
        EXPECT_EQ(v.designation, text);
    }
}

TEST(ReportDataTest, QuantityPrintsInDecimal) {
    // The largest value shows that no digit grouping creeps in: 999999 prints as six plain digits.
    for (const auto& [quantity, printed] :
         std::vector<std::pair<int, std::string>>{{1, "1"}, {25, "25"}, {999999, "999999"}}) {
        Save save;
        save.window.quantity = quantity;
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
    // With option 0 the row says "нет" whatever the memo holds. With option 1 the untouched prompt
    // prints "есть", and any other memo prints as it stands. The comparison with the prompt is
    // exact: one added blank, another letter case or an apostrophe already makes it the user's
    // text, and an emptied memo prints as empty, not as "есть".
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
        // Option 0 is the default, so those cases test a window in which the kit was never
        // clicked.
        if (c.option != 0)
            save.window.Click(SparePartsKit, c.option);
        save.window.memo.text = c.memo;
        auto expected = DefaultRecords();
        expected[SparePartsKit].Value = c.value;
        EXPECT_EQ(save.Bind().records, expected);
    }
}

// A save refuses a text longer than its field holds, naming the field and the limit, rather
// than cut it: the memo too, which nothing in the window bounds. Each text at its limit, the
// memo's CR LF counted once as the window holds it, is saved whole.
TEST(ReportDataTest, ASaveRefusesATextLongerThanItsFieldHolds) {
    Save save;
    save.window.Click(SparePartsKit, 1);
    WindowFields atLimits = save.window.Fields();
    // The texts are plain ASCII, so bytes and characters are the same count here.
    for (const FormField& field : kFormFields) (atLimits.*field.text).assign(field.maxLength, 'x');
    atLimits.spareParts.clear();
    // Each line counts as 99 characters and one line break, so 20000 lines make 2000000 counted
    // characters, although the string holds 2020000 bytes. Counting CR and LF separately would
    // refuse this memo.
    for (int line = 0; line < 20000; ++line) atLimits.spareParts += std::string(99, 'x') + "\r\n";
    const auto build = [&save](const WindowFields& fields) {
        return BuildQuestionnaireDocument(save.window.questionnaire, fields, [] {
            return Result<std::shared_ptr<const FontMetrics>>(testing_support::ArialMetrics());
        });
    };

    const Result<BuiltDocument> whole = build(atLimits);
    ASSERT_TRUE(whole) << whole.error().message;
    // Parsing the document's answers back shows that the memo came through uncut, line breaks
    // included; a successful build alone would not.
    const Result<Answers> carried = ParseAnswers(whole.value().answers);
    ASSERT_TRUE(carried) << carried.error().message;
    EXPECT_EQ(carried.value().spareParts, atLimits.spareParts);
    for (const FormField& field : kFormFields) {
        // Starts again from the texts at their limits, so exactly one field is over by one
        // character and the message must name that field.
        WindowFields beyond = atLimits;
        beyond.*field.text += 'x';
        const Result<BuiltDocument> refused = build(beyond);
        ASSERT_FALSE(refused) << field.key;
        EXPECT_EQ(refused.error().message,
                  "Поле «" + std::string(field.label) + "»: текст длиннее " +
                      std::to_string(field.maxLength) + " символов; сократите его");
    }
}

TEST(ReportDataTest, ExecutionChoosesHeadingTextAndEquipmentSetAtEachSave) {
    Save save;
    save.window.Click(Execution, 1);
    ReportData data = save.Bind();
    EXPECT_EQ(data.records[Execution].Value, "выкатное (с тележкой)");
    EXPECT_EQ(data.variables.execution, "выкатного исполнения");
    EXPECT_EQ(data.variables.equipment, EquipmentSetWithdrawable);

    // Back to the first option in the same window: the heading and the equipment set must follow
    // the current selection and keep nothing from the bind before.
    save.window.Click(Execution, 0);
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
        // Splits at CR LF. On the last line find returns npos, and substr cuts the oversized
        // length at the end of the text. "a", CR LF, "b" gives end 1, then at 3, then the last
        // line "b". A text ending in a break would give an empty last line, which the final check
        // rejects.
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
            // Recognises numbers of one digit, which is enough for the seven items of the longer
            // set.
            if (line.size() > 1 && line[1] == ')')
                items.push_back(line);
            // rfind with position 0 can match only at the start, so this tests for a prefix.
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
    // The result is dropped; the call stands for the first save, which must not influence the
    // second.
    save.Bind();
    save.window.Click(RatedCurrent, 3);  // "2000 А" rules out 150 mm and forces 310/252
    // One click changes three rows: the one clicked and the two its rules move. The rest must stay
    // at their defaults.
    auto expected = DefaultRecords();
    expected[RatedCurrent].Value = "2000 А";
    expected[PhaseDistance].Value = "275 mm";
    expected[TerminalDistance].Value = "310/252";
    EXPECT_EQ(save.Bind().records, expected);
}

TEST(ReportDataTest, RowTableEntriesDecideValueAndVisibility) {
    Save save;
    RowTable rows = save.window.questionnaire.Rows();
    // Changed on the window's row after the table was copied. The record must still turn
    // invisible, since a table entry refers to the row and does not hold its state.
    save.window.rows[5].visible = false;
    rows[7].List = nullptr;  // no list: the empty text
    rows[8].Row = nullptr;   // no row: printed
    const ReportData data =
        BindReportData(rows, save.window.questionnaire.Selection(), save.window.Fields());
    // Row 8 is not edited here: without a row to ask, its record stays visible and keeps its
    // value.
    auto expected = DefaultRecords();
    expected[5].Visible = false;
    expected[7].Value = "";
    EXPECT_EQ(data.records, expected);
}

}  // namespace
}  // namespace vvgron
