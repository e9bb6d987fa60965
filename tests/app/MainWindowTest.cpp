#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include <QAbstractSpinBox>
#include <QFrame>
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
#include "tests/support/TestSupport.h"

namespace vvgron {
namespace {

using testing_support::Area;
using testing_support::ShownWindow;

class MainWindowTest : public ShownWindow {};

// The window's own children stand inside its margin.
QRect LayoutArea(const QWidget& window) {
    return window.rect().adjusted(kMainWindowMargin, kMainWindowMargin, -kMainWindowMargin,
                                  -kMainWindowMargin);
}

// The named children of `parent` that are shown.
std::vector<QWidget*> VisibleBlocks(QWidget& parent) {
    std::vector<QWidget*> blocks;
    for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !child->objectName().isEmpty() &&
            !child->objectName().startsWith(QLatin1String("qt_")))
            blocks.push_back(child);
    }
    return blocks;
}

// The visible blocks of `parent` lie within `area` and no two overlap, but for the pair that
// `covered` and `covering` name.
void ExpectApartWithin(QWidget& parent, QRect area, const QString& covered = {},
                       const QString& covering = {}) {
    const std::vector<QWidget*> blocks = VisibleBlocks(parent);
    const std::string where = parent.objectName().toStdString();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const QString name = blocks[i]->objectName();
        EXPECT_TRUE(area.contains(blocks[i]->geometry())) << where << ": " << name.toStdString();
        for (std::size_t j = i + 1; j < blocks.size(); ++j) {
            const QString other = blocks[j]->objectName();
            if ((name == covered && other == covering) || (name == covering && other == covered))
                continue;
            EXPECT_FALSE(blocks[i]->geometry().intersects(blocks[j]->geometry()))
                << where << ": " << name.toStdString() << " and " << other.toStdString();
        }
    }
}

// Whatever the size, the blocks stack down the window without covering each other: the
// docked ones span its width, the rows take what it gains or loses in height, and the close
// button keeps to the right edge.
TEST_F(MainWindowTest, AtEverySizeTheBlocksStackWithoutCoveringEachOther) {
    ASSERT_EQ(mainWindow.size(), QSize(kMainWindowWidth, kMainWindowHeight)) << "as it opens";
    auto* rowsArea = Child<QScrollArea>("rowsScrollArea");
    QWidget* bottomPanel = Child("bottomPanel");
    const int rowsToBottomPanel = bottomPanel->y() - rowsArea->geometry().bottom();
    struct SizeCase {
        const char* what;
        QSize client;
        bool rowsScroll;
    };
    const SizeCase cases[] = {
        {"larger", {1200, 1000}, false},
        {"lower", {984, 700}, true},
        {"as designed", {kMainWindowWidth, kMainWindowHeight}, false},
    };
    for (const SizeCase& c : cases) {
        mainWindow.resize(c.client);
        QApplication::processEvents();  // the scroll area lays its bars out when asked
        const QRect area = LayoutArea(mainWindow);
        // The backdrop lies under the rows, which cover all of it but a strip at its top.
        ExpectApartWithin(mainWindow, area, QStringLiteral("rowsBackdrop"),
                          QStringLiteral("rowsScrollArea"));
        for (const char* docked : {"heading", "organisationPanel", "bottomPanel"}) {
            EXPECT_EQ(Child(docked)->x(), area.x()) << c.what << ": " << docked;
            EXPECT_EQ(Child(docked)->width(), area.width()) << c.what << ": " << docked;
        }
        EXPECT_EQ(Child("heading")->y(), area.y()) << c.what;
        EXPECT_EQ(bottomPanel->geometry().bottom(), area.bottom()) << c.what;
        EXPECT_EQ(bottomPanel->y() - rowsArea->geometry().bottom(), rowsToBottomPanel) << c.what;
        EXPECT_EQ(rowsArea->verticalScrollBar()->isVisible(), c.rowsScroll) << c.what;

        ExpectApartWithin(*Child("organisationPanel"), Child("organisationPanel")->rect());
        ExpectApartWithin(*bottomPanel, bottomPanel->rect());
        EXPECT_EQ(Child("closeButton")->geometry().right(), bottomPanel->rect().right()) << c.what;
        EXPECT_EQ(Child("saveButton")->x(), 0) << c.what;
    }
    // Back at the designed size nothing covers a list: a click on it reaches it.
    for (int i = 0; i < kParameterCount; ++i) {
        OptionListWidget& list = List(i);
        EXPECT_EQ(mainWindow.childAt(list.mapTo(&mainWindow, list.rect().center())), &list) << i;
    }
}

