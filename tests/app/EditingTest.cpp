// Undo and redo in the window, the question before it closes with changes, the title, the
// keys and mnemonics, the recently used files, the name that a first save offers and the
// open dialog's filters.
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include "answers/Answers.h"
#include "app/RecentFiles.h"
#include "model/QuestionnaireHistory.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/TestSupport.h"

namespace vvgron {
namespace {

using testing_support::ShownWindow;
using testing_support::TempDir;

constexpr int kRatedCurrent2000A = 3;
const QString kCaption = QStringLiteral("Вакуумные выключатели серии ВВ-ГРОН-10");

constexpr QKeyCombination kUndo(Qt::ControlModifier, Qt::Key_Z);
constexpr QKeyCombination kRedoKeys[] = {
    QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z),
    QKeyCombination(Qt::ControlModifier, Qt::Key_Y)};

class EditingTest : public ShownWindow {
protected:
    // A key pressed by the user, to the control that has the focus.
    static void Press(QKeyCombination key) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // Without a text, which Qt's helpers compute for ASCII keys only.
        QTest::sendKeyEvent(QTest::Click, focus, key.key(), QString(), key.keyboardModifiers());
    }
    // The events that a gesture left behind are handled, as before the user's next one.
    static void Settle() { QCoreApplication::processEvents(); }

    int Checked(int parameter) const { return mainWindow.Model().List(parameter).CheckedIndex(); }

    // An answers file in which the organisation is `organisation` and 2000 А is chosen.
    std::string AnswersFile(const char* name, const std::string& organisation) const {
        Questionnaire q;
        q.Click(RatedCurrent, kRatedCurrent2000A);
        q.SetText(FormField::Organisation, organisation);
        std::string path = (temp / name).string();
        std::ofstream(path, std::ios::binary) << SerialiseAnswers(AnswersOf(q));
        return path;
    }

    std::string Organisation() const { return mainWindow.Fields().organisation; }

    const TempDir temp;
};

TEST_F(EditingTest, OneUndoStepRestoresAClickWithWhatTheRulesMoved) {
    const Questionnaire start = mainWindow.Model();
    for (QKeyCombination redo : kRedoKeys) {
        Click(RatedCurrent, kRatedCurrent2000A);
        const Questionnaire clicked = mainWindow.Model();
        ASSERT_NE(Checked(PhaseDistance), start.List(PhaseDistance).CheckedIndex());
        Press(kUndo);
        EXPECT_TRUE(SameState(mainWindow.Model(), start));
        Press(redo);
        EXPECT_TRUE(SameState(mainWindow.Model(), clicked));
        Press(kUndo);
    }
    // Nothing left to undo: the key changes nothing.
    Press(kUndo);
    EXPECT_TRUE(SameState(mainWindow.Model(), start));
}

// Filling from an order code moves many lists at once and is one step, as an open is.
TEST_F(EditingTest, AFillFromTheOrderCodeIsOneStep) {
    Click(RatedCurrent, kRatedCurrent2000A);
    Settle();
    const Questionnaire before = mainWindow.Model();
    prompts.codes.push_back("ВВГРОН2С10031600У34П22211");
    QTest::mouseClick(Child<QPushButton>("fillFromCodeButton"), Qt::LeftButton);
    Settle();
    const Questionnaire filled = mainWindow.Model();
    ASSERT_EQ(filled.Fields().orderCode, "ВВГРОН2С10031600У34П22211");
    Child("organisationField")->setFocus();
    Press(kUndo);
    EXPECT_TRUE(SameState(mainWindow.Model(), before));
    Press(kRedoKeys[0]);
    EXPECT_TRUE(SameState(mainWindow.Model(), filled));
}

