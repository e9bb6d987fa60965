// The main window: the organisation's fields, the 24 parameter rows with their option lists,
// the quantity, designation and note fields and the save, open and close buttons, wired to
// the model.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QWidget>

#include "Answers.h"
#include "Controls.h"
#include "Questionnaire.h"
#include "ReportData.h"
#include "SaveFlow.h"

class QPushButton;
class QScrollArea;
class QSpinBox;

namespace vvgron {

class OptionListWidget;

// The window's caption.
inline constexpr std::string_view kMainFormCaption = "Вакуумные выключатели серии ВВ-ГРОН-10";
// The client area: the 968 x 881 layout area inside an 8-pixel margin.
inline constexpr int kMainFormMargin = 8;
inline constexpr int kMainFormWidth = 984;
inline constexpr int kMainFormHeight = 897;

class MainForm : public QWidget, public QuestionnaireView {
    Q_OBJECT

public:
    // Creates every control with its initial value, then lets each list report its default
    // option, so the codes are composed before the first show. `prompts` answers the save's
    // dialogs (nullptr: the real dialogs over this window) and must outlive the window;
    // `loadMetrics` gives the document's fonts.
    explicit MainForm(SavePrompts* prompts = nullptr, MetricsLoader loadMetrics = LoadArialMetrics);
    ~MainForm() override;

    Questionnaire& Model() { return questionnaire_; }
    const SaveFlow& Saving() const { return saveFlow_; }

    // Rows ("Panel101".."Panel124") and lists ("JvxCheckListBox1".."24") by object name,
    // compared without regard to letter case; nullptr for any other name.
    RowControl* FindRow(std::string_view name) override;
    OptionList* FindList(std::string_view name) override;
    MemoControl& Memo() override;
    TextField& OrderCodeField() override;
    TextField& DesignationField() override;

    // The fields that the document prints, as they are now.
    WindowFields Fields() const;

    // The save button: builds the document from the window, asks for the file, writes it.
    void Button1Click();
    // The close button: closes the window without asking anything.
    void Button2Click();
    // The open button "Открыть pdf": asks for a saved questionnaire and opens it.
    void Button3Click();

    // Fills the window from the saved questionnaire (or answers file) at `path`, as the user's
    // clicks and typing would: first on a fresh headless questionnaire, so that a file that
    // cannot be opened shows the error box "Ошибка" with its reason and changes nothing; then,
    // after asking when the data entered were changed, on this window, the typed designation
    // last. The next save offers `path`. Returns whether the window was filled.
    bool OpenFile(const std::string& path);

    // Whether the data differ from those at the first show or at the last open or save.
    bool Modified() const;

protected:
    // The first show runs the model's show handler and puts the focus on the close button.
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A single local file dropped on the window is opened.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class RowPanel;
    class MemoEdit;
    class LineField;

    void CreateBlocks();
    void CreateRows(QWidget& rowsParent);
    void SetKeyboardOrder();
    void PlaceBlocks();
    bool OpenFileOnce(const std::string& path);
    // The window's data as a saved file carries them.
    Answers CurrentState() const;

    Questionnaire questionnaire_;
    std::unique_ptr<SavePrompts> ownPrompts_;
    SavePrompts& prompts_;
    SaveFlow saveFlow_;
    bool shown_ = false;
    std::optional<Answers> unchangedState_;  // at the first show, the last open or save

    QScrollArea* rowsScrollBox_ = nullptr;                          // ScrollBox1
    QPushButton* saveButton_ = nullptr;                             // Button1
    QPushButton* closeButton_ = nullptr;                            // Button2
    QPushButton* openButton_ = nullptr;                             // Button3
    QSpinBox* quantityField_ = nullptr;                             // SpinEdit1
    LineField* orderCodeField_ = nullptr;                           // Edit1, hidden
    LineField* designationField_ = nullptr;                         // Edit2
    LineField* organisationField_ = nullptr;                        // Edit3
    LineField* addressField_ = nullptr;                             // Edit4
    LineField* contactField_ = nullptr;                             // Edit5
    LineField* noteField_ = nullptr;                                // Edit6
    MemoEdit* sparePartsMemo_ = nullptr;                            // Memo1
    std::array<RowPanel*, kParameterCount> rowPanels_{};            // Panel101..Panel124
    std::array<OptionListWidget*, kParameterCount> listWidgets_{};  // JvxCheckListBox1..24
};

}  // namespace vvgron
