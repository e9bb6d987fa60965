// The window fits the screen it opens on: never larger than the available area, its frame
// inside it, the rows scrolling when it is lower than designed and widening when it is wider.
#include <gtest/gtest.h>

#include <qpa/qwindowsysteminterface.h>
#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/MainWindow.h"
#include "app/OptionListWidget.h"
#include "app/ScreenFit.h"
#include "tests/app/WindowFixture.h"

namespace vvgron {
namespace {

constexpr QSize kDesigned(kMainWindowWidth, kMainWindowHeight);

// The expected client areas exclude the frame. In the first case 984x897 plus the frame makes
// 992x925; centred in 1920x1200 its outer corner is at 464,137, and the frame's 4 and 24 move the
// client to 468,161.
TEST(FitClientGeometry, TheFrameStaysInsideTheAvailableArea) {
    struct Case {
        const char* what;
        QRect available;
        QMargins frame;
        QRect client;
    };
    // A side that does not fit shrinks to the available length less the frame, as 740 - 28 = 712
    // in the second case, and stops at 1 when nothing is left.
    const Case cases[] = {
        {"large enough: designed, centred",
         {0, 0, 1920, 1200},
         {4, 24, 4, 4},
         {468, 161, 984, 897}},
        {"1366x768 under a panel: lower", {0, 28, 1366, 740}, {4, 24, 4, 4}, {191, 52, 984, 712}},
        {"1024x768", {0, 0, 1024, 768}, {1, 20, 1, 1}, {20, 20, 984, 747}},
        {"1920x1200 at a scale of 2: narrower and lower",
         {0, 0, 960, 600},
         {4, 24, 4, 4},
         {4, 24, 952, 572}},
        {"a second screen to the right", {1920, 0, 1366, 768}, {0, 0, 0, 0}, {2111, 0, 984, 768}},
        {"no room at all", {0, 0, 20, 20}, {10, 30, 10, 10}, {10, 30, 1, 1}},
    };
    for (const Case& c : cases) {
        const QRect client = FitClientGeometry(kDesigned, c.available, c.frame);
        EXPECT_EQ(client, c.client) << c.what;
        // With no room at all, the 1x1 client and its frame take 21x41 in a 20x20 area, so
        // containment cannot hold; the width test leaves that case out.
        if (c.available.width() > 20) {
            EXPECT_TRUE(c.available.contains(client.marginsAdded(c.frame))) << c.what;
        }
    }
}

// The offscreen screen takes each size in turn; the window opens on it.
class WindowOnScreen : public ::testing::Test {
protected:
    // The screen belongs to the one application object that the tests share, so later tests would
    // otherwise open on the last size set. This also runs when an ASSERT ends a test early.
    void TearDown() override { SetScreen(kDesktop); }

    static void SetScreen(QRect available) {
        // The same rectangle serves as the full and the available geometry, so a panel is
        // expressed by an offset, as in 0,32. Events are processed here so that a window built
        // next sees the new size.
        QWindowSystemInterface::handleScreenGeometryChange(QGuiApplication::primaryScreen(),
                                                           available, available);
        QCoreApplication::processEvents();
    }

    static constexpr QRect kDesktop{0, 0, 1920, 1200};
    testing_support::ScriptedPrompts prompts;
};

TEST_F(WindowOnScreen, OpensInsideTheScreenWithTheRowsScrollingWhereItIsSmaller) {
    struct Case {
        const char* what;
        QRect available;
        bool rowsScrollDown, rowsScrollSideways;
    };
    // No case expects a sideways bar, not even the screen 960 wide, which is narrower than the
    // designed 984: the rows still fit there.
    const Case cases[] = {
        {"1366x768", {0, 0, 1366, 768}, true, false},
        {"1024x768 with a panel above", {0, 32, 1024, 736}, true, false},
        {"1920x1200 at a scale of 2", {0, 0, 960, 600}, true, false},
        {"a second screen to the right", {1920, 0, 1366, 768}, true, false},
        {"a large one", kDesktop, false, false},
    };
    for (const Case& c : cases) {
        SetScreen(c.available);
        MainWindow window(&prompts);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << c.what;
        EXPECT_TRUE(c.available.contains(window.frameGeometry())) << c.what;
        // As designed where that fits, else nearly as large as the screen.
        EXPECT_LE(window.width(), kMainWindowWidth) << c.what;
        // The slack is 16 pixels across and 48 down: on the 960x600 screen the window must be at
        // least 944 wide and 552 high.
        EXPECT_GE(window.width(), std::min(kMainWindowWidth, c.available.width() - 16)) << c.what;
        EXPECT_GE(window.height(), std::min(kMainWindowHeight, c.available.height() - 48))
            << c.what;
        auto* rows = window.findChild<QScrollArea*>(QStringLiteral("rowsScrollArea"));
        EXPECT_EQ(rows->verticalScrollBar()->isVisible(), c.rowsScrollDown) << c.what;
        EXPECT_EQ(rows->horizontalScrollBar()->isVisible(), c.rowsScrollSideways) << c.what;
        // Every control but the rows is in the window, the buttons at its bottom included.
        for (const char* name : {"organisationField", "noteField", "quantityField",
                                 "designationField", "saveButton", "openButton", "closeButton"}) {
            auto* control = window.findChild<QWidget*>(QLatin1String(name));
            // A control's own geometry is relative to its parent, so its corner is mapped to the
            // window before comparing.
            EXPECT_TRUE(window.rect().contains(
                QRect(control->mapTo(&window, QPoint(0, 0)), control->size())))
                << c.what << ": " << name;
        }
    }
}

// Wider than designed, the rows take the whole width; narrower than the options' texts
// need, they keep that width and scroll sideways rather than cut a text.
TEST_F(WindowOnScreen, TheRowsWidenWithTheWindowAndNeverCutAnOption) {
    MainWindow window(&prompts);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* area = window.findChild<QScrollArea*>(QStringLiteral("rowsScrollArea"));
    for (const int width : {1600, kMainWindowWidth, 700}) {
        window.resize(width, kMainWindowHeight);
        QApplication::processEvents();
        QWidget* rows = area->widget();
        // True for 700 alone among these three widths. It is no rule for other widths: the 960
        // screen above is also below the designed width, yet expects no sideways bar.
        const bool sideways = width < kMainWindowWidth;
        EXPECT_EQ(area->horizontalScrollBar()->isVisible(), sideways) << width;
        if (!sideways) {
            EXPECT_EQ(rows->width(), area->viewport()->width()) << width << ": no empty band";
        }
        for (int i = 0; i < kParameterCount; ++i) {
            auto* row = rows->findChild<QWidget*>(QString::fromStdString(RowName(i)));
            auto* cell = row->findChild<QWidget*>(
                QString::fromStdString(RowPartName(RowPart::OptionCell, i)));
            EXPECT_EQ(row->width(), rows->width()) << width << ": " << i;
            // right() is the last pixel inside, left + width - 1, on both sides: in a row 900 wide
            // the cell has to end at 899, leaving no gap after the options.
            EXPECT_EQ(cell->geometry().right(), row->rect().right()) << width << ": " << i;
            auto* list = rows->findChild<OptionListWidget*>(QString::fromStdString(ListName(i)));
            for (int option = 0; option < list->List().OptionCount(); ++option) {
                const QString text =
                    QString::fromStdString(std::string(list->List().OptionText(option)));
                // Measured in the list's own font, so a change of font or of the rows' least width
                // shows up here, most likely at 700.
                EXPECT_LE(list->fontMetrics().horizontalAdvance(text),
                          list->TextArea(option).width())
                    << width << ": " << i << " " << text.toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace vvgron
