// The main window: the organisation's fields, the 24 parameter rows with their option lists,
// the quantity, designation and note fields and the save, open and close buttons, bound to
// the questionnaire that the window owns. Each control's object name says what it is
// ("organisationField", "quantityField", "sparePartsMemo", "saveButton", "fillFromCodeButton",
// "bottomPanel"); the
// parts of the rows are named by RowPartName.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include <QFont>
#include <QWidget>

#include "answers/Answers.h"
#include "app/FileDrop.h"
#include "app/SaveFlow.h"
#include "model/Availability.h"
#include "model/FormFields.h"
#include "model/Questionnaire.h"
#include "model/QuestionnaireHistory.h"

class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace vvgron {

class OptionListWidget;
class StatusLine;

// The window's caption.
inline constexpr std::string_view kMainWindowCaption = "Вакуумные выключатели серии ВВ-ГРОН-10";
// The client area: the 968 x 881 layout area inside an 8-pixel margin.
inline constexpr int kMainWindowMargin = 8;
inline constexpr int kMainWindowWidth = 984;
inline constexpr int kMainWindowHeight = 897;

// The parts of a parameter row: the row, its caption cell with the caption label that a
// wrapped caption has, and its option cell with the option list.
enum class RowPart { Row, CaptionCell, CaptionLabel, OptionCell, OptionList };

// The object name of `part` of the row of `parameter`: the part's role, an underscore and the
// parameter's identifier in model/Catalogue.h, as "optionList_RatedCurrent".
// Precondition: 0 <= parameter < kParameterCount.
std::string RowPartName(RowPart part, int parameter);
// The names of the row ("parameterRow_...") and of its option list ("optionList_..."), under
// the same precondition.
std::string RowName(int parameter);
std::string ListName(int parameter);

class MainWindow : public QWidget {
    Q_OBJECT

public:
    // Creates every control showing the questionnaire's start. `prompts` answers the save's
    // dialogs (nullptr: the real dialogs over this window) and must outlive the window;
    // `loadMetrics` gives the document's fonts.
    explicit MainWindow(SavePrompts* prompts = nullptr,
                        MetricsLoader loadMetrics = LoadArialMetrics);
    ~MainWindow() override;

    // The questionnaire that the window shows; what changes it, the user or a caller, shows
    // in the window at once.
    Questionnaire& Model() { return questionnaire_; }
    const Questionnaire& Model() const { return questionnaire_; }
    const SaveFlow& Saving() const { return saveFlow_; }

    // The fields that the document prints, as they are now.
    const Form& Fields() const { return questionnaire_.Fields(); }

    // The save button «Сохранить в pdf» (also Ctrl+S): builds the document from the window,
    // asks for the file, writes it.
    void Save();
    // The close button «Закрыть» (also Ctrl+Q and Ctrl+W): closes the window, asking first
    // whether to save when the data were changed (closeEvent).
    void CloseWindow();
    // Ctrl+O, and the open button «Открыть pdf» until it offers the recent files as a menu
    // (then its «Выбрать файл…»): asks for a saved questionnaire and opens it.
    void Open();

    // The button «Заполнить по коду заказа»: asks for an order code and sets every parameter
    // that it decides (FillFromOrderCode); the texts and the other parameters stay. A code
    // that the fill refuses shows the error box with its first bad position and changes
    // nothing; the parts of the code that were a choice are named in an information box.
    void FillFromCode();

    // Fills the window from the saved questionnaire (or answers file) at `path`, as the user's
    // clicks and typing would: first on a fresh questionnaire without a window, so that a
    // file that cannot be opened shows the error box "Ошибка" with its reason and changes
    // nothing; then, after asking when the data entered were changed, on this window's. An
    // answers file that chooses by its order code alone is filled from it, and the parts that
    // were a choice are named in an information box. The next save offers `path`. Returns
    // whether the window was filled.
    bool OpenFile(const std::string& path);

    // Opens `path` as OpenFile does when the window starts with a file; the focus is then in
    // the organisation's name field, as at any start. Returns whether the window was filled.
    bool OpenFileAtStart(const std::string& path);
    // Puts the focus in the organisation's name field, where the window starts.
    void FocusFirstField();

    // Whether the data differ from those at the start or at the last open or save.
    bool Modified() const;

