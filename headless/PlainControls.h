// In-memory controls that stand for the window's widgets: the model runs on them in the
// tests and in the headless renderer.
#pragma once

#include <array>
#include <string>

#include "Answers.h"
#include "Controls.h"
#include "Questionnaire.h"
#include "ReportData.h"

namespace vvgron {

class PlainRow : public RowControl {
public:
    std::int32_t Top() const override { return top; }
    void SetTop(std::int32_t value) override { top = value; }
    bool Visible() const override { return visible; }

    std::int32_t top = 0;
    bool visible = true;
};

class PlainMemo : public MemoControl {
public:
    bool Visible() const override { return visible; }
    void SetVisible(bool value) override { visible = value; }
    std::string Text() const override { return text; }
    void SetText(std::string_view value) override { text = value; }
    void FocusAndSelectAll() override {
        focused = true;
        allSelected = true;
    }
    // The user's typing replaces the selection, as it does in the window.
    void Type(std::string_view value) {
        text = value;
        allSelected = false;
    }

    bool visible = false;
    std::string text;
    bool focused = false;
    bool allSelected = false;
};

class PlainField : public TextField {
public:
    std::string Text() const override { return text; }
    void SetText(std::string_view value) override {
        text = value;
        ++writes;
    }

    std::string text;
    int writes = 0;  // how often the field was written
};

// A window without widgets: 24 rows stacked like the window's, the questionnaire's lists
// under their component names, the memo, the two code fields and the organisation's fields.
class PlainWindow : public QuestionnaireView {
public:
    // Creates the questionnaire and, like the window's creation, has every list report its
    // default option. Call Show() for the first show.
    PlainWindow();

    void Show() { questionnaire.FormShow(); }

    // A user's click on option `item` of list `parameter`: the item becomes current, then the
    // click report runs.
    void Click(int parameter, int item);

    RowControl* FindRow(std::string_view name) override;
    OptionList* FindList(std::string_view name) override;
    MemoControl& Memo() override { return memo; }
    TextField& OrderCodeField() override { return orderCode; }
    TextField& DesignationField() override { return designation; }

    // The fields that the document prints, as they are now; the same as the window's.
    WindowFields Fields() const;

    std::array<PlainRow, kParameterCount> rows;
    PlainMemo memo;
    PlainField orderCode;     // Edit1
    PlainField designation;   // Edit2
    PlainField organisation;  // Edit3
    PlainField address;       // Edit4
    PlainField contact;       // Edit5
    PlainField note;          // Edit6
    int quantity = 1;         // SpinEdit1
    Questionnaire questionnaire;
};

// Applies the answers (see Answers.h) to the headless window, which also takes the organisation's
// fields and the quantity, so that its Fields() are what the save reads.
std::optional<Error> ApplyAnswers(const Answers& answers, PlainWindow& window);

// The whole state that `answers` give a fresh window: every selection, the fields, the memo's
// text and the designation as they then stand. Applied to a window in any state, it leaves
// that window as the answers leave a fresh one; what a fresh window refuses is the error.
Result<Answers> FreshWindowState(const Answers& answers);

}  // namespace vvgron