// What is seen of `widget`, clipped by its parents, in the coordinates of its ancestor `cell`.
QRect ShownPart(const QWidget& widget, const QWidget& cell) {
    return widget.visibleRegion().boundingRect().translated(widget.mapTo(&cell, QPoint(0, 0)));
}

// The rows form one table: each spans the rows' width below the one above it with its caption
// cell and option cell side by side, and its list, showing its parameter, inside the option
// cell's frame line. The spare-parts memo stands beside the last row's list.
TEST_F(MainWindowTest, TheParameterRowsFormOneTableOfCaptionsAndLists) {
    QWidget* rows = Child<QScrollArea>("rowsScrollArea")->widget();
    int nextTop = 0;
    for (int i = 0; i < kParameterCount; ++i) {
        const auto part = [rows, i](RowPart which) {
            return rows->findChild<QFrame*>(QString::fromStdString(RowPartName(which, i)));
        };
        auto* row = rows->findChild<QWidget*>(QString::fromStdString(RowName(i)));
        QFrame* captionCell = part(RowPart::CaptionCell);
        QFrame* optionCell = part(RowPart::OptionCell);
        ASSERT_TRUE(row && captionCell && optionCell) << i;
        EXPECT_EQ(row->parentWidget(), rows) << i;
        EXPECT_EQ(row->geometry(), QRect(0, nextTop, rows->width(), row->height())) << i;
        nextTop = row->geometry().bottom() + 1;

        EXPECT_EQ(captionCell->parentWidget(), row) << i;
        EXPECT_EQ(optionCell->parentWidget(), row) << i;
        EXPECT_EQ(captionCell->geometry().united(optionCell->geometry()), row->rect()) << i;
        EXPECT_FALSE(captionCell->geometry().intersects(optionCell->geometry())) << i;
        EXPECT_LT(captionCell->x(), optionCell->x()) << i;
        if (auto* label = rows->findChild<QLabel*>(
                QString::fromStdString(RowPartName(RowPart::CaptionLabel, i)))) {
            EXPECT_EQ(label->parentWidget(), captionCell) << i;
            EXPECT_TRUE(captionCell->contentsRect().contains(label->geometry())) << i;
        }

        OptionListWidget& list = List(i);
        EXPECT_EQ(list.List().Tag(), i);
        EXPECT_TRUE(optionCell->contentsRect().contains(ShownPart(list, *optionCell))) << i;
    }
    EXPECT_EQ(nextTop, rows->height());

    Click(SparePartsKit, 1);
    auto* memo = Child<QPlainTextEdit>("sparePartsMemo");
    ASSERT_TRUE(memo->isVisible());
    auto* lastCell = rows->findChild<QFrame*>(
        QString::fromStdString(RowPartName(RowPart::OptionCell, SparePartsKit)));
    EXPECT_TRUE(lastCell->contentsRect().contains(ShownPart(*memo, *lastCell)));
    EXPECT_EQ(memo->parentWidget(), List(SparePartsKit).parentWidget());
    EXPECT_FALSE(memo->geometry().intersects(List(SparePartsKit).geometry()));
}

// A field is named by the label before it on its line: the label is its buddy, so that a
// screen reader names the field by it.
TEST_F(MainWindowTest, EveryFieldHasTheLabelBeforeItAsItsBuddy) {
    std::vector<QWidget*> fields;
    for (QLineEdit* edit : mainWindow.findChildren<QLineEdit*>()) {
        if (edit->isVisible() && qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) == nullptr)
            fields.push_back(edit);
    }
    for (QSpinBox* spin : mainWindow.findChildren<QSpinBox*>()) fields.push_back(spin);
    ASSERT_EQ(fields.size(), 6u) << "organisation, address, contact, note, designation, quantity";
    const QList<QLabel*> labels = mainWindow.findChildren<QLabel*>();
    for (QWidget* field : fields) {
        const std::string name = field->objectName().toStdString();
        std::vector<QLabel*> naming;
        std::copy_if(labels.begin(), labels.end(), std::back_inserter(naming),
                     [field](QLabel* label) { return label->buddy() == field; });
        ASSERT_EQ(naming.size(), 1u) << name;
        const QLabel& label = *naming.front();
        EXPECT_EQ(label.parentWidget(), field->parentWidget()) << name;
        EXPECT_LT(label.geometry().right(), field->x()) << name;
        EXPECT_TRUE(label.y() < field->geometry().bottom() &&
                    field->y() < label.geometry().bottom())
            << name << ": the label stands on the field's line";
    }
}

