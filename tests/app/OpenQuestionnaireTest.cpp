// Opening a saved questionnaire in the window: by the open button, by a drop, and the
// questions and refusals around it; a saved window reopens to the same questionnaire.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>
#include <QCursor>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QUrl>
#include <QWindow>

#include "answers/Answers.h"
#include "answers/SavedQuestionnaire.h"
#include "system/PdfAttachment.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/TestSupport.h"

namespace vvgron {
namespace {

using testing_support::ArialMetrics;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::RunProgram;
using testing_support::ShellQuoted;
using testing_support::ShownWindow;
using testing_support::TempDir;

MetricsLoader Fonts() {
    return [] { return Result<std::shared_ptr<const FontMetrics>>(ArialMetrics()); };
}

std::string PageText(const std::string& path) {
    return RunCommand("pdftotext -raw -enc UTF-8 " + ShellQuoted(path) + " -").out;
}

// What the user does in a window before saving it.
struct Filling {
    const char* name;
    std::vector<std::pair<int, int>> clicks;  // parameter, option
    QString organisation, address, contact, note;
    int quantity = 1;
    std::optional<QString> memo;         // typed over the spare-parts memo
    std::optional<QString> designation;  // typed over the designation after the clicks
};

class OpenQuestionnaire : public ShownWindow {
protected:
    OpenQuestionnaire() : ShownWindow(Fonts()) {}

    // A questionnaire saved by the renderer from `answers`.
    std::string SavedByRenderer(const std::string& name, const std::string& answers) {
        const std::string input = (temp / (name + ".json")).string();
        std::string pdf = (temp / name).string();
        std::ofstream(input, std::ios::binary) << answers;
        const auto run =
            RunProgram("vvgron-render", ShellQuoted(input) + " -o " + ShellQuoted(pdf));
        EXPECT_EQ(run.status, 0) << run.err;
        return pdf;
    }

    static void ClickOn(MainWindow& window, int parameter, int option) {
        auto* list =
            window.findChild<OptionListWidget*>(QString::fromStdString(ListName(parameter)));
        QTest::mouseClick(list, Qt::LeftButton, {}, list->CheckArea(option).center());
    }

    static void Fill(MainWindow& window, const Filling& f) {
        for (const auto& [parameter, option] : f.clicks) ClickOn(window, parameter, option);
        window.findChild<QLineEdit*>("organisationField")->setText(f.organisation);
        window.findChild<QLineEdit*>("addressField")->setText(f.address);
        window.findChild<QLineEdit*>("contactField")->setText(f.contact);
        window.findChild<QLineEdit*>("noteField")->setText(f.note);
        window.findChild<QSpinBox*>("quantityField")->setValue(f.quantity);
        if (f.memo)
            window.findChild<QPlainTextEdit*>("sparePartsMemo")->setPlainText(*f.memo);
        if (f.designation)
            window.findChild<QLineEdit*>("designationField")->setText(*f.designation);
    }

    // What was typed into the window is what its questionnaire holds, and so what it saves.
    static void ExpectFilledIn(const Form& fields, const Filling& f) {
        EXPECT_EQ(fields.organisation, f.organisation.toStdString());
        EXPECT_EQ(fields.address, f.address.toStdString());
        EXPECT_EQ(fields.contact, f.contact.toStdString());
        EXPECT_EQ(fields.note, f.note.toStdString());
        EXPECT_EQ(fields.quantity, f.quantity);
        if (f.memo) {
            EXPECT_EQ(fields.spareParts,
                      QString(*f.memo).replace(u'\n', QStringLiteral("\r\n")).toStdString());
        }
        if (f.designation) {
            EXPECT_EQ(fields.designation, f.designation->toStdString());
        }
    }

