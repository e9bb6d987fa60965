/*
 * Drives the main window's save through its button and checks what the user is asked and shown and
 * what ends up on disk. A test queues dialog answers in prompts, clicks, then reads what prompts
 * recorded; answers must be queued before the click, since an empty queue counts as a cancel. The
 * records add up over a test, so checks after a second save also cover the first. Two further
 * fixtures replace the font loader to make the build fail. The last test inspects the question
 * asked before an open.
 */
#include <ctime>

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "document/SuggestedFileName.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/TestSupport.h"

namespace vvgron {
namespace {

using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::ShellQuoted;
using testing_support::ShownWindow;
using testing_support::TempDir;

class SaveFlowTest : public ShownWindow {
protected:
    // The tests read the prompts' records as soon as this returns, so they count on the whole
    // save, dialogs included, running inside the click.
    void Save() { QTest::mouseClick(Child("saveButton"), Qt::LeftButton); }

    std::string PathInTemp(const char* name) const { return (temp / name).string(); }

    const TempDir temp;
};

// The name that a first save offers today for `organisation`.
std::string FirstOffer(const std::string& organisation = "") {
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    return SuggestedFileName(organisation, today);
}

// The closing dash sends pdftotext's text to standard output, which RunCommand captures. The path
// is quoted because it holds a space, and the UTF-8 encoding matches what fromStdString decodes.
QString PdfText(const std::string& path) {
    return QString::fromStdString(
        RunCommand("pdftotext -enc UTF-8 " + ShellQuoted(path) + " -").out);
}

TEST_F(SaveFlowTest, CancelEndsTheSaveSilently) {
    prompts.answers = {std::nullopt};
    Save();
    // An empty answer queue would cancel as well, so this record is the proof that the dialog
    // opened, and opened once.
    EXPECT_EQ(prompts.offered, std::vector<std::string>{FirstOffer()});
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_TRUE(prompts.pages.empty());
    EXPECT_EQ(mainWindow.Saving().RememberedFileName(), "");
}

TEST_F(SaveFlowTest, TheConfirmedFileHoldsTheChosenRowsAndIsOfferedAgain) {
    const std::string path = PathInTemp("опросный лист.pdf");
    Click(RatedCurrent, 3);
    Child<QLineEdit>("organisationField")->setText(QStringLiteral("ООО «Ромашка» 'Север'"));
    prompts.answers = {path};
    Save();

    EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
    EXPECT_EQ(mainWindow.Saving().RememberedFileName(), path);
    const std::string written = ReadFile(path);
    EXPECT_TRUE(written.starts_with("%PDF-1.5"));
    ASSERT_FALSE(prompts.pages.empty());
    EXPECT_EQ(prompts.pages.front(), 1);
    EXPECT_EQ(prompts.progressEnded, 1);
    const QString text = PdfText(path);
    for (const char* shown :
         {"Номинальный ток", "2000 А", "275 mm", "310/252", "ООО «Ромашка» 'Север'"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;
    }

    // A cancelled second save offers the same file and leaves it untouched.
    Click(RatedCurrent, 0);
    prompts.answers = {std::nullopt};
    Save();
    // The first offer is built from the organisation; once a name has been confirmed, the
    // remembered path takes its place.
    EXPECT_EQ(prompts.offered,
              (std::vector<std::string>{FirstOffer("ООО «Ромашка» 'Север'"), path}));
    // The click on another rated current made the data differ from the file, so equal bytes show
    // that the cancelled save wrote nothing.
    EXPECT_EQ(ReadFile(path), written);
    EXPECT_EQ(mainWindow.Saving().RememberedFileName(), path);
}

TEST_F(SaveFlowTest, AFailedWriteShowsTheFileInTheErrorBoxAndKeepsTheName) {
    const std::string path = PathInTemp("нет такой папки/лист.pdf");
    // The first answer leads into a folder that does not exist, so the write fails; the second
    // cancels the repeated save, which only has to show which name is offered.
    prompts.answers = {path, std::nullopt};
    Save();

    ASSERT_EQ(prompts.errors.size(), 1u);
    const std::string& box = prompts.errors.front();
    EXPECT_EQ(box.rfind("Были обнаружены следующие ошибки:\n", 0), 0u) << box;
    EXPECT_NE(box.find(path), std::string::npos) << box;
    // What to do next, after the reason.
    EXPECT_TRUE(
        box.ends_with("\n\nОпросный лист не сохранён; файл с этим именем, если он был, "
                      "не изменён. Выберите другую папку или другое имя файла и "
                      "сохраните снова."))
        << box;
    EXPECT_EQ(prompts.progressEnded, 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));

    Save();
    EXPECT_EQ(prompts.offered, (std::vector<std::string>{FirstOffer(), path}));
}

// The memo, which Qt does not bound, is saved whole up to its limit, a line break counted
// once; beyond it the save is refused naming the field, asks for no file and keeps the earlier
// one, rather than cut the text.
TEST_F(SaveFlowTest, AMemoBeyondItsLimitIsRefusedNamingTheField) {
    const std::string path = PathInTemp("ЗИП.pdf");
    Click(SparePartsKit, 1);
    QString memo;
    // Each line is 99 letters plus one break, so 20000 lines make 2000000 characters, exactly the
    // limit quoted in the message below. Counting a break twice would give 2020000 and refuse this
    // save.
    for (int line = 0; line < 20000; ++line) memo += QString(99, u'x') + u'\n';
    auto* memoEdit = Child<QPlainTextEdit>("sparePartsMemo");
    memoEdit->setPlainText(memo);
    prompts.answers = {path};
    Save();
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front();
    const std::string written = ReadFile(path);

    memoEdit->setPlainText(memo + u'x');
    // This answer should stay unused. Were a dialog to open, it would be taken, offered would grow
    // to 2 and the earlier file could be overwritten.
    prompts.answers = {path};
    Save();
    EXPECT_EQ(prompts.errors,
              std::vector<std::string>{"Были обнаружены следующие ошибки:\nПоле «Комплект ЗИП»: "
                                       "текст длиннее 2000000 символов; сократите его\n\n"
                                       "Опросный лист не сохранён. Исправьте названное выше и "
                                       "сохраните снова."});
    EXPECT_EQ(prompts.offered.size(), 1u);
    EXPECT_EQ(ReadFile(path), written);
    EXPECT_EQ(memoEdit->toPlainText(), memo + u'x');
}

TEST_F(SaveFlowTest, NoSecondSaveStartsWhileOneRuns) {
    // onAsk runs inside AskFileName, after the offer is recorded and before the answer is taken,
    // so this call arrives while the first save is still waiting. It must return without asking:
    // another dialog would run onAsk again and nest without end.
    prompts.onAsk = [this] { mainWindow.Save(); };
    prompts.answers = {std::nullopt, std::nullopt};
    Save();
    EXPECT_EQ(prompts.offered.size(), 1u);
}

class SaveWithoutFontsTest : public ShownWindow {
protected:
    SaveWithoutFontsTest()
        : ShownWindow([] {
              return Result<std::shared_ptr<const FontMetrics>>(Error{"Не найден шрифт «Arial»"});
          }) {}
};

TEST_F(SaveWithoutFontsTest, AFailedBuildShowsTheErrorsAndAsksNothing) {
    prompts.answers = {std::string("/tmp/never.pdf")};
    QTest::mouseClick(Child("saveButton"), Qt::LeftButton);
    EXPECT_EQ(prompts.errors,
              std::vector<std::string>{"Были обнаружены следующие ошибки:\nНе найден шрифт "
                                       "«Arial»\n\nОпросный лист не сохранён. Исправьте "
                                       "названное выше и сохраните снова."});
    // The build comes before the question for a file name, so the path queued above is not used
    // when the build fails.
    EXPECT_TRUE(prompts.offered.empty());
    EXPECT_EQ(mainWindow.Saving().RememberedFileName(), "");
}

// The font loader runs out of memory at the first save: the save ends in the error box and
// with the progress window closed, and the next save writes the file.
class SaveOutOfMemoryTest : public ShownWindow {
protected:
    SaveOutOfMemoryTest()
        : ShownWindow([this]() -> Result<std::shared_ptr<const FontMetrics>> {
              // The counter goes up before the throw, so the first call sees 0 and fails while the
              // second sees 1 and loads the real metrics. loads is initialised after the base
              // class, so the loader must not run while ShownWindow is being constructed.
              if (loads++ == 0)
                  throw std::bad_alloc();
              return testing_support::ArialMetrics();
          }) {}

