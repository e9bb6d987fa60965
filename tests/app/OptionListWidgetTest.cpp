/*
 * Drives the list widget with real mouse and key events, and checks both the plain option list
 * behind it and the pixels it paints. The widget sends its requests to an owner object, which
 * changes the list and calls back into the widget, so an input passes through both before a test
 * reads the outcome. Tests that need focus or colours build the list in a shown window and first
 * assert that the window became active; the geometry test uses widgets that are not shown. Windows
 * and lists are built anew inside the tests, so no state passes between them.
 */
#include "app/OptionListWidget.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QPaintEvent>
#include <QTest>

#include "model/OptionList.h"
#include "tests/app/WindowFixture.h"

namespace vvgron {
namespace {

constexpr std::array<std::string_view, 4> kOptions{"один", "два", "три", "четыре"};

// The column count goes to the widget's constructor and the size to its geometry. An item is 18
// pixels high, so 18 gives one row and 72 gives four.
struct Shape {
    int columns;
    QSize size;
};
// Eight columns for four options leave the right half of the row empty, which the press beside the
// last item relies on.
constexpr Shape kOneRow{8, {563, 18}};
constexpr Shape kOneColumn{1, {563, 72}};

// Stands for the questionnaire that owns a list: carries out the widget's requests on a plain
// list without rules, records each checked option and click report, and reports every change
// back to the widget as the window does.
class PlainOwner : public OptionListRequests {
public:
    explicit PlainOwner(std::span<const std::string_view> options = kOptions) : list(0, options) {}

    // The first argument, the list's number, is ignored because there is one list here. The widget
    // is told only when the list reports a change; an item of -1 means no current item.
    void SetCurrentItem(int, int item) override {
        if (list.SetItemIndex(item) && widget != nullptr)
            widget->CurrentItemChanged();
    }
    // A refusal changes nothing and records nothing, so a test sees it as an empty stateChanges.
    bool Toggle(int, int item) override {
        if (!list.CanToggle(item))
            return false;
        Check(item);
        return true;
    }
    void ReportClick(int) override { ++clickReports; }

    // Tests also call this directly, past the CanToggle question that Toggle asks first. Only the
    // newly checked option is recorded: going from option 0 to 2 adds the single entry 2, not one
    // for option 0 as well.
    void Check(int option) {
        if (!list.SetCheckedIndex(option))
            return;
        stateChanges.push_back(option);
        if (widget != nullptr)
            widget->CheckedChanged();
    }
    void SetEnabled(int option, bool enabled) {
        if (list.SetOptionEnabled(option, enabled) && widget != nullptr)
            widget->OptionChanged(option);
    }

    OptionList list;
    // Not owned here; the derived classes create the widget as a child of their window. While it
    // is null the list still changes, but nobody is told.
    OptionListWidget* widget = nullptr;  // told of the changes
    std::vector<int> stateChanges;
    int clickReports = 0;
};

// A list shown in an active window, with its state changes and click reports counted.
class ListUnderTest : public PlainOwner {
public:
    explicit ListUnderTest(Shape shape, std::span<const std::string_view> options = kOptions)
        : PlainOwner(options) {
        // The base class is built first, so the list and the request interface exist before the
        // widget takes references to them. On destruction the window goes first and deletes the
        // widget while the list is still alive.
        widget = new OptionListWidget(list, *this, shape.columns, &window);
        widget->setGeometry(QRect(QPoint(4, 4), shape.size));
        // Leaves the 4 pixel margin on the far sides too: a 563 by 18 list gets a window of 571 by
        // 26.
        window.resize(shape.size + QSize(8, 8));
        window.show();
        window.activateWindow();
        active = QTest::qWaitForWindowActive(&window);
    }

    // Renders the widget afresh instead of reading the screen. The area is cut out in image
    // pixels, which match widget coordinates at a device pixel ratio of 1.
    QImage Image(const QRect& area) const { return widget->grab().toImage().copy(area); }