// The keys reach the window's history from inside each kind of text field, whose own undo
// would otherwise take them and leave the window's history behind, and the field shows the
// state brought back.
TEST_F(EditingTest, TypingIntoAFieldIsOneStepThatItsOwnUndoKeyTakesBack) {
    struct Case {
        const char* field;
        std::function<void()> prepare;
        QString typed;
        std::function<QString(QWidget*)> shown;
    };
    const auto lineText = [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); };
    const Case cases[] = {
        {"organisationField", [] {}, QStringLiteral("ООО"), lineText},
        {"designationField", [] {}, QStringLiteral("ВВ"), lineText},
        // The memo appears focused with its prompt selected, which the typing replaces.
        {"sparePartsMemo", [this] { Click(SparePartsKit, 1); }, QStringLiteral("Ф"),
         [](QWidget* w) { return static_cast<QPlainTextEdit*>(w)->toPlainText(); }},
        {"quantityField", [] {}, QStringLiteral("12"),
         [](QWidget* w) { return QString::number(static_cast<QSpinBox*>(w)->value()); }},
    };
    for (const Case& c : cases) {
        c.prepare();
        Settle();
        QWidget* field = Child(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        field->setFocus();
        if (auto* spin = qobject_cast<QSpinBox*>(field))
            spin->selectAll();
        const Questionnaire before = mainWindow.Model();
        const QString shownBefore = c.shown(field);
        Type(field, c.typed);
        Settle();
        const Questionnaire typed = mainWindow.Model();
        const QString shownTyped = c.shown(field);
        ASSERT_FALSE(SameState(typed, before)) << c.field;

        Press(kUndo);
        EXPECT_TRUE(SameState(mainWindow.Model(), before)) << c.field;
        EXPECT_EQ(c.shown(field), shownBefore) << c.field;
        // The window took the step back, not the field: the step is redone from elsewhere.
        List(RatedVoltage).setFocus();
        Press(kRedoKeys[0]);
        EXPECT_TRUE(SameState(mainWindow.Model(), typed)) << c.field;
        EXPECT_EQ(c.shown(field), shownTyped) << c.field;
    }
}

TEST_F(EditingTest, OpeningAFileIsOneUndoStep) {
    Child<QLineEdit>("organisationField")->setText(QStringLiteral("Набрано"));
    Settle();
    ASSERT_TRUE(mainWindow.OpenFile(AnswersFile("ответы.json", "Из файла")));
    ASSERT_EQ(Organisation(), "Из файла");
    ASSERT_EQ(Checked(RatedCurrent), kRatedCurrent2000A);

    Child("organisationField")->setFocus();
    Press(kUndo);
    EXPECT_EQ(Organisation(), "Набрано");
    EXPECT_EQ(Checked(RatedCurrent), 0);
    EXPECT_TRUE(mainWindow.isWindowModified());  // the opened file's data are gone
    Press(kRedoKeys[1]);
    EXPECT_EQ(Organisation(), "Из файла");
    EXPECT_EQ(Checked(RatedCurrent), kRatedCurrent2000A);
    EXPECT_FALSE(mainWindow.isWindowModified());
}

// Each window is closed once; `change` leaves it with or without changes.
TEST_F(EditingTest, ClosingWithChangesAsksWhetherToSaveThem) {
    struct Case {
        const char* what;
        std::function<void(MainWindow&)> change;
        CloseAnswer answer;
        std::optional<std::string> saveAs;  // the save dialog's answer
        bool asked, closes, written;
    };
    const auto type = [](MainWindow& w) {
        w.findChild<QLineEdit*>("noteField")->setText(QStringLiteral("срочно"));
    };
    const std::string path = (temp / "лист.pdf").string();
    const Case cases[] = {
        {"no change", [](MainWindow&) {}, CloseAnswer::Cancel, {}, false, true, false},
        {"a change undone",
         [&](MainWindow& w) {
             type(w);
             QCoreApplication::processEvents();
             w.Undo();
         },
         CloseAnswer::Cancel,
         {},
         false,
         true,
         false},
        {"cancel", type, CloseAnswer::Cancel, {}, true, false, false},
        {"do not save", type, CloseAnswer::Discard, {}, true, true, false},
        {"save", type, CloseAnswer::Save, path, true, true, true},
        {"save, then cancel the file", type, CloseAnswer::Save, std::nullopt, true, false, false},
    };
    for (const Case& c : cases) {
        testing_support::ScriptedPrompts answers;
        answers.closeAnswer = c.answer;
        answers.answers = {c.saveAs};
        MainWindow window(&answers);
        window.show();
        c.change(window);
        EXPECT_EQ(window.close(), c.closes) << c.what;
        EXPECT_EQ(answers.saveChangesAsked, c.asked ? 1 : 0) << c.what;
        EXPECT_EQ(QFile::exists(QString::fromStdString(path)), c.written) << c.what;
        std::filesystem::remove(path);
    }
}

