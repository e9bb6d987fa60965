// The window's option list: shows one model OptionList as radio items in columns and turns
// mouse and keyboard input into requests to the list's owner, which reports back what changed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QRect>
#include <QWidget>

class QPainter;

namespace vvgron {

class OptionList;

// What an option list widget asks of the owner of the list it shows; `list` is the list's Tag.
// The owner changes the list and then reports each change to the widget (CheckedChanged,
// OptionChanged, CurrentItemChanged) before it returns.
class OptionListRequests {
public:
    virtual ~OptionListRequests() = default;
    // Makes `item` the list's current item.
    virtual void SetCurrentItem(int list, int item) = 0;
    // The user's toggle of `item`; returns whether the checked option changed.
    virtual bool Toggle(int list, int item) = 0;
    // The list's click report: after a left press on an item (which has become current and,
    // in the check area, has been toggled), a keyboard move of the current item, or a Space
    // that checked it.
    virtual void ReportClick(int list) = 0;
};

class OptionListWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int kItemHeight = 18;
    // The radio glyph's 16 pixels plus 2; the text area begins to its right.
    static constexpr int kCheckAreaWidth = 18;

    // Gives why an option is unavailable, in a sentence for the user.
    using ReasonSource = std::function<std::string(int option)>;

    // Shows `list` in `columns` columns and sends the user's input to `requests`; both must
    // outlive the widget. Takes the keyboard focus by Tab and by a left press; the other mouse
    // buttons leave the focus alone. Screen readers see the list as a group of radio buttons,
    // one per option.
    OptionListWidget(const OptionList& list, OptionListRequests& requests, int columns,
                     QWidget* parent = nullptr);

    const OptionList& List() const { return list_; }
    int Columns() const { return columns_; }

    // (width + Columns - 3) div Columns, so it follows the widget's width.
    int ColumnWidth() const;
    // How many items one column holds: as many as fit into the height, at least one.
    int ItemsPerColumn() const;
    // The whole item, one column wide and kItemHeight high; items fill a column from the top
    // down before the next column begins. A null rectangle for an item that does not exist.
    QRect ItemRect(int item) const;
    QRect CheckArea(int item) const;
    QRect TextArea(int item) const;
    // The item whose rectangle holds the point, or -1.
    int ItemAt(QPoint point) const;

    // The reason shown as the tooltip and the accessible description of a disabled option.
    // The reasons that it gives now count as told to assistive technology.
    void SetReasonSource(ReasonSource source);
    // Why option `item` is unavailable; empty while it is enabled or without a source.
    QString UnavailableReason(int item) const;

    // Tells assistive technology of every disabled option whose reason is no longer the one
    // it was last told; a reason can change while its option stays disabled. Call it after
    // the rules have run.
    void AnnounceChangedReasons();

signals:
    // The list has taken the focus by Tab or Backtab and has told assistive technology so.
    void FocusedByKeyboard();

public:
    // A left click in the check area of `item`, exactly as the mouse gives it: the list takes
    // the focus, the item becomes current and is toggled, and the click is reported. This is
    // the default action that assistive technology performs on an option.
    void ClickItem(int item);

    // The owner's reports, each after the change: they repaint the items involved and tell
    // assistive technology. The checked option moved (from the one shown before):
    void CheckedChanged();
    // The enabled (or checked) flag of option `item` changed:
    void OptionChanged(int item);
    // The current item moved:
    void CurrentItemChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void DrawGlyph(QPainter& painter, int item) const;
    void PressItem(int item, bool inCheckArea);
    void AnnounceFocus() const;
    // The first enabled item from `from` on, stepping `stride` items back or forth; -1 if none.
    int NextEnabled(int from, bool backwards, int stride) const;

    const OptionList& list_;
    OptionListRequests& requests_;
    int columns_;
    ReasonSource reasonSource_;
    int paintedCurrent_ = -1;     // the item that carries the focus rectangle on screen
    bool focusArriving_ = false;  // inside focusInEvent, before Qt announces the list
    // Each option's checked and enabled flags as assistive technology was last told them.
    struct AnnouncedState {
        bool checked, enabled;
        QString reason;
    };
    std::vector<AnnouncedState> announced_;
};

// Draws the text of option `index` of `list`: fills `textArea` with the list's background and
// writes the text one pixel below the area's top, clipped to the area, in the palette's text
// colour, its disabled one for an unavailable option (or a disabled list). Whether the item is
// current or focused is not consulted: nothing is highlighted.
void DrawOptionText(QPainter& painter, const OptionListWidget& list, int index,
                    const QRect& textArea);

}  // namespace vvgron
