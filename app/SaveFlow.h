// The save button's work: build the questionnaire document from the window's questionnaire,
// ask for the file, write it, and remember the file for the next save.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QStringList>

#include "model/Questionnaire.h"
#include "system/SaveQuestionnaire.h"

class QMessageBox;
class QProgressDialog;
class QWidget;

namespace vvgron {

// The answers to the question before a window with changes closes.
enum class CloseAnswer { Save, Discard, Cancel };

// What the open dialog lists, the first filter chosen: PDF and answers files together, each
// kind alone, and every file.
QStringList OpenFileFilters();

// The dialogs of a save and of an open, behind an interface so that tests answer them without
// windows.
class SavePrompts {
public:
    virtual ~SavePrompts() = default;
    // Asks for a saved questionnaire to open; the chosen full path, or nothing on a cancel.
    virtual std::optional<std::string> AskOpenFileName() = 0;
    // Asks whether the data entered may be replaced by those of the file at `path`; true to
    // replace them.
    virtual bool ConfirmReplace(const std::string& path) = 0;
    // Asks for the PDF file to write, offering `initial` (a full path, or empty); the chosen
    // full path, or nothing when the user cancels.
    virtual std::optional<std::string> AskFileName(const std::string& initial) = 0;
    // Shows the error box with the whole text given.
    virtual void ShowError(const std::string& text) = 0;
    // Asks for an order code to fill the questionnaire from, offering `current`; the text
    // entered, or nothing on a cancel.
    virtual std::optional<std::string> AskOrderCode(const std::string& current) = 0;
    // Shows the information box «Заполнить по коду заказа» with the whole text given.
    virtual void ShowFillReport(const std::string& text) = 0;
    // Called before page `page` (1-based) of `pageCount` is written.
    virtual void ShowProgress(int page, int pageCount) = 0;
    // Called once the writing has ended, whether it succeeded or not.
    virtual void EndProgress() = 0;
    // Asks whether the changes are saved before the window closes.
    virtual CloseAnswer AskSaveChanges() = 0;
};

// The question before the data entered are replaced by those of the file at `path`: it names
// the file and the loss, and its buttons «Заменить» (accepts) and «Отмена» (the default, also
// on Escape) say what they do.
std::unique_ptr<QMessageBox> MakeReplaceQuestion(QWidget* parent, const std::string& path);

// The real dialogs: the save-file and open-file dialogs, the question before data are replaced,
// the order code's input dialog and the fill's information box, the question before a window
// with changes closes, the critical message box "Ошибка" and a window-modal progress window
// "Экспорт страницы %d", all over `parent`.
class DialogSavePrompts : public SavePrompts {
public:
    explicit DialogSavePrompts(QWidget* parent);
    ~DialogSavePrompts() override;

    std::optional<std::string> AskFileName(const std::string& initial) override;
    std::optional<std::string> AskOpenFileName() override;
    bool ConfirmReplace(const std::string& path) override;
    void ShowError(const std::string& text) override;
    std::optional<std::string> AskOrderCode(const std::string& current) override;
    void ShowFillReport(const std::string& text) override;
    void ShowProgress(int page, int pageCount) override;
    void EndProgress() override;
    // «Сохранить изменения в опросном листе?» with «Сохранить» (the default), «Не сохранять»
    // and «Отмена» (also Escape).
    CloseAnswer AskSaveChanges() override;

private:
    QWidget* parent_;
    std::unique_ptr<QProgressDialog> progress_;
};

// The first line of every error box of a save; the errors follow it, one per line.
inline constexpr std::string_view kSaveErrorHeading = "Были обнаружены следующие ошибки:";

class SaveFlow {
public:
    // `prompts` must outlive the flow.
    explicit SaveFlow(SavePrompts& prompts, MetricsLoader loadMetrics = LoadArialMetrics);

    // Builds the document first; a failed build shows the error box and ends the save. Then
    // asks for the file with the remembered name, or before any the name that
    // SuggestedFileName makes of the organisation and today's date; a cancel ends silently. The
    // chosen path is remembered before the file is written; a failed write shows the error box.
    // Returns at once, doing nothing, while another save is running (a dialog may spin the event
    // loop). Returns whether the file was written.
    bool Save(const Questionnaire& questionnaire);

    // The full path confirmed at the last save or given to Remember; empty until then.
    const std::string& RememberedFileName() const { return fileName_; }
    // The name that the next save offers: the file that the window was filled from.
    void Remember(const std::string& path) { fileName_ = path; }

private:
    bool SaveOnce(const Questionnaire& questionnaire);
    // The error box: the heading, `errors`, and `nextStep`, what the user can do now.
    void ShowErrors(const std::string& errors, std::string_view nextStep);

    SavePrompts& prompts_;
    MetricsLoader loadMetrics_;
    std::string fileName_;
    bool running_ = false;
};

}  // namespace vvgron