    QWidget window;
    // Kept as a result because a gtest ASSERT cannot be used in a constructor; tests assert it
    // before they depend on focus.
    bool active = false;
};

void Press(OptionListWidget& w, QRect area, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(&w, button, {}, area.center());
    QTest::mouseRelease(&w, button, {}, area.center());
}

// One row of the input table: the starting item, the input, and what the list and its owner must
// hold afterwards.
struct InputCase {
    const char* name;
    Shape shape;
    int current;  // the current item before the input
    std::function<void(OptionListWidget&)> input;
    int checked, currentAfter;
    std::vector<int> stateChanges;
    int clickReports;
};

// Option 0 is checked and option 1 disabled before every input.
TEST(OptionListWidgetTest, MouseAndKeyboardFollowTheListRules) {
    using W = OptionListWidget;
    // Builds an input that sends one key click. The key is captured by value because the inner
    // lambda outlives the call that made it.
    const auto key = [](Qt::Key k) { return [k](W& w) { QTest::keyClick(&w, k); }; };
    // A left press on an enabled glyph checks and makes current, while one on the text only makes
    // current; both report a click. The double click reports two clicks but one state change,
    // since its second press finds option 2 already checked. Keys report a click when they move
    // the current item or check an option: Right from item 0 skips disabled item 1, lands on 2 and
    // reports once, while Left at item 0 reports nothing.
    const InputCase cases[] = {
        {"press on an enabled option's glyph",
         kOneRow,
         -1,
         [](W& w) { Press(w, w.CheckArea(2)); },
         2,
         2,
         {2},
         1},
        {"press on an enabled option's text",
         kOneRow,
         -1,
         [](W& w) { Press(w, w.TextArea(2)); },
         0,
         2,
         {},
         1},
        {"press on the checked option's glyph",
         kOneRow,
         -1,
         [](W& w) { Press(w, w.CheckArea(0)); },
         0,
         0,
         {},
         1},
        {"press on a disabled option's glyph",
         kOneRow,
         -1,
         [](W& w) { Press(w, w.CheckArea(1)); },
         0,
         1,
         {},
         1},
        {"right button",
         kOneRow,
         -1,
         [](W& w) { Press(w, w.CheckArea(2), Qt::RightButton); },
         0,
         -1,
         {},
         0},
        {"middle button",
         kOneRow,
         -1,
         [](W& w) { Press(w, w.CheckArea(2), Qt::MiddleButton); },
         0,
         -1,
         {},
         0},
        {"press beside the last item",
         kOneRow,
         -1,
         [](W& w) { Press(w, w.CheckArea(3).translated(3 * w.ColumnWidth(), 0)); },
         0,
         -1,
         {},
         0},
        {"double click on a glyph",
         kOneRow,
         -1,
         [](W& w) { testing_support::DoubleClick(&w, w.CheckArea(2).center()); },
         2,
         2,
         {2},
         2},
        {"Right without a current item", kOneRow, -1, key(Qt::Key_Right), 0, 0, {}, 1},
        {"Right passes over a disabled option", kOneRow, 0, key(Qt::Key_Right), 0, 2, {}, 1},
        {"Left at the first item", kOneRow, 0, key(Qt::Key_Left), 0, 0, {}, 0},
        {"End", kOneRow, 0, key(Qt::Key_End), 0, 3, {}, 1},
        {"Home", kOneRow, 2, key(Qt::Key_Home), 0, 0, {}, 1},
        {"Down in one column", kOneColumn, 2, key(Qt::Key_Down), 0, 3, {}, 1},
        {"Up in one column passes over a disabled option",
         kOneColumn,
         2,
         key(Qt::Key_Up),
         0,
         0,
         {},
         1},
        {"Down at the last item", kOneColumn, 3, key(Qt::Key_Down), 0, 3, {}, 0},
        // In a single column Left and Right step like Up and Down instead of jumping to an end.
        {"Right in one column", kOneColumn, 0, key(Qt::Key_Right), 0, 2, {}, 1},
        {"Left in one column", kOneColumn, 3, key(Qt::Key_Left), 0, 2, {}, 1},
        {"Left at the top of one column", kOneColumn, 0, key(Qt::Key_Left), 0, 0, {}, 0},
        {"Space on an enabled option", kOneRow, 2, key(Qt::Key_Space), 2, 2, {2}, 1},
        {"Space on a disabled option", kOneRow, 1, key(Qt::Key_Space), 0, 1, {}, 0},
        {"Space on the checked option", kOneRow, 0, key(Qt::Key_Space), 0, 0, {}, 0},
        {"Space without a current item", kOneRow, -1, key(Qt::Key_Space), 0, -1, {}, 0},
        {"Plus", kOneRow, 2, key(Qt::Key_Plus), 0, 2, {}, 0},
        {"Minus", kOneRow, 2, key(Qt::Key_Minus), 0, 2, {}, 0},
    };
    for (const InputCase& c : cases) {
        ListUnderTest t(c.shape);
        ASSERT_TRUE(t.active);
        t.SetEnabled(1, false);
        // Goes through the owner, so the widget hears of the starting item as well. This adds
        // neither a state change nor a click report, and both counters still start from nothing.
        t.SetCurrentItem(0, c.current);
        // Focus given this way leaves a missing current item missing, as the rows that end with -1
        // require. Arriving by Tab differs and has its own test below.
        t.widget->setFocus();

        c.input(*t.widget);

        EXPECT_EQ(t.list.CheckedIndex(), c.checked) << c.name;
        EXPECT_EQ(t.list.ItemIndex(), c.currentAfter) << c.name;
        EXPECT_EQ(t.stateChanges, c.stateChanges) << c.name;
        EXPECT_EQ(t.clickReports, c.clickReports) << c.name;
    }
}

// A list and a field in front of it in an active window.
class ListAfterField : public PlainOwner {
public:
    ListAfterField() : field(&window) {
        widget = new OptionListWidget(list, *this, 8, &window);
        field.setGeometry(4, 4, 100, 20);
        widget->setGeometry(4, 30, 563, 18);
        window.resize(571, 52);
        // Makes the list the next stop after the field, which the Tab test needs.
        QWidget::setTabOrder(&field, widget);
        window.show();
        window.activateWindow();
        active = QTest::qWaitForWindowActive(&window);
        // The focus starts outside the list, so a test can tell whether an input brought it there.
        field.setFocus();
    }

