/*
 * Drives a shown main window through the ShownWindow fixture and checks it from the outside:
 * widgets are found by object name, and mouse and keyboard input is sent as a user would give it.
 * The layout tests compare geometry with two tables of designed positions, then resize the window
 * and follow what moves, stretches or scrolls. The remaining tests follow focus, Tab order and the
 * path from a click on an option list through the model's rules to the selection, the composed
 * codes and the spare-parts memo. Expected codes come from ComposeCodes or a separate
 * Questionnaire, so the window is measured against the model rather than against literal code
 * strings.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>

#include "model/Codes.h"
#include "model/FormFields.h"
#include "tests/app/WindowFixture.h"

namespace vvgron {
namespace {

using testing_support::Area;
using testing_support::ShownWindow;

// Adds nothing to the fixture; it only gives these tests their suite name. GoogleTest builds a new
// fixture object for each test, so a resize or click in one test does not carry over to the next
// through the fixture.
class MainFormTest : public ShownWindow {};

// The window's own children stand inside its 8-pixel margin.
QRect InLayoutArea(int left, int top, int width, int height) {
    // Only the position shifts, the size stays: (0, 24, 968, 86) becomes (8, 32, 968, 86).
    return {left + 8, top + 8, width, height};
}

// One expected block: the object name to look up and where the widget must stand. The two belong
// together, because the geometry is relative to that widget's own parent.
struct Placed {
    const char* name;
    QRect geometry;  // within the parent, at the designed size
    bool fitsText =
        false;  // an auto-sized label: at least the designed width, wider for a wider font
};

// Entries made with InLayoutArea are children of the window; those in plain braces are relative to
// the panel that holds them and get no margin. The numbers close up with the window's size: Panel1
// ends at 8 + 819 + 62 = 889, which leaves the 8-pixel margin of a window 897 high.
const Placed kDesignedBlocks[] = {
    {"StaticText4", InLayoutArea(0, 0, 968, 24)},
    {"Panel7", InLayoutArea(0, 24, 968, 86)},
    {"Panel3", InLayoutArea(0, 110, 968, 35)},
    {"ScrollBox1", InLayoutArea(0, 113, 968, 677)},
    {"Label8", InLayoutArea(0, 797, 216, 13), true},
    {"Edit6", InLayoutArea(224, 794, 743, 21)},
    {"Panel1", InLayoutArea(0, 819, 968, 62)},
    {"Label4", {8, 12, 144, 13}, true},
    {"Edit3", {216, 8, 737, 21}},
    {"Label5", {8, 36, 195, 13}, true},
    {"Edit4", {216, 33, 737, 21}},
    {"Label6", {8, 62, 120, 13}, true},
    {"Edit5", {216, 58, 737, 21}},
    {"Label7", {0, 9, 81, 13}, true},
    {"SpinEdit1", {91, 6, 121, 22}},
    {"Label2", {224, 10, 189, 13}, true},
    {"Edit2", {424, 6, 201, 21}},
    {"Edit1", {680, 6, 209, 21}},
    {"Button1", {0, 35, 121, 25}},
    {"Button2", {893, 35, 75, 25}},
    {"Button3", {129, 35, 121, 25}},
    {"Label3", {4, 4, 393, 13}},
    {"Label9", {4, 4, 393, 26}},
    {"Label10", {4, 4, 393, 13}},
    {"Label11", {4, 4, 393, 13}},
    {"Label12", {4, 4, 393, 13}},
    {"Label1", {4, 4, 393, 13}},
};

// Goes through the table by name. A missing widget ends the test at once, since the checks after
// it dereference the pointer; a wrong position is only recorded, so one run reports all the
// misplaced blocks.
TEST_F(MainFormTest, BlocksAndFieldsStandWhereDesigned) {
    EXPECT_EQ(form.size(), QSize(984, 897));
    for (const Placed& block : kDesignedBlocks) {
        QWidget* widget = Child(block.name);
        ASSERT_NE(widget, nullptr) << block.name;
        // The width of an auto-sized label depends on the font that is installed, so only a lower
        // bound holds for it. Position and height are still compared exactly.
        if (block.fitsText) {
            EXPECT_EQ(widget->pos(), block.geometry.topLeft()) << block.name;
            EXPECT_EQ(widget->height(), block.geometry.height()) << block.name;
            EXPECT_GE(widget->width(), block.geometry.width()) << block.name;
        } else {
            EXPECT_EQ(widget->geometry(), block.geometry) << block.name;
        }
    }
}

// One parameter row as designed: its top and height within the scrolled widget, the object names
// of its two cells, and the size of its option list.
struct RowDesign {
    int top, height;
    const char* captionCell;
    const char* optionCell;
    QSize list;
};

// The index is the parameter number, so the order of the entries must match RowName and List. Each
// top is the sum of the heights before it: the row at 220 is 75 high, so the next stands at 295. A
// list can be much lower than its row, as in entry 14 with 18 pixels of 39.
const RowDesign kDesignedRows[kParameterCount] = {
    {0, 20, "Panel4", "Panel2", {563, 18}},     {20, 20, "Panel5", "Panel6", {563, 18}},
    {40, 20, "Panel8", "Panel9", {563, 18}},    {60, 20, "Panel10", "Panel11", {563, 18}},
    {80, 20, "Panel55", "Panel56", {563, 18}},  {100, 20, "Panel57", "Panel58", {563, 18}},
    {120, 20, "Panel14", "Panel15", {563, 18}}, {140, 20, "Panel24", "Panel25", {563, 18}},
    {160, 20, "Panel26", "Panel27", {563, 18}}, {180, 20, "Panel16", "Panel17", {563, 18}},
    {200, 20, "Panel18", "Panel19", {563, 18}}, {220, 75, "Panel34", "Panel35", {563, 72}},
    {295, 20, "Panel39", "Panel44", {563, 18}}, {315, 20, "Panel45", "Panel46", {563, 18}},
    {335, 39, "Panel47", "Panel48", {563, 18}}, {374, 20, "Panel32", "Panel33", {563, 18}},
    {394, 20, "Panel49", "Panel50", {563, 18}}, {414, 20, "Panel36", "Panel37", {563, 18}},
    {434, 75, "Panel38", "Panel12", {563, 72}}, {509, 39, "Panel40", "Panel42", {563, 36}},
    {548, 20, "Panel51", "Panel52", {563, 18}}, {568, 20, "Panel53", "Panel54", {563, 18}},
    {588, 39, "Panel41", "Panel43", {563, 36}}, {627, 48, "Panel20", "Panel21", {48, 44}},
};

// Checks the rows against the table and the table against itself, so a wrong number in either
// shows up.
TEST_F(MainFormTest, RowsStackInTheScrollBoxWithTheirCellsAndLists) {
    auto* scrollBox = Child<QScrollArea>("ScrollBox1");
    ASSERT_NE(scrollBox, nullptr);
    // Where the next row has to begin, if the rows follow each other without gap or overlap.
    int nextTop = 0;
    for (int i = 0; i < kParameterCount; ++i) {
        const RowDesign& design = kDesignedRows[i];
        const QString rowName = QString::fromStdString(RowName(i));
        auto* row = form.findChild<QWidget*>(rowName);
        ASSERT_NE(row, nullptr) << rowName.toStdString();
        EXPECT_EQ(row->parentWidget(), scrollBox->widget()) << i;
        EXPECT_EQ(row->geometry(), QRect(0, design.top, 968, design.height)) << i;
        // Tests the table rather than the window: a height changed without moving the later tops
        // fails here.
        EXPECT_EQ(design.top, nextTop) << i;
        nextTop = design.top + design.height;

        auto* captionCell = row->findChild<QWidget*>(QLatin1String(design.captionCell));
        auto* optionCell = row->findChild<QWidget*>(QLatin1String(design.optionCell));
        // Both cells are dereferenced below, so a missing one must stop the test instead of
        // crashing it.
        ASSERT_TRUE(captionCell && optionCell) << i;
        EXPECT_EQ(captionCell->geometry(), QRect(0, 0, 401, design.height)) << i;
        // The two cells share the row's width without a gap: 401 + 567 = 968.
        EXPECT_EQ(optionCell->geometry(), QRect(401, 0, 567, design.height)) << i;
        // The list stands at 1, 1 of the cell's area inside its one-pixel frame line.
        OptionListWidget& list = List(i);
        EXPECT_TRUE(optionCell->isAncestorOf(&list)) << i;
        // One pixel of frame line plus the offset of 1 within it gives 2 in the cell's own
        // coordinates. mapTo is used because it also works when the list is not a direct child of
        // the cell.
        EXPECT_EQ(list.mapTo(optionCell, QPoint(0, 0)), QPoint(2, 2)) << i;
        EXPECT_EQ(list.size(), design.list) << i;
        // The tag ties the list to its parameter, so lists that stand in the right places but show
        // each other's options would fail here.
        EXPECT_EQ(list.List().Tag(), i);
    }
    // The last row starts at 627 and is 48 high. The total of 675 stays below the designed 677 of
    // the scroll box, so no vertical bar is needed at that size.
    EXPECT_EQ(nextTop, 675);
    EXPECT_EQ(scrollBox->widget()->size(), QSize(968, 675));

    auto* memo = Child<QPlainTextEdit>("Memo1");
    ASSERT_NE(memo, nullptr);
    // The memo begins where the last row's list ends: the list stands at 2 and is 48 wide, so the
    // memo is at 50. It ends at 562, inside the cell's 567 pixels. The memo is still hidden here,
    // but its geometry is already set.
    EXPECT_EQ(memo->mapTo(Child("Panel21"), QPoint(0, 0)), QPoint(50, 2));
    EXPECT_EQ(memo->size(), QSize(512, 44));
}

TEST_F(MainFormTest, ControlsStartWithTheirInitialValues) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Вакуумные выключатели серии ВВ-ГРОН-10"));
    // The window carries the menu entry's icon, from the smallest size to the largest.
    const QList<QSize> iconSizes = form.windowIcon().availableSizes();
    EXPECT_TRUE(iconSizes.contains(QSize(16, 16)) && iconSizes.contains(QSize(256, 256)))
        << iconSizes.size();
    EXPECT_EQ(Child<QLabel>("StaticText4")->text(),
              QStringLiteral(" Данные организации, заполнившей опросный лист"));
    EXPECT_EQ(Child<QLabel>("StaticText4")->font().pixelSize(), 15);
    EXPECT_EQ(Child<QLabel>("Label8")->font().pixelSize(), 11);
    EXPECT_EQ(Child<QPushButton>("Button1")->text(), QStringLiteral("Сохранить в pdf"));
    EXPECT_EQ(Child<QPushButton>("Button2")->text(), QStringLiteral("Закрыть"));
    EXPECT_EQ(Child<QPushButton>("Button3")->text(), QStringLiteral("Открыть pdf"));
    for (const char* name : {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6"}) {
        EXPECT_TRUE(Child<QLineEdit>(name)->isVisible()) << name;
        EXPECT_FALSE(Child<QLineEdit>(name)->isReadOnly()) << name;
    }
    // The order code is kept in a hidden field, yet its text is filled and checked below like that
    // of a visible one.
    EXPECT_TRUE(Child<QLineEdit>("Edit1")->isHidden());
    // The codes of the default options are in place from the creation on.
    const ComposedCodes defaults = ComposeCodes(form.Model().Selection());
    EXPECT_EQ(Child<QLineEdit>("Edit1")->text().toStdString(), defaults.orderCode);
    EXPECT_EQ(Child<QLineEdit>("Edit2")->text().toStdString(), defaults.designation);

    auto* quantity = Child<QSpinBox>("SpinEdit1");
    EXPECT_EQ(quantity->value(), 1);
    // Values outside the range are pulled to the nearest bound instead of being refused: 0 becomes
    // 1, and 1000000 becomes 999999.
    quantity->setValue(0);
    EXPECT_EQ(quantity->value(), 1);
    quantity->setValue(1000000);
    EXPECT_EQ(quantity->value(), 999999);

    // The disabled picture must be a true grey version: it differs from the enabled one and has no
    // coloured pixel, while the enabled one has some. Comparing the images alone would also pass
    // for a picture that is merely paler.
    const QIcon icon = Child<QPushButton>("Button1")->icon();
    const QImage enabled = icon.pixmap(16, 16, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(16, 16, QIcon::Disabled).toImage();
    EXPECT_EQ(enabled.size(), QSize(16, 16));
    EXPECT_NE(enabled, disabled);
    EXPECT_TRUE(disabled.allGray());
    EXPECT_FALSE(enabled.allGray());
}

// Each one-line field holds as much as the answers reader takes for it, so that what a file
// brings is shown and saved again whole.
TEST_F(MainFormTest, EachLineFieldHoldsWhatItsAnswerMayBring) {
    // Pairs each line edit with the form field it shows. The limit is read from the field's row,
    // so a changed limit there must also reach the widget.
    const std::pair<const char*, FormField> fields[] = {
        {"Edit3", FormField::Organisation}, {"Edit4", FormField::Address},
        {"Edit5", FormField::Contact},      {"Edit6", FormField::Note},
        {"Edit2", FormField::Designation},  {"Edit1", FormField::OrderCode},
    };
    for (const auto& [name, field] : fields) {
        EXPECT_EQ(Child<QLineEdit>(name)->maxLength(),
                  static_cast<int>(FormFieldRowOf(field).maxLength))
            << name;
    }
}

// The substitutes for the designed Windows fonts must keep the designed widths; a wider face
// cuts the labels and captions off. The advance may exceed the ink by the last glyph's bearing.
TEST_F(MainFormTest, LabelsAndCaptionsShowTheirWholeText) {
    constexpr int kTrailingBearing = 2;
    // findChildren searches the whole tree and includes hidden labels, so captions that are
    // scrolled out of sight are measured too.
    for (const QLabel* label : form.findChildren<QLabel*>()) {
        // A wrapping label breaks its text over several lines, so the advance of the whole text on
        // one line says nothing about whether it fits.
        if (label->wordWrap())
            continue;
        // contentsRect already leaves out the frame; the label's margin still has to come off on
        // both sides.
        const int room = label->contentsRect().width() - 2 * label->margin();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), room + kTrailingBearing)
            << label->objectName().toStdString() << ": " << label->text().toStdString();
    }
}

// A window size to ask for and what must follow from it. The rectangles do not include the width
// of a scroll bar; verticalBar tells the test to add it.
struct ResizeCase {
    QSize client;
    QRect scrollBox, edit6, panel1, button2;
    bool verticalBar;
};

TEST_F(MainFormTest, ResizingStretchesDockedBlocksAndFollowsAnchors) {
    // All cases run on the same window, so the second also proves that it returns to the designed
    // layout after being enlarged. The numbers follow from the difference to 984 x 897. At 1200 x
    // 1000 there are 216 more in width and 103 more in height: the box grows from 677 to 780,
    // Edit6 moves from 794 to 897 and Button2 from 893 to 1109. At a height of 700 the box loses
    // 197 and has 480 left.
    const ResizeCase cases[] = {
        {{1200, 1000},
         InLayoutArea(0, 113, 968, 780),
         InLayoutArea(224, 897, 743, 21),
         InLayoutArea(0, 922, 1184, 62),
         {1109, 35, 75, 25},
         false},
        {{984, 897},
         InLayoutArea(0, 113, 968, 677),
         InLayoutArea(224, 794, 743, 21),
         InLayoutArea(0, 819, 968, 62),
         {893, 35, 75, 25},
         false},
        // Lower than designed: the lowest rows stay in reach through the scroll bar, and the
        // box and the window widen by the bar.
        {{984, 700},
         InLayoutArea(0, 113, 968, 480),
         InLayoutArea(224, 597, 743, 21),
         InLayoutArea(0, 622, 968, 62),
         {893, 35, 75, 25},
         true},
    };
    auto* scrollBox = Child<QScrollArea>("ScrollBox1");
    // The size hint is available while the bar is hidden, as it is at the designed size.
    const int bar = scrollBox->verticalScrollBar()->sizeHint().width();
    for (const ResizeCase& c : cases) {
        form.resize(c.client);
        QApplication::processEvents();  // the scroll box lays its bars out when asked
        const int widened = c.verticalBar ? bar : 0;
        // The window may end up larger than was asked for: with the bar shown it is wider by
        // exactly the bar, so the rows keep their full width.
        EXPECT_EQ(form.size(), c.client + QSize(widened, 0));
        // Taken from the window's actual width, less the 8-pixel margin on both sides, so it
        // already includes any widening by the bar.
        const int width = form.width() - 16;
        EXPECT_EQ(Child("StaticText4")->geometry(), InLayoutArea(0, 0, width, 24)) << width;
        EXPECT_EQ(Child("Panel7")->geometry(), InLayoutArea(0, 24, width, 86)) << width;
        EXPECT_EQ(Child("Panel3")->geometry(), InLayoutArea(0, 110, width, 35)) << width;
        // Only the right edge moves with the bar. In the large window the box keeps its width of
        // 968 although the docked blocks stretch to 1184.
        EXPECT_EQ(scrollBox->geometry(), c.scrollBox.adjusted(0, 0, widened, 0))
            << c.client.height();
        // Label8 keeps its designed offset from Edit6, (0, 797) against (224, 794), so it must
        // move down and up with it. Its size is left out because it depends on the font.
        EXPECT_EQ(Child("Label8")->geometry().topLeft(), c.edit6.topLeft() + QPoint(-224, 3));
        EXPECT_EQ(Child("Edit6")->geometry(), c.edit6);
        EXPECT_EQ(Child("Panel1")->geometry(), c.panel1.adjusted(0, 0, widened, 0));
        EXPECT_EQ(Child("Button2")->geometry(), c.button2.translated(widened, 0));
        // This button and Edit3 are held at the left of their panels, so neither the window's
        // width nor the bar may move or stretch them.
        EXPECT_EQ(Child("Button1")->geometry(), QRect(0, 35, 121, 25));
        EXPECT_EQ(Child("Edit3")->geometry(), QRect(216, 8, 737, 21));
        EXPECT_EQ(Child("Panel101")->width(), 968);
        EXPECT_EQ(scrollBox->verticalScrollBar()->isVisible(), c.verticalBar) << c.client.height();
    }
}

// The bar of a low window used to cover the option cells' right frames and half of the
// memo's own bar.
TEST_F(MainFormTest, TheScrollBarOfALowWindowStandsBesideTheRows) {
    form.resize(984, 700);
    QApplication::processEvents();
    auto* scrollBox = Child<QScrollArea>("ScrollBox1");
    QScrollBar* bar = scrollBox->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(scrollBox->viewport()->width(), 968) << "the rows are seen to their right edge";
    // The bar and the viewport have different parents, so both are mapped to the window before
    // their rectangles can be compared.
    const QRect barInWindow(bar->mapTo(&form, QPoint(0, 0)), bar->size());
    const QRect rowsInWindow(scrollBox->viewport()->mapTo(&form, QPoint(0, 0)),
                             scrollBox->viewport()->size());
    EXPECT_FALSE(barInWindow.intersects(rowsInWindow));
    EXPECT_TRUE(form.rect().contains(barInWindow)) << "the bar is not cut off by the window";
}

// The rules give the memo the focus after a click on any list, also when the rows are
// scrolled so that the memo is out of sight; typing must not go where the user cannot see.
TEST_F(MainFormTest, WhatTakesTheFocusAmongTheRowsIsScrolledIntoView) {
    form.resize(984, 700);
    QApplication::processEvents();
    // Shows the memo, which is hidden until spare parts are chosen.
    Click(SparePartsKit, 1);
    auto* scrollBox = Child<QScrollArea>("ScrollBox1");
    // Scrolls to the top, so that the memo in the lowest row is out of sight before the next click
    // hands it the focus.
    scrollBox->verticalScrollBar()->setValue(0);
    Click(PhaseBarriers, 1);
    ASSERT_EQ(FocusName(), QStringLiteral("Memo1"));
    QWidget* memo = Child("Memo1");
    // The memo's rectangle in viewport coordinates; it must lie wholly inside the viewport, so a
    // partly visible memo fails as well.
    const QRect shown(memo->mapTo(scrollBox->viewport(), QPoint(0, 0)), memo->size());
    EXPECT_TRUE(scrollBox->viewport()->rect().contains(shown));
}

TEST_F(MainFormTest, TabReachesTheLowestRowOfALowWindow) {
    form.resize(984, 700);
    // This list comes directly before the spare-parts list in the Tab order, so a single Tab has
    // to land in the lowest row.
    List(SecondaryDiagram).setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(FocusName(), QStringLiteral("JvxCheckListBox24"));
    auto* viewport = Child<QScrollArea>("ScrollBox1")->viewport();
    const QRect shown(List(SparePartsKit).mapTo(viewport, QPoint(0, 0)),
                      List(SparePartsKit).size());
    EXPECT_TRUE(viewport->rect().contains(shown));
}

// The expected focus names for one full round. It begins and ends with Button2, so the last step
// also checks that Tab wraps round. That makes 34 names without the memo and 35 with it.
QStringList TabOrder(bool withMemo) {
    QStringList names{"Button2",   "Button1", "Button3", "Edit2",
                      "SpinEdit1", "Edit3",   "Edit4",   "Edit5"};
    // Parameter numbers in Tab order, which is not the order of the rows: 4 and 5 come after 21,
    // and 8 comes last. Each of the 24 numbers appears once, so a new parameter needs a place here
    // too.
    for (int parameter :
         {0, 1, 2, 3, 6, 9, 10, 7, 11, 12, 13, 14, 16, 20, 21, 4, 5, 17, 18, 19, 15, 22, 23, 8}) {
        names << QString::fromStdString(ListName(parameter));
        // The memo takes its turn directly after its own list, and only while it is shown, since
        // Tab skips hidden widgets.
        if (parameter == SparePartsKit && withMemo)
            names << QStringLiteral("Memo1");
    }
    names << QStringLiteral("Edit6") << QStringLiteral("Button2");
    return names;
}

TEST_F(MainFormTest, TabVisitsTheControlsInTheDesignedOrder) {
    // The order of the passes matters: the second one shows the memo, and nothing hides it again.
    for (bool withMemo : {false, true}) {
        if (withMemo)
            Click(SparePartsKit, 1);
        Child("Button2")->setFocus();
        const QStringList expected = TabOrder(withMemo);
        QStringList visited{FocusName()};
        // Starts at 1 because the first name is the focus before any key is pressed.
        for (int i = 1; i < expected.size(); ++i) {
            // The key goes to whichever widget has the focus at that moment, so each step
            // continues from where the previous one led.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << FocusName();
        }
        // Comparing the whole lists shows the complete path on failure, not just the first wrong
        // stop.
        EXPECT_EQ(visited, expected) << "memo shown: " << withMemo;
    }
}

TEST_F(MainFormTest, TheCloseButtonHasTheFocusAtStartAndClosesWithSpaceOrEnter) {
    EXPECT_EQ(FocusName(), QStringLiteral("Button2"));
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        // The key of the previous round has closed the window, so it must be shown again before
        // the button can take the next one.
        form.show();
        Child("Button2")->setFocus();
        QTest::keyClick(Child("Button2"), key);
        EXPECT_FALSE(form.isVisible()) << key;
    }
}

// The typical road: "2000 А" for the rated current moves the phase distance to "275 mm" and
// forces the terminal distance to "310/252", and the designation follows.
enum class Gesture { GlyphClick, TextClick, DoubleClick, ArrowKeys };

// These names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores. The return after the switch covers a value outside the enumeration.
std::string_view GestureName(Gesture gesture) {
    switch (gesture) {
        case Gesture::GlyphClick:
            return "GlyphClick";
        case Gesture::TextClick:
            return "TextClick";
        case Gesture::DoubleClick:
            return "DoubleClick";
        case Gesture::ArrowKeys:
            return "ArrowKeys";
    }
    return "Gesture";
}

// The gesture by name in test names and failure messages.
void PrintTo(Gesture gesture, std::ostream* out) {
    *out << GestureName(gesture);
}

class TypicalRoad : public ShownWindow, public ::testing::WithParamInterface<Gesture> {
protected:
    // Reaches the same option, index 3, by different kinds of input. The test body can then expect
    // the same result whichever gesture it is given.
    void Choose2000A(Gesture gesture) {
        OptionListWidget& list = List(RatedCurrent);
        switch (gesture) {
            case Gesture::GlyphClick:
                Click(RatedCurrent, 3, Area::Check);
                break;
            case Gesture::TextClick:
                Click(RatedCurrent, 3, Area::Text);
                break;
            case Gesture::DoubleClick:
                testing_support::DoubleClick(&list, list.CheckArea(3).center());
                break;
            case Gesture::ArrowKeys:
                // The focus makes the checked "630 А" current; then "1250 А", "1600 А", "2000 А".
                list.setFocus();
                // The options are in one line of steps: three presses lead from index 0 to index
                // 3, and each press checks the item it reaches.
                for (int i = 0; i < 3; ++i) QTest::keyClick(&list, Qt::Key_Right);
                break;
        }
    }
};

TEST_P(TypicalRoad, ChoosingTheRatedCurrentMovesTheDistancesAndTheDesignation) {
    // A model without a window gets the same click. Its selection and codes are what the window
    // must arrive at.
    Questionnaire expected;
    expected.Click(RatedCurrent, 3);

    Choose2000A(GetParam());

    const SelectionState& selection = form.Model().Selection();
    EXPECT_EQ(selection, expected.Selection());
    // Literal indices besides the comparison above: if the rules themselves changed, both models
    // would still agree, but these lines would fail.
    EXPECT_EQ(selection[RatedCurrent], 3);
    EXPECT_EQ(selection[PhaseDistance], 2);
    EXPECT_EQ(selection[TerminalDistance], 1);
    EXPECT_EQ(Child<QLineEdit>("Edit2")->text().toStdString(), expected.Fields().designation);
    EXPECT_EQ(Child<QLineEdit>("Edit1")->text().toStdString(), expected.Fields().orderCode);
    const OptionList& phase = List(PhaseDistance).List();
    // With 2000 А only the third phase distance can still be chosen, so the rules must disable the
    // first two in the list as well as move the selection.
    EXPECT_FALSE(phase.OptionEnabled(0));
    EXPECT_FALSE(phase.OptionEnabled(1));
    EXPECT_TRUE(phase.OptionEnabled(2));
}

// The rules moved the interphase distance away from the list's current item; Space then checks
// that item, and the terminal distance must follow as after a click.
TEST_F(MainFormTest, SpaceOnTheCurrentItemKeepsTheDistancesConsistent) {
    Click(PhaseDistance, 0);  // "150 mm" becomes the current item
    Click(RatedCurrent, 3);   // "2000 А" forces "275 mm" and "310/252"
    Click(RatedCurrent, 0);   // "630 А" makes "150 mm" available again; "275 mm" stays
    // The state this test depends on: index 2 is checked while index 0 is the current item. If the
    // two were the same, Space would have nothing to change.
    ASSERT_EQ(form.Model().Selection()[PhaseDistance], 2);
    ASSERT_EQ(List(PhaseDistance).List().ItemIndex(), 0);

    OptionListWidget& phase = List(PhaseDistance);
    phase.setFocus();
    QTest::keyClick(&phase, Qt::Key_Space);

    const SelectionState& selection = form.Model().Selection();
    EXPECT_EQ(selection[PhaseDistance], 0);
    EXPECT_EQ(selection[TerminalDistance], 0);  // "275/237", the only one allowed with 150 mm
    EXPECT_FALSE(List(TerminalDistance).List().OptionEnabled(1));
    EXPECT_EQ(Child<QLineEdit>("Edit1")->text().toStdString(), ComposeCodes(selection).orderCode);
}

// Runs the test once for each gesture. The lambda puts the gesture's name instead of a number at
// the end of the test name, as in GlyphClick.
INSTANTIATE_TEST_SUITE_P(ByMouseAndKeyboard, TypicalRoad,
                         ::testing::Values(Gesture::GlyphClick, Gesture::TextClick,
                                           Gesture::DoubleClick, Gesture::ArrowKeys),
                         [](const auto& info) { return std::string(GestureName(info.param)); });

// QTextCursor marks a break between paragraphs with U+2029 instead of a newline, so the result
// compares directly only with text of one line, such as the prompt.
QString SelectedText(QPlainTextEdit& memo) {
    return memo.textCursor().selectedText();
}

TEST_F(MainFormTest, TheMemoShowsWithSpareParts) {
    auto& memo = *Child<QPlainTextEdit>("Memo1");
    const QString prompt = QStringLiteral("Укажите ЗИП здесь");
    // isHidden tells that the memo itself is hidden, whereas isVisible would also be false because
    // of a hidden parent. The prompt is already in place before the memo is first shown.
    EXPECT_TRUE(memo.isHidden());
    EXPECT_EQ(memo.toPlainText(), prompt);

    Click(SparePartsKit, 1);
    EXPECT_TRUE(memo.isVisible());
    EXPECT_EQ(FocusName(), QStringLiteral("Memo1"));
    EXPECT_EQ(SelectedText(memo), prompt);

    // Any click on any list brings the focus back while the prompt is untouched.
    Click(PhaseBarriers, 1);
    EXPECT_EQ(FocusName(), QStringLiteral("Memo1"));
    EXPECT_EQ(SelectedText(memo), prompt);

    // The prompt is still selected, so the first typed character replaces it and only the typed
    // word is left.
    Type(&memo, QStringLiteral("Ключи"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Ключи"));

    // Choosing index 0 hides the memo but does not clear it, as the next click shows.
    Click(SparePartsKit, 0);
    EXPECT_TRUE(memo.isHidden());

    // Shown again with the typed text; the focus stays on the list.
    Click(SparePartsKit, 1);
    EXPECT_TRUE(memo.isVisible());
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Ключи"));
    EXPECT_EQ(FocusName(), QStringLiteral("JvxCheckListBox24"));
}

// Covers both directions: the memo works with a single newline, while the form's fields hold CR
// LF.
TEST_F(MainFormTest, TheMemoKeepsLineBreaksAsCrLf) {
    auto& memo = *Child<QPlainTextEdit>("Memo1");
    Click(SparePartsKit, 1);
    Type(&memo, QStringLiteral("первая"));
    QTest::keyClick(&memo, Qt::Key_Return);
    Type(&memo, QStringLiteral("вторая"));
    EXPECT_EQ(form.Fields().spareParts, "первая\r\nвторая");

    // Text set through the model must appear in the memo and come back unchanged, including the
    // break at its end, which leaves an empty last line.
    form.Model().SetText(FormField::SpareParts, "a\r\nb\r\n");
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("a\nb\n"));
    EXPECT_EQ(form.Fields().spareParts, "a\r\nb\r\n");
}

TEST_F(MainFormTest, ATypedDesignationLastsUntilTheNextChange) {
    auto& designation = *Child<QLineEdit>("Edit2");
    designation.setFocus();
    // With everything selected, typing replaces the composed designation instead of adding to it.
    designation.selectAll();
    Type(&designation, QStringLiteral("МОЙ ВЫКЛЮЧАТЕЛЬ"));
    ASSERT_EQ(designation.text(), QStringLiteral("МОЙ ВЫКЛЮЧАТЕЛЬ"));

    struct KeepingClick {
        const char* what;
        int parameter, item;
    };
    // Clicks that leave the selection as it was: the option is already checked, is disabled, or is
    // the only one. None of them may compose the designation anew, or the user's text would be
    // lost.
    for (const KeepingClick& click : {KeepingClick{"the checked option", PhaseBarriers, 0},
                                      KeepingClick{"a disabled option", TerminalDistance, 1},
                                      KeepingClick{"a single option", RatedVoltage, 0}}) {
        Click(click.parameter, click.item);
        EXPECT_EQ(designation.text(), QStringLiteral("МОЙ ВЫКЛЮЧАТЕЛЬ")) << click.what;
    }

    // The first click here that really changes the selection, from 0 to 1, so the composed
    // designation replaces the typed one.
    Click(PhaseBarriers, 1);
    EXPECT_EQ(designation.text().toStdString(), ComposeCodes(form.Model().Selection()).designation);
}

}  // namespace
}  // namespace vvgron
