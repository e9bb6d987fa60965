#include "app/OptionListAccessible.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QAccessible>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaEnum>
#include <QToolTip>

#include "model/Codes.h"
#include "tests/app/WindowFixture.h"

namespace vvgron {
namespace {

using testing_support::ShownWindow;

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class AccessibleWindow : public ShownWindow {
protected:
    QAccessibleInterface* ListInterface(int parameter) {
        return QAccessible::queryAccessibleInterface(&List(parameter));
    }
    QAccessibleInterface* Option(int parameter, int option) {
        QAccessibleInterface* list = ListInterface(parameter);
        return list != nullptr ? list->child(option) : nullptr;
    }
    void Press(int parameter, int option) {
        QAccessibleInterface* iface = Option(parameter, option);
        ASSERT_NE(iface, nullptr);
        ASSERT_NE(iface->actionInterface(), nullptr);
        ASSERT_EQ(iface->actionInterface()->actionNames(),
                  QStringList{QAccessibleActionInterface::pressAction()});
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    // What a screen reader reads of every list against the catalogue and the model's state.
    void ExpectListsAsTheModelHasThem(const char* when) {
        for (const Parameter& parameter : ParameterCatalogue) {
            const OptionList& model = mainWindow.Model().List(parameter.index);
            QAccessibleInterface* list = ListInterface(parameter.index);
            ASSERT_NE(list, nullptr) << parameter.identifier;
            EXPECT_EQ(list->role(), QAccessible::Grouping) << parameter.identifier;
            EXPECT_EQ(list->text(QAccessible::Name), FromUtf8(parameter.caption));
            ASSERT_EQ(list->childCount(), parameter.optionCount()) << parameter.identifier;
            for (int j = 0; j < parameter.optionCount(); ++j) {
                QAccessibleInterface* option = list->child(j);
                ASSERT_NE(option, nullptr);
                const std::string label = std::string(when) + ": " +
                                          std::string(parameter.identifier) + " " +
                                          std::string(parameter.options[j]);
                EXPECT_EQ(option->parent(), list) << label;
                EXPECT_EQ(list->indexOfChild(option), j) << label;
                EXPECT_EQ(option->role(), QAccessible::RadioButton) << label;
                EXPECT_EQ(option->text(QAccessible::Name), FromUtf8(parameter.options[j])) << label;
                const QAccessible::State state = option->state();
                EXPECT_TRUE(state.checkable && state.focusable) << label;
                EXPECT_EQ(bool(state.checked), model.CheckedIndex() == j) << label;
                EXPECT_EQ(bool(state.disabled), !model.OptionEnabled(j)) << label;
                EXPECT_EQ(option->text(QAccessible::Description),
                          FromUtf8(mainWindow.Model().UnavailableReason(parameter.index, j)))
                    << label;
            }
        }
    }
};

TEST_F(AccessibleWindow, EveryListIsAGroupOfRadioButtonsWithTheModelsStates) {
    ExpectListsAsTheModelHasThem("defaults");
    EXPECT_TRUE(Option(TerminalDistance, 1)->state().disabled);
    EXPECT_EQ(Option(TerminalDistance, 1)->text(QAccessible::Description),
              QStringLiteral("Недоступно при межфазном расстоянии 150 mm"));

    Click(RatedCurrent, 3);
    ExpectListsAsTheModelHasThem("after 2000 А");
    EXPECT_EQ(Option(PhaseDistance, 0)->text(QAccessible::Description),
              QStringLiteral("Недоступно при номинальном токе 2000 А"));
}

TEST_F(AccessibleWindow, TheFocusedOptionIsTheListsCurrentItem) {
    OptionListWidget& list = List(ShuntTripCoil);
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Down);
    QAccessibleInterface* iface = ListInterface(ShuntTripCoil);
    EXPECT_EQ(iface->focusChild(), iface->child(1));
    for (int j = 0; j < 4; ++j) EXPECT_EQ(bool(iface->child(j)->state().focused), j == 1) << j;
    EXPECT_EQ(iface->childAt(list.mapToGlobal(list.ItemRect(2).center()).x(),
                             list.mapToGlobal(list.ItemRect(2).center()).y()),
              iface->child(2));

    Child("organisationField")->setFocus();
    EXPECT_EQ(iface->focusChild(), nullptr);
    EXPECT_FALSE(iface->child(1)->state().focused);
}

// The action goes the way of a left click, so the rules move the distances with it.
TEST_F(AccessibleWindow, TheDefaultActionChoosesThroughTheClickPath) {
    Questionnaire expected;
    expected.Click(RatedCurrent, 3);

    Press(RatedCurrent, 3);

    EXPECT_EQ(mainWindow.Model().Selection(), expected.Selection());
    EXPECT_EQ(mainWindow.Model().Selection()[PhaseDistance], 2);
    EXPECT_EQ(mainWindow.Model().Selection()[TerminalDistance], 1);
    EXPECT_EQ(Child<QLineEdit>("designationField")->text().toStdString(),
              expected.Fields().designation);
    EXPECT_EQ(FocusName(), QStringLiteral("optionList_RatedCurrent"));
    EXPECT_TRUE(Option(RatedCurrent, 3)->state().checked);

    // An unavailable option becomes current, as under the mouse, and is not chosen.
    Press(PhaseDistance, 0);
    EXPECT_EQ(mainWindow.Model().Selection()[PhaseDistance], 2);
    EXPECT_EQ(List(PhaseDistance).List().ItemIndex(), 0);
    EXPECT_TRUE(Option(PhaseDistance, 0)->state().focused);
    EXPECT_FALSE(Option(PhaseDistance, 0)->state().checked);
}

// One accessibility event that names an option list or one of its options.
struct Announcement {
    int parameter;
    int option;  // -1: the list itself
    QAccessible::Event kind;
    bool checked = false;  // the states a StateChanged says changed
    bool disabled = false;
    friend bool operator==(const Announcement&, const Announcement&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Announcement& a) {
        out << ParameterCatalogue[a.parameter].identifier << "[" << a.option << "] "
            << QMetaEnum::fromType<QAccessible::Event>().valueToKey(a.kind);
        return out << (a.checked ? " checked" : "") << (a.disabled ? " disabled" : "");
    }
};

// Turns accessibility on as the platform does when a screen reader starts (QAccessible's own
// setActive only tells the observers) and records what the option lists announce; restores
// the inactive state on leaving.
class RecordedAnnouncements {
public:
    RecordedAnnouncements() {
        recorded_ = this;
        previous_ = QAccessible::installUpdateHandler(&Record);
        Platform().setActive(true);
    }
    ~RecordedAnnouncements() {
        Platform().setActive(false);
        QAccessible::installUpdateHandler(previous_);
        recorded_ = nullptr;
    }
    RecordedAnnouncements(const RecordedAnnouncements&) = delete;
    RecordedAnnouncements& operator=(const RecordedAnnouncements&) = delete;