TEST_F(MainWindowTest, ControlsStartWithTheirInitialValues) {
    EXPECT_EQ(mainWindow.windowTitle(),
              QStringLiteral("Вакуумные выключатели серии ВВ-ГРОН-10[*]"));
    // The window carries the menu entry's icon, from the smallest size to the largest.
    const QList<QSize> iconSizes = mainWindow.windowIcon().availableSizes();
    EXPECT_TRUE(iconSizes.contains(QSize(16, 16)) && iconSizes.contains(QSize(256, 256)))
        << iconSizes.size();
    EXPECT_EQ(Child<QLabel>("heading")->text(),
              QStringLiteral(" Данные организации, заполнившей опросный лист"));
    EXPECT_EQ(Child<QLabel>("heading")->font().pixelSize(), 15);
    EXPECT_EQ(Child<QLabel>("noteLabel")->font().pixelSize(), 11);
    EXPECT_EQ(Child<QPushButton>("saveButton")->text(), QStringLiteral("&Сохранить в pdf"));
    EXPECT_EQ(Child<QPushButton>("closeButton")->text(), QStringLiteral("&Закрыть"));
    EXPECT_EQ(Child<QPushButton>("openButton")->text(), QStringLiteral("&Открыть pdf"));
    for (const char* name :
         {"designationField", "organisationField", "addressField", "contactField", "noteField"}) {
        EXPECT_TRUE(Child<QLineEdit>(name)->isVisible()) << name;
        EXPECT_FALSE(Child<QLineEdit>(name)->isReadOnly()) << name;
    }
    EXPECT_TRUE(Child<QLineEdit>("orderCodeField")->isHidden());
    // The codes of the default options are in place from the creation on.
    const ComposedCodes defaults = ComposeCodes(mainWindow.Model().Selection());
    EXPECT_EQ(Child<QLineEdit>("orderCodeField")->text().toStdString(), defaults.orderCode);
    EXPECT_EQ(Child<QLineEdit>("designationField")->text().toStdString(), defaults.designation);

    auto* quantity = Child<QSpinBox>("quantityField");
    EXPECT_EQ(quantity->value(), 1);
    quantity->setValue(0);
    EXPECT_EQ(quantity->value(), 1);
    quantity->setValue(1000000);
    EXPECT_EQ(quantity->value(), 999999);

    const QIcon icon = Child<QPushButton>("saveButton")->icon();
    const QImage enabled = icon.pixmap(16, 16, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(16, 16, QIcon::Disabled).toImage();
    EXPECT_EQ(enabled.size(), QSize(16, 16));
    EXPECT_NE(enabled, disabled);
    EXPECT_TRUE(disabled.allGray());
    EXPECT_FALSE(enabled.allGray());
}

// Each one-line field holds as much as the answers reader takes for it, so that what a file
// brings is shown and saved again whole.
TEST_F(MainWindowTest, EachLineFieldHoldsWhatItsAnswerMayBring) {
    const std::pair<const char*, FormField> fields[] = {
        {"organisationField", FormField::Organisation}, {"addressField", FormField::Address},
        {"contactField", FormField::Contact},           {"noteField", FormField::Note},
        {"designationField", FormField::Designation},   {"orderCodeField", FormField::OrderCode},
    };
    for (const auto& [name, field] : fields) {
        EXPECT_EQ(Child<QLineEdit>(name)->maxLength(),
                  static_cast<int>(FormFieldRowOf(field).maxLength))
            << name;
    }
}

// The WCAG contrast ratio of two colours.
double Contrast(QColor a, QColor b) {
    const auto luminance = [](QColor c) {
        const auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// In a light and a dark palette every label is drawn in the palette's colours: its text, as
// rendered, stands out from what lies behind it as readable text does (4.5:1).
TEST_F(MainWindowTest, EveryLabelReadsInALightAndADarkPalette) {
    QPalette dark;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, QColor(0x22, 0x20, 0x20));
        dark.setColor(group, QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        dark.setColor(group, QPalette::Base, QColor(0x12, 0x12, 0x12));
        dark.setColor(group, QPalette::Text, QColor(0xee, 0xee, 0xee));
        dark.setColor(group, QPalette::Button, QColor(0x33, 0x33, 0x33));
        dark.setColor(group, QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    }
    const QPalette light = QApplication::palette();
    for (const auto& [what, palette] : {std::pair{"light", light}, std::pair{"dark", dark}}) {
        QApplication::setPalette(palette);
        QApplication::processEvents();
        for (QLabel* label : mainWindow.findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().trimmed().isEmpty())
                continue;
            // Inside the frame line, whose colours are no text; the corner is background.
            const QRect inside = label->contentsRect();
            const QImage image = label->grab().toImage();
            const QColor behind = image.pixelColor(inside.topRight());
            double strongest = 1;
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                for (int x = inside.left(); x <= inside.right(); ++x)
                    strongest = std::max(strongest, Contrast(image.pixelColor(x, y), behind));
            }
            EXPECT_GE(strongest, 4.5) << what << ": " << label->objectName().toStdString();
        }
    }
    QApplication::setPalette(light);
}

// The substitutes for the designed Windows fonts must keep the designed widths; a wider face
// cuts the labels and captions off. The advance may exceed the ink by the last glyph's bearing.
TEST_F(MainWindowTest, LabelsAndCaptionsShowTheirWholeText) {
    constexpr int kTrailingBearing = 2;
    for (const QLabel* label : mainWindow.findChildren<QLabel*>()) {
        if (label->wordWrap())
            continue;
        const int room = label->contentsRect().width() - 2 * label->margin();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), room + kTrailingBearing)
            << label->objectName().toStdString() << ": " << label->text().toStdString();
    }
}

