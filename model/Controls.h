// What the model needs of the window's controls, so that it runs with the real widgets in
// the window and with plain in-memory controls in the tests and the renderer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vvgron {

class OptionList;

// A parameter row of the window, named by RowName.
class RowControl {
public:
    virtual ~RowControl() = default;
    virtual std::int32_t Top() const = 0;
    virtual void SetTop(std::int32_t top) = 0;
    // The row's own flag as set on it, not whether the window currently shows it.
    virtual bool Visible() const = 0;
};

// The spare-parts memo.
class MemoControl {
public:
    virtual ~MemoControl() = default;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    // The whole text; line breaks are CR LF.
    virtual std::string Text() const = 0;
    virtual void SetText(std::string_view text) = 0;
    // Gives the memo the input focus and selects all of its text.
    virtual void FocusAndSelectAll() = 0;
};

// A single-line text field: the designation field and the hidden order-code field.
class TextField {
public:
    virtual ~TextField() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(std::string_view text) = 0;
};

// The window as the model sees it: its rows and lists found by name (case-insensitive),
// the memo and the two fields that hold the composed codes.
class QuestionnaireView {
public:
    virtual ~QuestionnaireView() = default;
    // Returns nullptr when the window has no such component.
    virtual RowControl* FindRow(std::string_view name) = 0;
    virtual OptionList* FindList(std::string_view name) = 0;
    virtual MemoControl& Memo() = 0;
    virtual TextField& OrderCodeField() = 0;    // Edit1, hidden
    virtual TextField& DesignationField() = 0;  // Edit2, editable
};

}  // namespace vvgron