    int loads = 0;
    const TempDir temp;
};

TEST_F(SaveOutOfMemoryTest, ABuildThatThrowsEndsInTheErrorBoxAndTheNextSaveWorks) {
    const std::string path = (temp / "лист.pdf").string();
    // The first save fails before it asks, so both answers are still queued when the second save
    // takes one.
    prompts.answers = {path, path};
    QTest::mouseClick(Child("saveButton"), Qt::LeftButton);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors.front().rfind("Были обнаружены следующие ошибки:\n", 0), 0u)
        << prompts.errors.front();
    EXPECT_EQ(prompts.progressEnded, 1);
    EXPECT_TRUE(prompts.offered.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));

    QTest::mouseClick(Child("saveButton"), Qt::LeftButton);
    EXPECT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.offered, std::vector<std::string>{FirstOffer()});
    EXPECT_TRUE(ReadFile(path).starts_with("%PDF-1.5"));
    EXPECT_EQ(prompts.progressEnded, 2);
}

}  // namespace
}  // namespace vvgron

namespace vvgron {
namespace {

// The question before an open replaces the data names the file and the loss, and its buttons
// say what they do; Enter and Escape keep the data.
TEST(ReplaceQuestion, NamesTheFileAndTheLossWithVerbsOnItsButtons) {
    const std::unique_ptr<QMessageBox> box = MakeReplaceQuestion(nullptr, "/дом/лист 1.pdf");
    const QString words = box->text() + u'\n' + box->informativeText();
    EXPECT_TRUE(words.contains(QStringLiteral("«/дом/лист 1.pdf»"))) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("будет заменено данными файла")))
        << words.toStdString();
    QStringList buttons;
    for (QAbstractButton* button : box->buttons()) buttons << button->text();
    // Sorted so that the check does not depend on the order in which the box lists its buttons; З
    // comes before О in Unicode, hence the expected order.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Заменить", "Отмена"}));
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(box->escapeButton()->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(box->buttonRole(box->defaultButton()), QMessageBox::RejectRole);
}

}  // namespace
}  // namespace vvgron