    std::vector<Announcement> announcements;
    // Every event, of any object, in order.
    struct Raw {
        QObject* object;
        QAccessible::Event kind;
    };
    std::vector<Raw> raw;

    // The kinds of the events that `object` sent, in order.
    std::vector<QAccessible::Event> Of(const QObject* object) const {
        std::vector<QAccessible::Event> kinds;
        for (const Raw& r : raw) {
            if (r.object == object)
                kinds.push_back(r.kind);
        }
        return kinds;
    }
    // How often `object` began to show, which is what a screen reader reads a notification by.
    long Shows(const QObject* object) const {
        return std::ranges::count(Of(object), QAccessible::ObjectShow);
    }

private:
    static QPlatformAccessibility& Platform() {
        return *QGuiApplicationPrivate::platformIntegration()->accessibility();
    }

    static int ParameterOf(const QObject* object) {
        const auto* list = qobject_cast<const OptionListWidget*>(object);
        for (int i = 0; list != nullptr && i < kParameterCount; ++i) {
            if (list->objectName() == QString::fromStdString(ListName(i)))
                return i;
        }
        return -1;
    }

    static void Record(QAccessibleEvent* event) {
        QAccessibleInterface* iface = event->accessibleInterface();
        if (recorded_ == nullptr || iface == nullptr)
            return;
        recorded_->raw.push_back({iface->object(), event->type()});
        Announcement a{ParameterOf(iface->object()), -1, event->type()};
        if (a.parameter < 0 && iface->parent() != nullptr) {
            a.parameter = ParameterOf(iface->parent()->object());
            a.option = iface->parent()->indexOfChild(iface);
        }
        if (a.parameter < 0)
            return;
        if (event->type() == QAccessible::StateChanged) {
            const QAccessible::State changed =
                static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
            a.checked = changed.checked;
            a.disabled = changed.disabled;
        }
        recorded_->announcements.push_back(a);
    }

