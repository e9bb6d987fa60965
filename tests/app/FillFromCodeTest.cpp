// The button «Заполнить по коду заказа»: the code asked for, the lists filled from it, the
// parts that were a choice named, and a refused code that changes nothing.
#include <fstream>

#include <QLineEdit>
#include <QPushButton>

#include "tests/app/WindowFixture.h"
#include "tests/support/TestSupport.h"

namespace vvgron {
namespace {

using testing_support::ShownWindow;
using testing_support::TempDir;

// Drives the button from press to result. A test queues the dialog's answer, clicks, then reads
// back what the window showed through `prompts` and what it now holds through its model and
// fields.
class FillFromCode : public ShownWindow {
protected:
    // Presses the button with the dialog answering `code` (nothing: the user cancels).
    void PressWithAnswer(std::optional<std::string> code) {
        // Queued before the click, because the click runs the button's handler before it returns
        // and the dialog needs its answer by then.
        prompts.codes.push_back(std::move(code));
        QTest::mouseClick(Child<QPushButton>("fillFromCodeButton"), Qt::LeftButton);
    }
    // Read from the field on screen, not from the model, so a fill that changes the model without
    // refreshing the window fails too.
    std::string ShownCode() { return Child<QLineEdit>("orderCodeField")->text().toStdString(); }
};

TEST_F(FillFromCode, FillsTheListsAndNamesEachChoice) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> before;  // parameter, option clicked first
        const char* code;
        // A case with choices needs at least two parts here: the last check of the loop takes a
        // single part to mean that nothing was left to choose.
        std::vector<std::string> reportParts;  // in this order in the information box
        int execution, phaseBarriers;
    };
    // In this order: the first case starts from the window's defaults.
    const Case cases[] = {
        {"barriers kept, the others first fits",
         {{Execution, 1}, {PhaseBarriers, 1}, {UndervoltageDelayed, 1}},
         "ВВГРОН2А10010630У31В10100",
         {"проверьте выбор:", "\nпозиция 19 «1»: Напряжение моторного привода, В — DC 220;",
          "(оставлен прежний выбор; подходящих вариантов: 13)",
          "\nпозиция 20 «В»: Исполнение — выкатное (с тележкой); Межфазные перегородки — есть",
          "(оставлен прежний выбор; подходящих вариантов: 2)", "\nпозиция 21 «1»: ",
          "\nпозиция 23 «1»: Расцепитель минимального напряжения (мгновенный) — есть;",
          "(взят первый подходящий; подходящих вариантов: 2)"},
         1,
         1},
        {"no part is a choice",
         {},
         "ВВГРОН2С10031600У34П22211",
         {"Параметры заполнены по коду заказа «ВВГРОН2С10031600У34П22211»."},
         0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [parameter, option] : c.before) Click(parameter, option);
        Child<QLineEdit>("organisationField")->setText(QStringLiteral("ООО «Ромашка»"));
        // Taken after the clicks above, which may change the code, and before the press, which
        // replaces it. The dialog must offer the code shown at that moment.
        const std::string codeBefore = ShownCode();
        // The cases share one window and one `prompts`, so a report left by the first case would
        // break the count of one in the second.
        prompts.fillReports.clear();
        PressWithAnswer(c.code);
        EXPECT_EQ(prompts.codesOffered.back(), codeBefore);
        EXPECT_TRUE(prompts.errors.empty());
        EXPECT_EQ(ShownCode(), c.code);
        EXPECT_EQ(mainWindow.Model().List(Execution).CheckedIndex(), c.execution);
        EXPECT_EQ(mainWindow.Model().List(PhaseBarriers).CheckedIndex(), c.phaseBarriers);
        EXPECT_EQ(Child<QLineEdit>("organisationField")->text(), QStringLiteral("ООО «Ромашка»"));
        ASSERT_EQ(prompts.fillReports.size(), 1u);
        const std::string& report = prompts.fillReports.front();
        // Each search starts where the previous part was found, which checks the order. After a
        // miss `at` is npos and every later part fails as well, so only the first failure tells
        // something.
        std::size_t at = 0;
        for (const std::string& part : c.reportParts) {
            at = report.find(part, at);
            EXPECT_NE(at, std::string::npos) << part << " in " << report;
        }
        EXPECT_EQ(report.find("проверьте") != std::string::npos, c.reportParts.size() > 1);
    }
}