TEST_F(EditingTest, EveryWayOfClosingAsks) {
    Child<QLineEdit>("noteField")->setText(QStringLiteral("срочно"));
    Child("noteField")->setFocus();
    prompts.closeAnswer = CloseAnswer::Cancel;
    const std::function<void()> ways[] = {
        [&] { QTest::mouseClick(Child("closeButton"), Qt::LeftButton); },
        [] { Press(QKeyCombination(Qt::ControlModifier, Qt::Key_Q)); },
        [] { Press(QKeyCombination(Qt::ControlModifier, Qt::Key_W)); },
        // What the window manager sends for Alt+F4 or the title bar's button.
        [&] { mainWindow.close(); },
    };
    int asked = 0;
    for (const auto& close : ways) {
        close();
        EXPECT_EQ(prompts.saveChangesAsked, ++asked);
        EXPECT_TRUE(mainWindow.isVisible());
    }
}

TEST_F(EditingTest, TheTitleNamesTheFileLastOpenedOrSavedAndMarksChanges) {
    EXPECT_EQ(mainWindow.windowTitle(), kCaption + QStringLiteral("[*]"));
    EXPECT_FALSE(mainWindow.isWindowModified());
    Child<QLineEdit>("noteField")->setText(QStringLiteral("срочно"));
    Settle();
    EXPECT_TRUE(mainWindow.isWindowModified());

    prompts.answers = {(temp / "лист.pdf").string()};
    Child("noteField")->setFocus();
    Press(QKeyCombination(Qt::ControlModifier, Qt::Key_S));
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front();
    EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("лист.pdf[*] — ") + kCaption);
    EXPECT_FALSE(mainWindow.isWindowModified());
    Press(kUndo);
    EXPECT_TRUE(mainWindow.isWindowModified());

    ASSERT_TRUE(mainWindow.OpenFile(AnswersFile("ответы.json", "ООО")));
    EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("ответы.json[*] — ") + kCaption);
    EXPECT_FALSE(mainWindow.isWindowModified());
}

TEST_F(EditingTest, KeysReachTheCommandsFromAnyControl) {
    const char* kFocused[] = {"organisationField", "sparePartsMemo", "quantityField",
                              "optionList_RatedCurrent"};
    Click(SparePartsKit, 1);  // shows the memo
    std::size_t saves = 0;
    for (const char* focused : kFocused) {
        Child(focused)->setFocus();
        Press(QKeyCombination(Qt::ControlModifier, Qt::Key_S));
        EXPECT_EQ(prompts.offered.size(), ++saves) << focused;

        const std::string name = std::string(focused) + ".json";
        prompts.toOpen = {AnswersFile(name.c_str(), focused)};
        Child(focused)->setFocus();
        Press(QKeyCombination(Qt::ControlModifier, Qt::Key_O));
        EXPECT_EQ(Organisation(), focused);
    }
}