    QWidget window;
    // Must stay declared after the window: it is built with the window as parent and destroyed
    // before it. In the other order the window would delete a child that is a member of this
    // object.
    QLineEdit field;
    bool active = false;
};

TEST(OptionListWidgetTest, TabbingIntoAnUnusedListMarksItsCheckedOption) {
    ListAfterField t;
    ASSERT_TRUE(t.active);
    // Moves the check away from option 0, so that a current item of 2 cannot come from simply
    // taking the first one.
    t.Check(2);
    const QImage unmarked = t.widget->grab().toImage().copy(t.widget->TextArea(2));

    QTest::keyClick(&t.field, Qt::Key_Tab);

    ASSERT_TRUE(t.widget->hasFocus());
    EXPECT_EQ(t.list.ItemIndex(), 2);
    EXPECT_NE(t.widget->grab().toImage().copy(t.widget->TextArea(2)), unmarked)
        << "the focus rectangle stands on the checked option";
}

TEST(OptionListWidgetTest, OnlyTheLeftButtonMovesTheFocus) {
    struct Case {
        Qt::MouseButton button;
        bool focused;
        int current;
    };
    // The left press falls on the text of item 3, so it moves focus and current item. The other
    // buttons must leave the focus in the field and the list without a current item.
    for (const Case& c : {Case{Qt::RightButton, false, -1}, Case{Qt::MiddleButton, false, -1},
                          Case{Qt::LeftButton, true, 3}}) {
        ListAfterField t;
        ASSERT_TRUE(t.active);
        Press(*t.widget, t.widget->TextArea(3), c.button);
        EXPECT_EQ(t.widget->hasFocus(), c.focused) << c.button;
        EXPECT_EQ(t.field.hasFocus(), !c.focused) << c.button;
        EXPECT_EQ(t.list.ItemIndex(), c.current) << c.button;
    }
}

TEST(OptionListWidgetTest, ItemsFillColumnsFromTheTopDown) {
    struct Case {
        int columns;
        QSize size;
        int item;
        QRect rect;
    };
    // The expected column widths fit (width + columns - 3) / columns in whole pixels: 568 / 8 =
    // 71, 562 / 2 = 281, and 99 / 2 = 49. At a height of 36 a column holds two items, so item 2 of
    // the last case starts the second column at x = 49.
    const Case cases[] = {
        {8, {563, 18}, 3, {213, 0, 71, 18}}, {2, {563, 18}, 1, {281, 0, 281, 18}},
        {1, {563, 72}, 2, {0, 36, 561, 18}}, {1, {48, 44}, 1, {0, 18, 46, 18}},
        {2, {100, 36}, 1, {0, 18, 49, 18}},  {2, {100, 36}, 2, {49, 0, 49, 18}},
    };
    for (const Case& c : cases) {
        PlainOwner owner;
        OptionListWidget widget(owner.list, owner, c.columns);
        widget.resize(c.size);
        EXPECT_EQ(widget.ItemRect(c.item), c.rect) << c.columns << " " << c.item;
        EXPECT_EQ(widget.CheckArea(c.item), QRect(c.rect.topLeft(), QSize(18, 18)));
        // Only the left edge moves, so the text area is what the 18 pixel glyph square leaves: 53
        // pixels of a 71 pixel column.
        EXPECT_EQ(widget.TextArea(c.item), c.rect.adjusted(18, 0, 0, 0));
        EXPECT_EQ(widget.ItemAt(c.rect.center()), c.item);
    }

    PlainOwner owner;
    OptionListWidget narrow(owner.list, owner, 1);
    narrow.resize(48, 44);
    // Below the two items that a column of 44 pixels holds there is no item.
    EXPECT_EQ(narrow.ItemAt({10, 40}), -1);
    // Four options end at index 3, so index 4 gives a null rectangle.
    EXPECT_EQ(narrow.ItemRect(4), QRect());
}

// Sum of the differences in red, green and blue, from 0 to 765; alpha does not count. The dark
// palette's two text greys are 3 * 111 = 333 apart.
int Distance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// The colour in which `image`'s text is drawn: its pixel farthest from `background`. Smoothed
// stems may nowhere reach the pen's exact colour, as the fonts and their settings decide.
QColor Ink(const QImage& image, const QColor& background) {
    // Starting at distance 0 with a strict comparison means that an image of nothing but
    // background returns the background itself, which DrawnIn takes as no text.
    QColor ink = background;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (Distance(pixel, background) > Distance(ink, background))
                ink = pixel;
        }
    }
    return ink;
}