// The bar of a low window used to cover the option cells' right frames and half of the
// memo's own bar.
TEST_F(MainWindowTest, TheScrollBarOfALowWindowStandsBesideTheRows) {
    mainWindow.resize(984, 700);
    QApplication::processEvents();
    auto* scrollBox = Child<QScrollArea>("rowsScrollArea");
    QScrollBar* bar = scrollBox->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(scrollBox->viewport()->width(), scrollBox->widget()->width())
        << "the rows are seen to their right edge";
    const QRect barInWindow(bar->mapTo(&mainWindow, QPoint(0, 0)), bar->size());
    const QRect rowsInWindow(scrollBox->viewport()->mapTo(&mainWindow, QPoint(0, 0)),
                             scrollBox->viewport()->size());
    EXPECT_FALSE(barInWindow.intersects(rowsInWindow));
    EXPECT_TRUE(mainWindow.rect().contains(barInWindow)) << "the bar is not cut off by the window";
}

// The rules give the memo the focus after a click on any list, also when the rows are
// scrolled so that the memo is out of sight; typing must not go where the user cannot see.
TEST_F(MainWindowTest, WhatTakesTheFocusAmongTheRowsIsScrolledIntoView) {
    mainWindow.resize(984, 700);
    QApplication::processEvents();
    Click(SparePartsKit, 1);
    auto* scrollBox = Child<QScrollArea>("rowsScrollArea");
    scrollBox->verticalScrollBar()->setValue(0);
    Click(PhaseBarriers, 1);
    ASSERT_EQ(FocusName(), QStringLiteral("sparePartsMemo"));
    QWidget* memo = Child("sparePartsMemo");
    const QRect shown(memo->mapTo(scrollBox->viewport(), QPoint(0, 0)), memo->size());
    EXPECT_TRUE(scrollBox->viewport()->rect().contains(shown));
}

TEST_F(MainWindowTest, TabReachesTheLowestRowOfALowWindow) {
    mainWindow.resize(984, 700);
    List(SecondaryDiagram).setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(FocusName(), QStringLiteral("optionList_SparePartsKit"));
    auto* viewport = Child<QScrollArea>("rowsScrollArea")->viewport();
    const QRect shown(List(SparePartsKit).mapTo(viewport, QPoint(0, 0)),
                      List(SparePartsKit).size());
    EXPECT_TRUE(viewport->rect().contains(shown));
}

// The order of the screen: the organisation's fields, the rows from the top down, the note,
// the quantity, the designation and the buttons from left to right; then round again.
QStringList TabOrder(bool withMemo) {
    QStringList names{"organisationField", "addressField", "contactField"};
    for (int parameter = 0; parameter < kParameterCount; ++parameter) {
        names << QString::fromStdString(ListName(parameter));
        if (parameter == SparePartsKit && withMemo)
            names << QStringLiteral("sparePartsMemo");
    }
    names << "noteField"
          << "quantityField"
          << "designationField"
          << "saveButton"
          << "openButton"
          << "fillFromCodeButton"
          << "closeButton"
          << "organisationField";
    return names;
}