    // Ctrl+Z: brings back the whole state before the last click, typing into one field or
    // open, and shows it; Ctrl+Shift+Z or Ctrl+Y takes that step again. Nothing to take: no-op.
    void Undo();
    void Redo();

protected:
    // The first show puts the focus in the organisation's name field.
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A single local file dropped on the window is opened as a copy; anything else is refused
    // while it is dragged (no drop mark) and, if dropped all the same, with a message.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // With changes since the start, the last open or save, asks whether to save them: the
    // window closes after a save that wrote the file or «Не сохранять», and stays otherwise.
    void closeEvent(QCloseEvent* event) override;
    // The text fields leave the window's undo and redo keys to the window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class MemoEdit;
    class ListRequests;

    void CreateBlocks();
    void CreateRows(QWidget& rowsParent);
    // The single-line field of `field`, named `name`, with its label `labelName` (nullptr: none)
    // showing the field's name; what is typed into it goes to the questionnaire.
    QLineEdit* CreateLineField(FormField field, const char* name, const char* labelName,
                               QWidget* parent);
    void SetKeyboardOrder();
    void PlaceBlocks();
    // The width below which some option's text would be cut: the rows scroll sideways there.
    // Measured again only when the lists' font has changed.
    int NarrowestRows();
    // Makes the rows `width` wide (at least NarrowestRows), their option cells taking the
    // difference from the designed width.
    void WidenRows(int width);
    // Repaints what `change` changed: a list's item, a field, the memo.
    void ShowChange(const QuestionnaireChange& change);
    // Shows the questionnaire's value of `field` in its control, unless it already shows it.
    void ShowField(FormField field);
    // After the rules have run: every list tells of the reasons that changed.
    void AnnounceChangedReasons();
    // The status line and what screen readers need beyond Qt's defaults: panels for the frames,
    // the text fields' focus told before their selection, a list's dimmed options told as it
    // takes the focus.
    void SetUpScreenReaders();
    // After a choice in `chosen`: the status line tells what else the rules moved since `before`.
    void TellMovedChoices(int chosen, const CheckedOptions& before);
    // The status line tells why the dimmed options of `parameter`'s list are unavailable.
    void TellUnavailableOptions(int parameter);
    bool OpenFileOnce(const std::string& path);
    // Once the drag has ended: opens the dropped file or shows why it was refused.
    void ShowDropOutcome(const FileDrop& drop);
    // The window's data as a saved file carries them.
    Answers CurrentState() const;

    // Undo, redo, the title, the keys and the recent files (MainWindowEditing.cpp).
    void CreateEditingCommands();
    // Notes a change that the questionnaire reported; the step is recorded once the event
    // that caused it has been handled.
    void NoteChange(const QuestionnaireChange& change);
    // Records the noted changes as one step; `ownStep`: never merged with the typing before.
    void RecordStep(bool ownStep = false);
    // Makes the questionnaire `state` and shows every change that it makes.
    void ShowState(const Questionnaire& state);
    // The file last opened or saved, with the modified mark.
    void UpdateTitle();
    // After a successful open or save of `path`: the title and the recent files name it.
    void FileOpenedOrSaved(const std::string& path);
    // The open button offers the recent files as its menu while there are any.
    void UpdateOpenMenu();
    void FillOpenMenu();

    Questionnaire questionnaire_;
    std::unique_ptr<ListRequests> listRequests_;
    FileDropTarget fileDrop_;
    std::unique_ptr<SavePrompts> ownPrompts_;
    SavePrompts& prompts_;
    MetricsLoader loadMetrics_;  // also counts the pages of a questionnaire that is opened
    SaveFlow saveFlow_;
    bool shown_ = false;
    Answers unchangedState_;  // at the start, the last open or save
    QuestionnaireHistory history_;
    bool stepNoted_ = false;                // changes wait to be recorded
    std::optional<FormField> notedTyping_;  // the one field that they typed into
    bool notedOther_ = false;               // they were more than typing into one field
    QString shownFile_;                     // the file last opened or saved
    QMenu* openMenu_ = nullptr;

    QScrollArea* rowsScrollArea_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QPushButton* fillFromCodeButton_ = nullptr;
    QSpinBox* quantityField_ = nullptr;
    MemoEdit* sparePartsMemo_ = nullptr;
    StatusLine* statusLine_ = nullptr;
    // The single-line fields by FormField; none for the quantity and the memo. The order
    // code's is hidden.
    std::array<QLineEdit*, kFormFields.size()> lineFields_{};
    std::array<OptionListWidget*, kParameterCount> listWidgets_{};
    QFont measuredFont_;     // the lists' font when narrowestRows_ was measured
    int narrowestRows_ = 0;  // 0: not measured yet
};

}  // namespace vvgron