// Whether `image`'s text is drawn in `colour` rather than in `other`.
bool DrawnIn(const QImage& image, const QColor& background, const QColor& colour,
             const QColor& other) {
    const QColor ink = Ink(image, background);
    // An area without ink fails whatever the colours, so a text that was not painted cannot pass
    // as either one.
    return ink != background && Distance(ink, colour) < Distance(ink, other);
}

// A dark palette as a desktop's dark theme gives it: light text on a dark base.
QPalette DarkPalette() {
    QPalette dark(QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Base, QColor(0x22, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    // Has to follow the line above, because setColor without a group sets the colour for all
    // groups and would overwrite the disabled one.
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x7f, 0x7f, 0x7f));
    return dark;
}

TEST(OptionListWidgetTest, ADisabledOptionsTextTakesThePalettesDisabledColour) {
    struct Case {
        const char* name;
        QPalette palette;
    };
    const Case cases[] = {{"light", QApplication::palette()}, {"dark", DarkPalette()}};
    for (const Case& c : cases) {
        ListUnderTest t(kOneRow);
        ASSERT_TRUE(t.active);
        t.widget->setPalette(c.palette);
        // Keeps the focus mark out of the images, so that they differ by text colour alone.
        t.widget->clearFocus();
        const QColor text = c.palette.color(QPalette::Active, QPalette::Text);
        const QColor dimmed = c.palette.color(QPalette::Disabled, QPalette::Text);
        // With equal colours neither would be nearer to the ink, and DrawnIn would say false for
        // both.
        ASSERT_NE(text, dimmed) << c.name;
        const QImage enabled = t.Image(t.widget->TextArea(2));
        // The corner of the text area serves as background, which holds as long as no letter
        // reaches that pixel.
        const QColor background = enabled.pixelColor(0, 0);
        EXPECT_TRUE(DrawnIn(enabled, background, text, dimmed)) << c.name;

        t.SetEnabled(2, false);
        const QImage disabled = t.Image(t.widget->TextArea(2));
        EXPECT_TRUE(DrawnIn(disabled, background, dimmed, text)) << c.name;

        // The same image is compared twice: making the item current without focus must not change
        // a pixel, and giving the focus afterwards must.
        t.SetCurrentItem(0, 2);
        EXPECT_EQ(t.Image(t.widget->TextArea(2)), disabled)
            << c.name << ": the current item is not highlighted";
        t.widget->setFocus();
        EXPECT_NE(t.Image(t.widget->TextArea(2)), disabled)
            << c.name << ": the focused list marks its current item";
    }
}