// In a window lower than designed the rows only ever scroll down while Tab goes through them.
TEST_F(MainWindowTest, TabVisitsTheControlsInTheOrderOfTheScreen) {
    mainWindow.resize(984, 600);
    QApplication::processEvents();
    auto* rowsArea = Child<QScrollArea>("rowsScrollArea");
    for (bool withMemo : {false, true}) {
        if (withMemo)
            Click(SparePartsKit, 1);
        Child("organisationField")->setFocus();
        rowsArea->verticalScrollBar()->setValue(0);
        const QStringList expected = TabOrder(withMemo);
        QStringList visited{FocusName()};
        std::vector<int> scrollInRows;
        for (int i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << FocusName();
            if (rowsArea->widget()->isAncestorOf(QApplication::focusWidget()))
                scrollInRows.push_back(rowsArea->verticalScrollBar()->value());
        }
        EXPECT_EQ(visited, expected) << "memo shown: " << withMemo;
        EXPECT_TRUE(std::ranges::is_sorted(scrollInRows)) << "memo shown: " << withMemo;
        EXPECT_GT(scrollInRows.back(), 0) << "memo shown: " << withMemo;
    }
}

// The window starts in the first field, also with a file opened at the start (whose spare
// parts give the memo the focus), and Enter in any field leaves it open: no button is the
// window's default. A focused button takes Enter as Space.
TEST_F(MainWindowTest, TheFocusStartsInTheFirstFieldWhereEnterNeverCloses) {
    EXPECT_EQ(FocusName(), QStringLiteral("organisationField"));
    const testing_support::TempDir temp;
    const std::string path = (temp / "kit.json").string();
    std::ofstream(path) << R"({"selections": {"SparePartsKit": 1}})";
    ASSERT_TRUE(mainWindow.OpenFileAtStart(path));
    EXPECT_EQ(FocusName(), QStringLiteral("organisationField"));

    for (const char* field :
         {"organisationField", "addressField", "contactField", "optionList_RatedCurrent",
          "noteField", "quantityField", "designationField"}) {
        QWidget* control = Child(field);
        control->setFocus();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(QApplication::focusWidget(), key);
            EXPECT_TRUE(mainWindow.isVisible()) << field << " " << key;
        }
    }
    for (auto* button : mainWindow.findChildren<QPushButton*>())
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
    Child("closeButton")->setFocus();
    QTest::keyClick(Child("closeButton"), Qt::Key_Return);
    EXPECT_FALSE(mainWindow.isVisible());
}

// The typical road: "2000 А" for the rated current moves the phase distance to "275 mm" and
// forces the terminal distance to "310/252", and the designation follows.
enum class Gesture { GlyphClick, TextClick, DoubleClick, ArrowKeys };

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
                for (int i = 0; i < 3; ++i) QTest::keyClick(&list, Qt::Key_Right);
                break;
        }
    }
};

TEST_P(TypicalRoad, ChoosingTheRatedCurrentMovesTheDistancesAndTheDesignation) {
    Questionnaire expected;
    expected.Click(RatedCurrent, 3);

    Choose2000A(GetParam());

    const SelectionState& selection = mainWindow.Model().Selection();
    EXPECT_EQ(selection, expected.Selection());
    EXPECT_EQ(selection[RatedCurrent], 3);
    EXPECT_EQ(selection[PhaseDistance], 2);
    EXPECT_EQ(selection[TerminalDistance], 1);
    EXPECT_EQ(Child<QLineEdit>("designationField")->text().toStdString(),
              expected.Fields().designation);
    EXPECT_EQ(Child<QLineEdit>("orderCodeField")->text().toStdString(),
              expected.Fields().orderCode);
    const OptionList& phase = List(PhaseDistance).List();
    EXPECT_FALSE(phase.OptionEnabled(0));
    EXPECT_FALSE(phase.OptionEnabled(1));
    EXPECT_TRUE(phase.OptionEnabled(2));
}