    static inline RecordedAnnouncements* recorded_ = nullptr;
    QAccessible::UpdateHandler previous_ = nullptr;
};

// A screen reader follows the rules: each option they check, dim or explain anew is
// announced, also a reason that changes while its option stays dimmed, and the keyboard's
// arrival in a list names the list, then its current option.
TEST_F(AccessibleWindow, WhatTheRulesChangeIsAnnounced) {
    RecordedAnnouncements recorder;
    Press(RatedCurrent, 3);
    QCoreApplication::processEvents();
    List(PhaseDistance).setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    Press(RatedCurrent, 4);  // "150 mm" and "210 mm" stay dimmed for another reason
    QCoreApplication::processEvents();

    using enum QAccessible::Event;
    const bool checked = true, disabled = true;
    const std::vector<Announcement> expected = {
        {RatedCurrent, -1, Focus},  // Qt's own, for the list
        {RatedCurrent, 3, Focus},   // the press makes "2000 А" current
        {RatedCurrent, 0, StateChanged, checked},
        {RatedCurrent, 3, StateChanged, checked},
        {PhaseDistance, 0, StateChanged, false, disabled},
        {PhaseDistance, 0, DescriptionChanged},
        {PhaseDistance, 1, StateChanged, false, disabled},
        {PhaseDistance, 1, DescriptionChanged},
        {PhaseDistance, 0, StateChanged, checked},
        {PhaseDistance, 2, StateChanged, checked},
        {TerminalDistance, 0, StateChanged, false, disabled},
        {TerminalDistance, 0, DescriptionChanged},
        {TerminalDistance, 1, StateChanged, false, disabled},
        {TerminalDistance, 1, DescriptionChanged},
        {TerminalDistance, 0, StateChanged, checked},
        {TerminalDistance, 1, StateChanged, checked},
        {RatedCurrent, 3, Focus},  // once the list's focus event is done
        {PhaseDistance, -1, Focus},
        {PhaseDistance, 2, Focus},  // "275 mm", checked, becomes current
        {RatedCurrent, -1, Focus},
        {RatedCurrent, 4, Focus},
        {RatedCurrent, 3, StateChanged, checked},
        {RatedCurrent, 4, StateChanged, checked},
        {PhaseDistance, 0, DescriptionChanged},
        {PhaseDistance, 1, DescriptionChanged},
        {RatedCurrent, 4, Focus},
    };
    EXPECT_EQ(recorder.announcements, expected);
}

// Orca takes an object with the role frame for a window of its own and, finding it inactive,
// reads nothing of the fields inside.
TEST_F(AccessibleWindow, NoContainerPassesForAWindow) {
    for (QWidget* widget : mainWindow.findChildren<QWidget*>()) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(iface, nullptr);
        EXPECT_NE(iface->role(), QAccessible::Border)
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
}

// Orca 43 speaks a field's selection before the field, or the field not at all, when the
// selection is told before the focus; Tab still selects the whole text.
TEST_F(AccessibleWindow, AFieldReachedByTabTellsItsFocusBeforeItsSelection) {
    struct Case {
        const char* from;
        const char* to;
        Qt::FocusReason reason;
    };
    const Case cases[] = {
        {"organisationField", "addressField", Qt::TabFocusReason},
        {"contactField", "addressField", Qt::BacktabFocusReason},
        {"contactField", "noteField", Qt::TabFocusReason},
    };
    for (const Case& c : cases) {
        auto* to = Child<QLineEdit>(c.to);
        to->setText(QStringLiteral("ООО «Ромашка»"));
        to->deselect();
        Child(c.from)->setFocus(Qt::OtherFocusReason);
        RecordedAnnouncements recorder;
        to->setFocus(c.reason);
        QCoreApplication::processEvents();

        const std::vector<QAccessible::Event> events = recorder.Of(to);
        const auto lastFocus = std::find(events.rbegin(), events.rend(), QAccessible::Focus);
        ASSERT_NE(lastFocus, events.rend()) << c.to;
        for (auto e = lastFocus; e != events.rend(); ++e) {
            EXPECT_NE(*e, QAccessible::TextSelectionChanged) << c.from << " to " << c.to;
            EXPECT_NE(*e, QAccessible::TextCaretMoved) << c.from << " to " << c.to;
        }
        EXPECT_EQ(to->selectedText(), to->text()) << c.to;
    }
}

// Orca 43 speaks a field's text run by run of its attributes; runs of no length, which Qt 6.4
// tells of a line edit, make it leave out the last character.
TEST_F(AccessibleWindow, AFieldTellsItsTextAsOneRunWithoutAttributes) {
    struct Case {
        const char* field;
        QString text;
    };
    const Case cases[] = {
        {"organisationField", QStringLiteral("ООО «Ромашка»")},
        {"addressField", QStringLiteral("г. Вологда, ул. Заводская, 12")},
        {"contactField", QString()},
        {"noteField", QStringLiteral("кабель 3×240 мм²")},
        {"designationField", QStringLiteral("ВВ-ГРОН-2-А-10-20/630 У3")},
    };
    for (const Case& c : cases) {
        auto* field = Child<QLineEdit>(c.field);
        field->setText(c.text);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
        ASSERT_NE(iface, nullptr) << c.field;
        EXPECT_EQ(iface->role(), QAccessible::EditableText) << c.field;
        EXPECT_EQ(iface->text(QAccessible::Value), c.text) << c.field;
        QAccessibleTextInterface* text = iface->textInterface();
        ASSERT_NE(text, nullptr) << c.field;
        const int length = static_cast<int>(c.text.size());
        ASSERT_EQ(text->characterCount(), length) << c.field;
        EXPECT_EQ(text->text(0, length), c.text) << c.field;
        for (int offset : {0, length / 2, std::max(length - 1, 0)}) {
            int start = -1;
            int end = -1;
            EXPECT_EQ(text->attributes(offset, &start, &end), QString()) << c.field;
            EXPECT_EQ(std::pair(start, end), std::pair(0, length)) << c.field << " at " << offset;
        }
    }
}

class StatusLineTest : public AccessibleWindow {
protected:
    void SetUp() override {
        AccessibleWindow::SetUp();
        ASSERT_NE(Child<QLabel>("statusLine"), nullptr);
    }
    QLabel& Line() { return *Child<QLabel>("statusLine"); }
    QString Shown() { return Line().isVisible() ? Line().text() : QString(); }
};

// What the rules move is told once, as a notification that a screen reader reads as it shows;
// a choice that moves nothing else tells nothing.
TEST_F(StatusLineTest, TellsWhatTheRulesMovedAfterAChoice) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&Line());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Notification);
    EXPECT_EQ(Shown(), QString());

    RecordedAnnouncements recorder;
    Press(RatedCurrent, 3);
    const QString moved = QStringLiteral(
        "Межфазное расстояние (Р): 275 mm; расстояние между выводами, мм (h2/h1): 310/252");
    EXPECT_EQ(Shown(), moved);
    EXPECT_EQ(iface->text(QAccessible::Name), moved);
    EXPECT_EQ(recorder.Shows(&Line()), 1);

    Press(RatedCurrent, 4);  // the distances stay
    EXPECT_EQ(Shown(), moved);
    EXPECT_EQ(recorder.Shows(&Line()), 1);

    // Back by the keyboard: the rules move nothing back, so nothing is told.
    QTest::keyClick(&List(RatedCurrent), Qt::Key_Home);
    EXPECT_EQ(recorder.Shows(&Line()), 1);
}