    const TempDir temp;
};

// Several windows saved and reopened in a fresh window: the same selections, fields and page
// text; the renderer reads the file that the reopened window saves to the same codes.
TEST_F(OpenQuestionnaire, ASavedWindowReopensToTheSameQuestionnaire) {
    const Filling fillings[] = {
        {"defaults", {}, "", "", "", "", 1, std::nullopt, std::nullopt},
        {"withdrawable with spare parts",
         {{Execution, 1}, {RatedCurrent, 3}, {SparePartsKit, 1}},
         "ООО «Северная энергия»",
         "г. Вологда",
         "Иванова М. П.",
         "в IV квартале",
         4,
         "Втычные контакты — 6 шт.\nРукоятка взвода — 1 шт.",
         std::nullopt},
        {"typed designation",
         {{BreakingCurrent, 3}},
         "",
         "",
         "",
         "",
         1,
         std::nullopt,
         "ВВ-ГРОН особый"},
        {"prompt left in the memo",
         {{SparePartsKit, 1}},
         "",
         "",
         "",
         "",
         2,
         std::nullopt,
         std::nullopt},
        {"quotes, brackets and characters beyond the code page",
         {{MotorDriveVoltage, 1}, {OperatingVoltage, 3}},
         "ООО \"Кавычки\" 'и' «ёлочки»",
         "ул. [1] {2} (3) \\ /",
         "Zoë Ωmega 漢字 😀",
         "3×240 мм² — ≤ 5 %, №",
         999999,
         "\"ЗИП\" [1]\n\\n не перевод строки",
         "ВВ-ГРОН \"x\" [y]"},
    };
    for (const Filling& f : fillings) {
        SCOPED_TRACE(f.name);
        const std::string first = (temp / "first.pdf").string();
        const std::string second = (temp / "second.pdf").string();
        MainWindow filled(&prompts, Fonts());
        filled.show();
        Fill(filled, f);
        ExpectFilledIn(filled.Fields(), f);
        prompts.answers = {first};
        filled.Save();
        ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front();

        MainWindow reopened(&prompts, Fonts());
        reopened.show();
        prompts.toOpen = {first};
        reopened.Open();
        ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front();
        EXPECT_EQ(reopened.Model().Selection(), filled.Model().Selection());
        EXPECT_EQ(reopened.Fields(), filled.Fields());
        EXPECT_FALSE(reopened.Modified());

        prompts.answers = {second};
        reopened.Save();
        EXPECT_EQ(prompts.offered.back(), first);  // the opened file is the name offered
        EXPECT_EQ(PageText(second), PageText(first));
        const auto run = RunProgram("vvgron-render", ShellQuoted(second));
        EXPECT_EQ(run.out,
                  "Код для заказа: " + filled.Fields().orderCode +
                      "\nУсловное обозначение выключателя: " + filled.Fields().designation + "\n");
    }
}

// A file that cannot be opened shows the error box and changes nothing, the name offered at
// the next save included.
TEST_F(OpenQuestionnaire, AFileThatCannotBeOpenedChangesNothing) {
    const std::string saved = SavedByRenderer("saved.pdf", "{}");
    const std::string bytes = ReadFile(saved);
    const auto write = [this](const char* name, std::string_view content) {
        std::string path = (temp / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    };
    // The saved questionnaire with its attachment replaced by `answers`.
    const auto attaching = [&](const char* name, std::string_view answers) {
        std::string pdf = (temp / name).string();
        const std::string attachment = write("attachment.json", answers);
        RunCommand("qpdf " + ShellQuoted(saved) + " --add-attachment " + ShellQuoted(attachment) +
                   " --key=questionnaire.json --replace -- " + ShellQuoted(pdf));
        return pdf;
    };
    const std::string altered =
        attaching("altered.pdf",
                  R"({"order_code": "ВВГРОН2А10010630У31С00000", "selections": {"Execution": 1}})");
    // Whatever the reader calls a file that is neither a PDF nor an answers file, the box
    // shows its words as they come.
    const std::string text = write("note.pdf", "Это просто текст, а не опросный лист.\n");
    const std::string textReason =
        ReadQuestionnaireInput(ReadFile(text), ReadPdfAttachment).error().message;
    struct Case {
        const char* name;
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {"missing file", (temp / "missing.pdf").string(), "нет такого файла или папки"},
        {"a text file named .pdf", text, textReason.c_str()},
        {"damaged PDF", write("half.pdf", bytes.substr(0, bytes.size() / 2)), "файл повреждён"},
        {"PDF without answers",
         [&] {
             std::string path = (temp / "empty.pdf").string();
             RunCommand("qpdf --empty " + ShellQuoted(path));
             return path;
         }(),
         "в PDF нет вложенного файла questionnaire.json"},
        {"two questionnaires merged",
         [&] {
             std::string path = (temp / "merged.pdf").string();
             RunCommand("pdfunite " + ShellQuoted(saved) + " " + ShellQuoted(saved) + " " +
                        ShellQuoted(path));
             return path;
         }(),
         "в файле 4 страницы, а у опросного листа с его вложенными ответами их 2: файл объединён "
         "с другим или изменён другой программой"},
        {"PDF with a password",
         [&] {
             std::string path = (temp / "encrypted.pdf").string();
             RunCommand("qpdf --encrypt user owner 256 -- " + ShellQuoted(saved) + " " +
                        ShellQuoted(path));
             return path;
         }(),
         "файл защищён паролем"},
        {"text named .pdf", write("text.pdf", "Опросный лист\n"),
         "это не опросный лист PDF и не файл ответов JSON"},
        {"folder", temp.path().string(), "это папка, а открыть можно только файл"},
        {"answers that do not fit", altered, "выбранные варианты дают «ВВГРОН2А10010630У31В00000»"},
        {"a key twice in the attachment",
         attaching("twice.pdf", "{\"quantity\": 2,\n\"quantity\": 3}"),
         "вложенный файл questionnaire.json: файл ответов: ключ «quantity» повторяется (строка 2, "
         "столбец 1; впервые — строка 1, столбец 2)"},
        {"a selection the rules refuse",
         write("refused.json", R"({"selections": {"PhaseDistance": "150 mm", "RatedCurrent": 3}})"),
         "выбор «PhaseDistance»"},
        // Opened as a file, a named pipe without a writer would hold the window forever.
        {"named pipe",
         [&] {
             std::string path = (temp / "f.pdf").string();
             EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
             return path;
         }(),
         "это именованный канал, а не обычный файл"},
        {"sparse file of 4 GiB",
         [&] {
             std::string path = write("sparse.pdf", "");
             std::filesystem::resize_file(path, std::uintmax_t{4} << 30);
             return path;
         }(),
         "файл больше 32 МиБ"},
    };
    Click(RatedCurrent, 2);
    Child<QLineEdit>("organisationField")->setText(QStringLiteral("Наша организация"));
    const Form before = mainWindow.Fields();
    const SelectionState selection = mainWindow.Model().Selection();
    for (const Case& c : cases) {
        prompts.errors.clear();
        EXPECT_FALSE(mainWindow.OpenFile(c.path)) << c.name;
        ASSERT_EQ(prompts.errors.size(), 1u) << c.name;
        EXPECT_EQ(prompts.errors[0].rfind("Не удалось открыть файл «" + c.path + "»: ", 0), 0u)
            << prompts.errors[0];
        EXPECT_NE(prompts.errors[0].find(c.reason), std::string::npos) << prompts.errors[0];
        EXPECT_TRUE(prompts.errors[0].ends_with(
            "\n\nДанные в окне не изменены. Откройте опросный лист, сохранённый этой программой "
            "(PDF), или файл ответов (JSON)."))
            << prompts.errors[0];
        EXPECT_EQ(mainWindow.Fields(), before) << c.name;
        EXPECT_EQ(mainWindow.Model().Selection(), selection) << c.name;
        EXPECT_EQ(mainWindow.Saving().RememberedFileName(), "") << c.name;
    }
    EXPECT_EQ(prompts.replaceAsked, 0);  // nothing to replace with
}

// A text longer than its field holds is refused on open, as the field would cut it; one at
// the limit, counted in the field's own UTF-16 units, opens whole.
TEST_F(OpenQuestionnaire, ATextLongerThanItsFieldIsRefusedAndOneAtTheLimitOpensWhole) {
    const auto repeated = [](std::string_view piece, std::size_t times) {
        std::string text;
        for (std::size_t i = 0; i < times; ++i) text += piece;
        return text;
    };
    struct Case {
        const char* name;
        std::string organisation;
        bool opens;
    };
    const Case cases[] = {
        {"40000 characters", std::string(40000, 'a'), false},
        {"one beyond the limit", std::string(32768, 'a'), false},
        {"at the limit", std::string(32767, 'a'), true},
        {"emoji beyond the limit", repeated("😀", 16384), false},
        {"emoji at the limit", repeated("😀", 16383) + "a", true},
    };
    const std::string path = (temp / "long.json").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindow window(&prompts, Fonts());
        window.show();
        prompts.errors.clear();
        std::ofstream(path, std::ios::binary) << R"({"organisation": ")" << c.organisation << "\"}";
        EXPECT_EQ(window.OpenFile(path), c.opens);
        if (c.opens) {
            EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
            EXPECT_EQ(window.Fields().organisation, c.organisation);
        } else {
            ASSERT_EQ(prompts.errors.size(), 1u);
            EXPECT_EQ(prompts.errors[0],
                      "Не удалось открыть файл «" + path +
                          "»: ключ «organisation» (Наименование организации): текст длиннее "
                          "32767 символов\n\nДанные в окне не изменены. Откройте опросный "
                          "лист, сохранённый этой программой (PDF), или файл ответов (JSON).");
            EXPECT_EQ(window.Fields().organisation, "");
        }
    }
}

// The window asks before it replaces data that were changed since the start or the last open
// or save, and only then.
TEST_F(OpenQuestionnaire, AsksBeforeReplacingChangedData) {
    const std::string saved = SavedByRenderer(
        "saved.pdf", R"({"organisation": "Из файла", "clicks": [{"parameter": 4, "option": 1}]})");
    struct Case {
        const char* name;
        std::function<void(MainWindow&)> change;  // what the user did before opening
        bool replace;                             // the answer to the question
        int asked;
        bool opened;
    };
    const Case cases[] = {
        {"unchanged window", [](MainWindow&) {}, false, 0, true},
        {"a typed field, kept",
         [](MainWindow& w) { w.findChild<QLineEdit*>("noteField")->setText("заметка"); }, false, 1,
         false},
        {"a click, replaced", [](MainWindow& w) { ClickOn(w, RatedCurrent, 1); }, true, 1, true},
        {"a changed quantity, replaced",
         [](MainWindow& w) { w.findChild<QSpinBox*>("quantityField")->setValue(7); }, true, 1,
         true},
        {"a click taken back, not asked",
         [](MainWindow& w) {
             ClickOn(w, Execution, 1);
             ClickOn(w, Execution, 0);
         },
         false, 0, true},
    };
    for (const Case& c : cases) {
        MainWindow window(&prompts, Fonts());
        window.show();
        prompts.replaceAsked = 0;
        prompts.replaceAskedFor.clear();
        prompts.replace = c.replace;
        c.change(window);
        EXPECT_EQ(window.OpenFile(saved), c.opened) << c.name;
        EXPECT_EQ(prompts.replaceAsked, c.asked) << c.name;
        EXPECT_EQ(prompts.replaceAskedFor, c.asked ? saved : "") << c.name;
        EXPECT_EQ(window.Fields().organisation == "Из файла", c.opened) << c.name;
        EXPECT_EQ(window.Saving().RememberedFileName(), c.opened ? saved : "") << c.name;
        EXPECT_EQ(window.Modified(), !c.opened) << c.name;
    }

    // After a save the data count as unchanged again.
    MainWindow window(&prompts, Fonts());
    window.show();
    window.findChild<QLineEdit*>("noteField")->setText("заметка");
    prompts.answers = {(temp / "kept.pdf").string()};
    window.Save();
    EXPECT_FALSE(window.Modified());
    prompts.replaceAsked = 0;
    EXPECT_TRUE(window.OpenFile(saved));
    EXPECT_EQ(prompts.replaceAsked, 0);
}

// A single local file dropped on the window opens as the open button would, as a copy
// whatever the source proposes; several files, a folder or a remote address show no drop mark
// while dragged and, dropped all the same, a message that says what to drop.
TEST_F(OpenQuestionnaire, ADropOpensOneFileAsACopyAndRefusesTheRestWithAMessage) {
    const std::string saved = SavedByRenderer(
        "dropped.pdf", R"({"contact": "Из файла", "clicks": [{"parameter": 1, "option": 6}]})");
    const QUrl file = QUrl::fromLocalFile(QString::fromStdString(saved));
    struct Case {
        const char* what;
        QList<QUrl> urls;
        Qt::DropActions offered;
        const char* refusal;  // nullptr: the file opens
    };
    const Case cases[] = {
        {"one file, the source proposing a move", {file}, Qt::MoveAction | Qt::CopyAction, nullptr},
        {"two files", {file, file}, Qt::CopyAction, "Перетащено файлов: 2, а окно открывает"},
        {"a folder",
         {QUrl::fromLocalFile(QString::fromStdString(temp.path().string()))},
         Qt::CopyAction,
         "» — папка, а не файл."},
        {"a remote address", {QUrl("https://example.org/a.pdf")}, Qt::CopyAction, "не файл"},
        {"a file that may only be moved", {file}, Qt::MoveAction, "можно только переместить"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindow window(&prompts, Fonts());
        window.show();
        prompts.errors.clear();
        QMimeData data;
        data.setUrls(c.urls);
        const bool opens = c.refusal == nullptr;
        // As the window system reports a drag: entering, moving, and then a drop or a leave.
        QWindow* shown = window.windowHandle();
        const auto drag = [&](const QMimeData* carried, QPoint at) {
            return QWindowSystemInterface::handleDrag(shown, carried, at, c.offered, Qt::LeftButton,
                                                      Qt::NoModifier);
        };
        for (QPoint at : {QPoint(10, 10), QPoint(20, 20)}) {
            const QPlatformDragQtResponse response = drag(&data, at);
            EXPECT_EQ(response.isAccepted(), opens) << at.x();
            if (opens) {
                EXPECT_EQ(response.acceptedAction(), Qt::CopyAction);
            }
        }
        if (opens) {
            const QPlatformDropQtResponse response = QWindowSystemInterface::handleDrop(
                shown, &data, QPoint(20, 20), c.offered, Qt::LeftButton, Qt::NoModifier);
            EXPECT_TRUE(response.isAccepted());
            EXPECT_EQ(response.acceptedAction(), Qt::CopyAction);
        } else {
            // A refused drag gets no drop: taken away, it leaves and nothing is said...
            QCursor::setPos(window.mapToGlobal(QPoint(-20, 20)));
            drag(nullptr, {});
            QCoreApplication::processEvents();
            EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
            // ...released over the window, it leaves there.
            drag(&data, QPoint(20, 20));
            QCursor::setPos(window.mapToGlobal(QPoint(20, 20)));
            drag(nullptr, {});
        }
        // The file opens, or the message shows, only once the drop has returned.
        EXPECT_NE(window.Fields().contact, "Из файла");
        EXPECT_TRUE(prompts.errors.empty());
        QCoreApplication::processEvents();
        EXPECT_EQ(window.Fields().contact == "Из файла", c.refusal == nullptr);
        if (c.refusal != nullptr) {
            ASSERT_EQ(prompts.errors.size(), 1u);
            EXPECT_NE(prompts.errors[0].find(c.refusal), std::string::npos) << prompts.errors[0];
            EXPECT_TRUE(prompts.errors[0].ends_with(
                "Перетащите на окно один файл: опросный лист, сохранённый этой программой (PDF), "
                "или файл ответов (JSON)."))
                << prompts.errors[0];
        } else {
            EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
            EXPECT_EQ(window.Fields().orderCode, "ВВГРОН2С10014000У31С00000");
        }
    }
    EXPECT_TRUE(std::filesystem::exists(saved)) << "a copy leaves the file in place";
}

// The open dialog's cancel ends the open without a word.
TEST_F(OpenQuestionnaire, ACancelledDialogOpensNothing) {
    prompts.toOpen = {std::nullopt};
    const Form before = mainWindow.Fields();
    mainWindow.Open();
    EXPECT_EQ(mainWindow.Fields(), before);
    EXPECT_TRUE(prompts.errors.empty());
}

}  // namespace
}  // namespace vvgron