// The rules moved the interphase distance away from the list's current item; Space then checks
// that item, and the terminal distance must follow as after a click.
TEST_F(MainWindowTest, SpaceOnTheCurrentItemKeepsTheDistancesConsistent) {
    Click(PhaseDistance, 0);  // "150 mm" becomes the current item
    Click(RatedCurrent, 3);   // "2000 А" forces "275 mm" and "310/252"
    Click(RatedCurrent, 0);   // "630 А" makes "150 mm" available again; "275 mm" stays
    ASSERT_EQ(mainWindow.Model().Selection()[PhaseDistance], 2);
    ASSERT_EQ(List(PhaseDistance).List().ItemIndex(), 0);

    OptionListWidget& phase = List(PhaseDistance);
    phase.setFocus();
    QTest::keyClick(&phase, Qt::Key_Space);

    const SelectionState& selection = mainWindow.Model().Selection();
    EXPECT_EQ(selection[PhaseDistance], 0);
    EXPECT_EQ(selection[TerminalDistance], 0);  // "275/237", the only one allowed with 150 mm
    EXPECT_FALSE(List(TerminalDistance).List().OptionEnabled(1));
    EXPECT_EQ(Child<QLineEdit>("orderCodeField")->text().toStdString(),
              ComposeCodes(selection).orderCode);
}

INSTANTIATE_TEST_SUITE_P(ByMouseAndKeyboard, TypicalRoad,
                         ::testing::Values(Gesture::GlyphClick, Gesture::TextClick,
                                           Gesture::DoubleClick, Gesture::ArrowKeys),
                         [](const auto& info) { return std::string(GestureName(info.param)); });

QString SelectedText(QPlainTextEdit& memo) {
    return memo.textCursor().selectedText();
}

TEST_F(MainWindowTest, TheMemoShowsWithSpareParts) {
    auto& memo = *Child<QPlainTextEdit>("sparePartsMemo");
    const QString prompt = QStringLiteral("Укажите ЗИП здесь");
    EXPECT_TRUE(memo.isHidden());
    EXPECT_EQ(memo.toPlainText(), prompt);

    Click(SparePartsKit, 1);
    EXPECT_TRUE(memo.isVisible());
    EXPECT_EQ(FocusName(), QStringLiteral("sparePartsMemo"));
    EXPECT_EQ(SelectedText(memo), prompt);

    // Any click on any list brings the focus back while the prompt is untouched.
    Click(PhaseBarriers, 1);
    EXPECT_EQ(FocusName(), QStringLiteral("sparePartsMemo"));
    EXPECT_EQ(SelectedText(memo), prompt);

    Type(&memo, QStringLiteral("Ключи"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Ключи"));

    Click(SparePartsKit, 0);
    EXPECT_TRUE(memo.isHidden());

    // Shown again with the typed text; the focus stays on the list.
    Click(SparePartsKit, 1);
    EXPECT_TRUE(memo.isVisible());
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Ключи"));
    EXPECT_EQ(FocusName(), QStringLiteral("optionList_SparePartsKit"));
}

TEST_F(MainWindowTest, TheMemoKeepsLineBreaksAsCrLf) {
    auto& memo = *Child<QPlainTextEdit>("sparePartsMemo");
    Click(SparePartsKit, 1);
    Type(&memo, QStringLiteral("первая"));
    QTest::keyClick(&memo, Qt::Key_Return);
    Type(&memo, QStringLiteral("вторая"));
    EXPECT_EQ(mainWindow.Fields().spareParts, "первая\r\nвторая");

    mainWindow.Model().SetText(FormField::SpareParts, "a\r\nb\r\n");
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("a\nb\n"));
    EXPECT_EQ(mainWindow.Fields().spareParts, "a\r\nb\r\n");
}

TEST_F(MainWindowTest, ATypedDesignationLastsUntilTheNextChange) {
    auto& designation = *Child<QLineEdit>("designationField");
    designation.setFocus();
    designation.selectAll();
    Type(&designation, QStringLiteral("МОЙ ВЫКЛЮЧАТЕЛЬ"));
    ASSERT_EQ(designation.text(), QStringLiteral("МОЙ ВЫКЛЮЧАТЕЛЬ"));

    struct KeepingClick {
        const char* what;
        int parameter, item;
    };
    for (const KeepingClick& click : {KeepingClick{"the checked option", PhaseBarriers, 0},
                                      KeepingClick{"a disabled option", TerminalDistance, 1},
                                      KeepingClick{"a single option", RatedVoltage, 0}}) {
        Click(click.parameter, click.item);
        EXPECT_EQ(designation.text(), QStringLiteral("МОЙ ВЫКЛЮЧАТЕЛЬ")) << click.what;
    }

    Click(PhaseBarriers, 1);
    EXPECT_EQ(designation.text().toStdString(),
              ComposeCodes(mainWindow.Model().Selection()).designation);
}

}  // namespace
}  // namespace vvgron