// A list reached by the keyboard tells why its dimmed options are unavailable, and the keys
// pass over them; a click leaves the status line to what the click moved.
TEST_F(StatusLineTest, AListReachedByTabTellsWhyItsOptionsAreDimmed) {
    Press(RatedCurrent, 3);
    Child("organisationField")->setFocus();

    RecordedAnnouncements recorder;
    List(PhaseDistance).setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown(), QStringLiteral("150 mm, 210 mm: недоступно при номинальном токе 2000 А"));
    EXPECT_EQ(recorder.Shows(&Line()), 1);

    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Home, Qt::Key_Up}) {
        QTest::keyClick(&List(PhaseDistance), key);
        EXPECT_EQ(List(PhaseDistance).List().ItemIndex(), 2) << key;
        EXPECT_EQ(mainWindow.Model().Selection()[PhaseDistance], 2) << key;
    }

    Child("organisationField")->setFocus();
    Click(TerminalDistance, 0);  // dimmed: nothing moves, nothing is told
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown(), QStringLiteral("150 mm, 210 mm: недоступно при номинальном токе 2000 А"));
    EXPECT_EQ(recorder.Shows(&Line()), 1);
}

TEST_F(AccessibleWindow, FieldsAreNamedByTheirLabelsAndButtonsByTheirTexts) {
    struct Case {
        const char* object;
        const char* name;
    };
    const Case cases[] = {
        {"organisationField", "Наименование организации"},
        {"addressField", "Адрес и номер телефона организации"},
        {"contactField", "ФИО контактного лица"},
        {"noteField", "Примечание, дополнительные требования"},
        {"quantityField", "Количество, шт."},
        {"designationField", "Условное обозначение выключателя"},
        {"sparePartsMemo", "Комплект ЗИП"},
        {"saveButton", "Сохранить в pdf"},
        {"closeButton", "Закрыть"},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(Child(c.object));
        ASSERT_NE(iface, nullptr) << c.object;
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(c.name)) << c.object;
    }
}

TEST_F(AccessibleWindow, ADimmedOptionsTooltipSaysWhy) {
    struct Case {
        int parameter, option;
        const char* tip;  // nothing for an available option
    };
    // A shown tip goes only after a delay, so the available options come first.
    const Case cases[] = {
        {TerminalDistance, 0, ""},
        {RatedCurrent, 3, ""},
        {TerminalDistance, 1, "Недоступно при межфазном расстоянии 150 mm"},
    };
    for (const Case& c : cases) {
        OptionListWidget& list = List(c.parameter);
        const QPoint at = list.TextArea(c.option).center();
        QHelpEvent help(QEvent::ToolTip, at, list.mapToGlobal(at));
        QApplication::sendEvent(&list, &help);
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), QString::fromUtf8(c.tip))
            << c.parameter << " " << c.option;
    }
}

}  // namespace
}  // namespace vvgron