TEST(OptionListWidgetTest, TheGlyphShowsTheCheckedOption) {
    ListUnderTest t(kOneRow);
    ASSERT_TRUE(t.active);
    // Glyph areas are all 18 by 18, so this one image of an unchecked glyph can be compared with
    // that of any other option.
    const QImage unchecked = t.Image(t.widget->CheckArea(2));
    EXPECT_EQ(t.Image(t.widget->CheckArea(3)), unchecked);
    t.Check(2);
    EXPECT_NE(t.Image(t.widget->CheckArea(2)), unchecked);
    // Option 0 was checked at the start, so this shows that its mark is removed when option 2
    // takes the check.
    EXPECT_EQ(t.Image(t.widget->CheckArea(0)), unchecked);
}

TEST(OptionListWidgetTest, TextWiderThanItsAreaStopsAtTheColumnsEdge) {
    constexpr std::array<std::string_view, 2> kWide{
        "очень длинный текст, которому одной колонки мало", "два"};
    constexpr std::array<std::string_view, 2> kNarrow{"один", "два"};
    ListUnderTest t(kOneRow, kWide);
    // Differs from the first list only in the text of option 0. Letters running over the column's
    // edge would therefore show as a difference within item 1.
    ListUnderTest reference(kOneRow, kNarrow);
    ASSERT_TRUE(t.active && reference.active);
    t.widget->clearFocus();
    reference.widget->clearFocus();
    EXPECT_EQ(t.Image(t.widget->ItemRect(1)), reference.Image(reference.widget->ItemRect(1)));

    // The wide text does reach the right edge of its own area.
    const QColor background = t.widget->palette().color(QPalette::Base);
    const QImage first = t.Image(t.widget->TextArea(0));
    // Without this part the test would also pass if the long text were not painted at all. One
    // pixel off the background within the last 8 columns is enough.
    bool inkAtEdge = false;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = first.width() - 8; x < first.width(); ++x) {
            inkAtEdge = inkAtEdge || first.pixelColor(x, y) != background;
        }
    }
    EXPECT_TRUE(inkAtEdge);
}

// Records the regions that the widget paints.
class PaintRecorder : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // Lets the event go on to the widget, which still paints as usual.
        return false;
    }
    QRegion painted;
};

TEST(OptionListWidgetTest, AChangeRepaintsOnlyTheItemsInvolved) {
    ListUnderTest t(kOneRow);
    ASSERT_TRUE(t.active);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.window));
    // The first full paint must be over before the filter is installed, or it would be recorded
    // and cover every item.
    QApplication::processEvents();
    PaintRecorder recorder;
    t.widget->installEventFilter(&recorder);

    // Involves two items, 2 that gains the mark and 0 that loses it; the next line adds item 3.
    t.Check(2);
    t.SetEnabled(3, false);
    // Repaints requested through update() wait for the event loop, so nothing may have been
    // recorded before this call.
    QApplication::processEvents();

    const QRegion involved =
        QRegion(t.widget->ItemRect(0)) + t.widget->ItemRect(2) + t.widget->ItemRect(3);
    // An empty region would satisfy both checks that follow without proving anything.
    EXPECT_FALSE(recorder.painted.isEmpty());
    EXPECT_TRUE((recorder.painted - involved).isEmpty());
    // QRegion::contains with a rectangle is true on any overlap, so not even a part of item 1 may
    // be painted.
    EXPECT_FALSE(recorder.painted.contains(t.widget->ItemRect(1)));
}

}  // namespace
}  // namespace vvgron