TEST_F(FillFromCode, ARefusedOrCancelledCodeChangesNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> answer;
        const char* error;  // the error box's text; nullptr for none
    };
    // Positions count characters from 1, not bytes: in «ВВГРОН3А…» the six letters take positions
    // 1 to 6, so «3» is 7 and «А» is 8, although each of these letters is two bytes in UTF-8.
    const Case cases[] = {
        {"cancelled", std::nullopt, nullptr},
        {"wrong constant", "ВВГРОН3А10010630У31С00000",
         "Код для заказа «ВВГРОН3А10010630У31С00000» не принят: позиция 7: «3» вместо «2»"},
        {"distance that the currents rule out", "ВВГРОН2А10042000У31С00000",
         "Код для заказа «ВВГРОН2А10042000У31С00000» не принят: позиция 8: «А» (Межфазное "
         "расстояние (Р): 150 mm) правила не допускают"},
    };
    Click(Execution, 1);
    // One snapshot serves all the cases, since none of them may change the answers.
    const Answers before = AnswersOf(mainWindow.Model());
    const std::string codeBefore = ShownCode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the errors are cleared for each case. The fill reports are left to add up, as they
        // must stay empty throughout.
        prompts.errors.clear();
        PressWithAnswer(c.answer);
        if (c.error == nullptr) {
            EXPECT_TRUE(prompts.errors.empty());
        } else {
            ASSERT_EQ(prompts.errors.size(), 1u);
            // Matches at the start only: `rfind` from position 0 cannot find the text further on.
            // The message may continue after it.
            EXPECT_EQ(prompts.errors.front().rfind(c.error, 0), 0u) << prompts.errors.front();
        }
        EXPECT_TRUE(prompts.fillReports.empty());
        EXPECT_EQ(AnswersOf(mainWindow.Model()), before);
        EXPECT_EQ(ShownCode(), codeBefore);
    }
}

// An answers file that gives only the order code opens as the code fills a fresh
// questionnaire; one whose code is refused changes nothing.
TEST_F(FillFromCode, AnAnswersFileWithTheCodeAloneOpens) {
    const TempDir temp;
    const auto write = [&](const char* name, const std::string& answers) {
        std::string path = (temp.path() / name).string();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path reaches OpenFile.
        std::ofstream(path, std::ios::binary) << answers;
        return path;
    };
    Click(EarthingMethod, 2);  // outside the code: a fresh questionnaire's default comes back
    ASSERT_TRUE(mainWindow.OpenFile(
        write("code.json",
              R"({"order_code": "ВВГРОН2А10010630У31В10100", "organisation": "ООО «Ромашка»"})")));
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_EQ(ShownCode(), "ВВГРОН2А10010630У31В10100");
    EXPECT_EQ(mainWindow.Model().List(EarthingMethod).CheckedIndex(), 0);
    EXPECT_EQ(Child<QLineEdit>("organisationField")->text(), QStringLiteral("ООО «Ромашка»"));
    ASSERT_EQ(prompts.fillReports.size(), 1u);
    EXPECT_NE(prompts.fillReports.front().find("\nпозиция 20 «В»: "), std::string::npos);

    EXPECT_FALSE(mainWindow.OpenFile(
        write("refused.json", R"({"order_code": "ВВГРОН2А10042000У31С00000"})")));
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_NE(
        prompts.errors.front().find("код для заказа «ВВГРОН2А10042000У31С00000»: позиция 8: "),
        std::string::npos)
        << prompts.errors.front();
    // Still the code from the first file: the refused one replaced nothing.
    EXPECT_EQ(ShownCode(), "ВВГРОН2А10010630У31В10100");
}

}  // namespace
}  // namespace vvgron
