// The shown main window with its save dialogs answered by the test, and the user's gestures
// on its option lists.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QTest>

#include "app/MainWindow.h"
#include "app/OptionListWidget.h"

namespace vvgron::testing_support {

// Answers the save's and the open's dialogs from queues and records what they were shown.
class ScriptedPrompts : public SavePrompts {
public:
    std::optional<std::string> AskFileName(const std::string& initial) override {
        offered.push_back(initial);
        if (onAsk)
            onAsk();
        if (answers.empty())
            return std::nullopt;
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<std::string> AskOpenFileName() override {
        if (toOpen.empty())
            return std::nullopt;
        std::optional<std::string> answer = toOpen.front();
        toOpen.pop_front();
        return answer;
    }
    bool ConfirmReplace(const std::string& path) override {
        ++replaceAsked;
        replaceAskedFor = path;
        return replace;
    }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    std::optional<std::string> AskOrderCode(const std::string& current) override {
        codesOffered.push_back(current);
        if (codes.empty())
            return std::nullopt;
        std::optional<std::string> answer = codes.front();
        codes.pop_front();
        return answer;
    }
    void ShowFillReport(const std::string& text) override { fillReports.push_back(text); }
    void ShowProgress(int page, int /*pageCount*/) override { pages.push_back(page); }
    void EndProgress() override { ++progressEnded; }
    CloseAnswer AskSaveChanges() override {
        ++saveChangesAsked;
        if (onAskSaveChanges)
            onAskSaveChanges();
        return closeAnswer;
    }

    std::deque<std::optional<std::string>> answers;  // nothing: the user cancels
    std::function<void()> onAsk;                     // runs while the dialog would be open
    std::vector<std::string> offered;                // the initial names, one per dialog
    std::vector<std::string> errors;                 // the texts of the error boxes
    std::vector<int> pages;
    int progressEnded = 0;
    std::deque<std::optional<std::string>> toOpen;  // the open dialog's answers
    bool replace = true;                            // the answer to "replace the data?"
    int replaceAsked = 0;
    std::deque<std::optional<std::string>> codes;   // the order code dialog's answers
    std::vector<std::string> codesOffered;          // the code that each such dialog offered
    std::vector<std::string> fillReports;           // the texts of the fill's information boxes
    std::string replaceAskedFor;                    // the file named by the last question
    CloseAnswer closeAnswer = CloseAnswer::Cancel;  // to "save the changes?" on close
    std::function<void()> onAskSaveChanges;         // runs while that question is open
    int saveChangesAsked = 0;
};

enum class Area { Check, Text };

// A double click as the platform delivers it: press, release, double-click press, release.
inline void DoubleClick(QWidget* widget, QPoint point) {
    QTest::mousePress(widget, Qt::LeftButton, {}, point);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, point);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, point);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, point);
}

// The main window, shown and active, so that focus behaves as on a desktop.
class ShownWindow : public ::testing::Test {
protected:
    explicit ShownWindow(MetricsLoader loadMetrics = LoadArialMetrics)
        : mainWindow(&prompts, std::move(loadMetrics)) {}

    void SetUp() override {
        mainWindow.show();
        mainWindow.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    }

    OptionListWidget& List(int parameter) {
        auto* list =
            mainWindow.findChild<OptionListWidget*>(QString::fromStdString(ListName(parameter)));
        EXPECT_NE(list, nullptr);
        return *list;
    }

    // A left click on an option, in its glyph's check area or on its text.
    void Click(int parameter, int item, Area area = Area::Check) {
        OptionListWidget& list = List(parameter);
        const QRect target = area == Area::Check ? list.CheckArea(item) : list.TextArea(item);
        QTest::mouseClick(&list, Qt::LeftButton, {}, target.center());
    }

    // Types text as key presses; Qt's ASCII helpers cannot type Cyrillic.
    static void Type(QWidget* widget, const QString& text) {
        for (QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    template <typename T = QWidget>
    T* Child(const char* name) {
        return mainWindow.findChild<T*>(QLatin1String(name));
    }

    // The object name of the control that has the focus, or of the named control that
    // contains it (a spin box focuses its inner line edit).
    QString FocusName() const {
        for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) {
                return w->objectName();
            }
        }
        return {};
    }

    ScriptedPrompts prompts;
    MainWindow mainWindow;
};

}  // namespace vvgron::testing_support