// A button pressed by its mnemonic clicks a moment later, as a flash of the button shows.
TEST_F(EditingTest, EachButtonHasAMnemonicOfItsOwn) {
    QList<QKeySequence> mnemonics;
    for (const char* button : {"saveButton", "openButton", "closeButton", "fillFromCodeButton"}) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(Child<QPushButton>(button)->text());
        EXPECT_FALSE(mnemonic.isEmpty()) << button;
        EXPECT_FALSE(mnemonics.contains(mnemonic)) << button;
        mnemonics << mnemonic;
    }
    ASSERT_EQ(mnemonics.size(), 4);
    Child("organisationField")->setFocus();
    Press(mnemonics[0][0]);
    EXPECT_TRUE(QTest::qWaitFor([&] { return prompts.offered.size() == 1; }));
    prompts.toOpen = {AnswersFile("ответы.json", "Из файла")};
    Press(mnemonics[1][0]);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Organisation() == "Из файла"; }));
    Press(mnemonics[2][0]);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !mainWindow.isVisible(); }));
}

TEST(RecentFilesTest, KeepsTheNewestExistingFilesOnce) {
    const TempDir temp;
    std::vector<QString> files;
    for (int i = 0; i < kRecentFileLimit + 2; ++i) {
        files.push_back(QString::fromStdString((temp / ("лист " + std::to_string(i))).string()));
        std::ofstream(files.back().toStdString()) << "%PDF";
        RememberRecentFile(files.back());
    }
    // The newest first, as many as are kept.
    QStringList expected;
    for (int i = kRecentFileLimit + 1; i >= 2; --i) expected << files[i];
    EXPECT_EQ(RecentFiles(), expected);

    // One remembered again moves to the top; one removed is forgotten.
    RememberRecentFile(files[4]);
    std::filesystem::remove(files[7].toStdString());
    expected.removeAll(files[4]);
    expected.removeAll(files[7]);
    expected.prepend(files[4]);
    EXPECT_EQ(RecentFiles(), expected);
}

TEST_F(EditingTest, TheOpenButtonOffersTheRecentFiles) {
    auto* openButton = Child<QPushButton>("openButton");
    EXPECT_EQ(openButton->menu(), nullptr);  // nothing to offer: the button opens the dialog

    const std::string opened = AnswersFile("ответы.json", "Открытый");
    ASSERT_TRUE(mainWindow.OpenFile(opened));
    const std::string saved = (temp / "лист.pdf").string();
    prompts.answers = {saved};
    mainWindow.Save();
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front();

    QMenu* menu = openButton->menu();
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    QStringList texts;
    for (const QAction* action : menu->actions()) texts << action->text();
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("&Выбрать файл…"), QString(),
                           QStringLiteral("&1 лист.pdf"), QStringLiteral("&2 ответы.json")}));

    mainWindow.Model().SetText(FormField::Organisation, "Другой");
    menu->actions().back()->trigger();
    Settle();
    EXPECT_EQ(Organisation(), "Открытый");
    EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("ответы.json[*] — ") + kCaption);

    // A file removed since is no longer offered.
    std::filesystem::remove(saved);
    emit menu->aboutToShow();
    EXPECT_EQ(menu->actions().size(), 3);
}

TEST_F(EditingTest, TheFirstSaveOffersTheOrganisationAndTodaysDate) {
    Child<QLineEdit>("organisationField")->setText(QStringLiteral("ООО «Ромашка»/Юг"));
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &today);
    mainWindow.Save();
    ASSERT_EQ(prompts.offered.size(), 1u);
    EXPECT_EQ(prompts.offered.front(), std::string("ООО «Ромашка»_Юг ") + date + ".pdf");
}

TEST(OpenFileFiltersTest, TheFirstFilterListsSavedQuestionnairesAndAnswersFiles) {
    const QString first = OpenFileFilters().constFirst();
    const QString patterns = first.section(QLatin1Char('('), 1).chopped(1);
    for (const char* name : {"лист.pdf", "ответы.json"})
        EXPECT_TRUE(QDir::match(patterns, QString::fromUtf8(name))) << name;
}

}  // namespace
}  // namespace vvgron
