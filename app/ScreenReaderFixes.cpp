/*
 * Gives panels and line edits accessible interfaces of the program's own, through factories that
 * Qt asks by class name, and delays the selection of a line edit's text when the keyboard brings
 * the focus. The installers register the factories; Qt then calls them whenever it needs an
 * interface for an object, and a null answer leaves that object to the other factories. The line
 * edit's interface keeps no copy of text, caret or selection but reads them from the widget when
 * asked. The delayed selection works apart from the factories, as an event filter on one edit.
 */
#include "app/ScreenReaderFixes.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QValidator>

#include "app/AccessibleFactory.h"

namespace vvgron {
namespace {

// Qt asks with the object's own class name first, then with those of its base classes, so a QFrame
// subclass that no factory has answered for becomes a pane here too.
QAccessibleInterface* PanelFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(QFrame::staticMetaObject.className()) && object != nullptr &&
        object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Pane);
    }
    return nullptr;
}

// A line edit as Qt 6.4 exposes it, but for its text attributes, from QLineEdit's public
// members alone (Qt's own interface is not exported); a password's text is never told.
class LineEditAccessible final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }
    // Decides whether the text may leave the widget. Password, PasswordEchoOnEdit and NoEcho all
    // count as withheld, even while PasswordEchoOnEdit shows the characters being typed.
    bool Told() const { return Edit()->echoMode() == QLineEdit::Normal; }

    // The result is a void pointer that the caller turns back into the interface it asked for.
    // With several base classes each one lies at its own address, so the static_cast has to pick
    // the right base before the type is lost.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text which) const override {
        QString text;
        if (which == QAccessible::Value) {
            // A masked field gives one asterisk per character, so a password of four characters
            // reads as ****.
            if (Told())
                text = Edit()->text();
            else if (Edit()->echoMode() != QLineEdit::NoEcho)
                text = QString(Edit()->text().size(), QLatin1Char('*'));
        }
        if (text.isEmpty())
            text = QAccessibleWidget::text(which);
        // The placeholder comes last, so a description that the base class finds wins over it.
        if (text.isEmpty() && which == QAccessible::Description)
            text = Edit()->placeholderText();
        return text;
    }

    void setText(QAccessible::Text which, const QString& text) override {
        if (which != QAccessible::Value) {
            QAccessibleWidget::setText(which, text);
            return;
        }
        QString accepted = text;
        int position = 0;
        // The validator may rewrite its argument, so it works on a copy, and the copy is what gets
        // set. Intermediate input is refused like invalid input, and the field then keeps its old
        // text.
        if (const QValidator* validator = Edit()->validator();
            validator != nullptr &&
            validator->validate(accepted, position) != QValidator::Acceptable)
            return;
        Edit()->setText(accepted);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = Edit()->isReadOnly();
        state.editable = !state.readOnly;
        state.passwordEdit = !Told();
        state.selectableText = true;
        return state;
    }

    // The text interface.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        // A line edit has at most one selection, so 0 is the one valid index; anything else
        // reports the empty range 0 to 0.
        if (index != 0 || !Edit()->hasSelectedText())
            return;
        *start = Edit()->selectionStart();
        *end = *start + static_cast<int>(Edit()->selectedText().size());
    }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    // Replaces the current selection, as the widget cannot hold a second one.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0)
            Edit()->deselect();
    }
    void setSelection(int index, int start, int end) override {
        if (index == 0)
            Edit()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    // The range excludes its end: 1 to 3 of "hello" gives "el". The echo mode is checked here
    // because characterRect and the base class's offset methods get their text through this
    // method.
    QString text(int start, int end) const override {
        if (start > end || !Told())
            return {};
        return Edit()->text().mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Edit()->text().size()); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                             int* end) const override {
        // An offset pair of -1 tells the caller that there is no such piece of text. The other two
        // offset methods answer the same way.
        if (!Told()) {
            *start = *end = -1;
            return {};
        }
        // The base class searches for the boundary in what text(int, int) and characterCount()
        // return; only the caret's special offset has to be resolved first.
        return QAccessibleTextInterface::textBeforeOffset(AtCursor(offset), boundary, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                            int* end) const override {
        if (!Told()) {
            *start = *end = -1;
            return {};
        }
        return QAccessibleTextInterface::textAfterOffset(AtCursor(offset), boundary, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override {
        if (!Told()) {
            *start = *end = -1;
            return {};
        }
        return QAccessibleTextInterface::textAtOffset(AtCursor(offset), boundary, start, end);
    }
    // On the screen: measured from the caret's rectangle, which stands where the text scrolled.
    QRect characterRect(int offset) const override {
        const QString character = text(offset, offset + 1);
        if (character.isEmpty())
            return {};
        const QFontMetrics metrics(Edit()->font());
        const QRect caret = Edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QString all = Edit()->text();
        const int cursor = Edit()->cursorPosition();
        // The text between caret and character gives the distance. With the caret at 3, character
        // 5 starts to the right of it by the width of characters 3 and 4, and character 1 to the
        // left by the width of characters 1 and 2.
        const int x = offset >= cursor
                          ? caret.x() + metrics.horizontalAdvance(all.mid(cursor, offset - cursor))
                          : caret.x() - metrics.horizontalAdvance(all.mid(offset, cursor - offset));
        const QRect rect(x, caret.y(), metrics.horizontalAdvance(character), caret.height());
        return rect.translated(Edit()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int end) override {
        // Moving the caret scrolls the field. The end goes first, so that the start is certain to
        // be in view afterwards; the caret stays at the start.
        Edit()->setCursorPosition(end);
        Edit()->setCursorPosition(start);
    }
    // The whole text is one run, without attributes.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // The editable text interface.
    void deleteText(int start, int end) override {
        // Like text(), the edits leave the end out: deleting 2 to 4 from "abcdef" leaves "abef".
        // Since setText replaces everything, the caret goes to the end and the undo history is
        // cleared.
        Edit()->setText(Edit()->text().remove(start, end - start));
    }
    void insertText(int offset, const QString& text) override {
        Edit()->setText(Edit()->text().insert(offset, text));
    }
    void replaceText(int start, int end, const QString& text) override {
        Edit()->setText(Edit()->text().replace(start, end - start, text));
    }

private:
    // -2 stands for the caret's offset.
    int AtCursor(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};

QAccessibleInterface* LineEditFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(QLineEdit::staticMetaObject.className()) || object == nullptr ||
        !object->isWidgetType())
        return nullptr;
    // The name matched a class in the object's own chain of bases, which is what makes this cast
    // valid.
    auto* edit = static_cast<QLineEdit*>(object);
    // A spin box tells its own text.
    if (qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) != nullptr)
        return nullptr;
    return new LineEditAccessible(edit);
}

// Hands the line edit a focus-in without the keyboard's reason, which would select all of its
// text at once, and selects it after Qt's focus notice, from the event loop.
class SelectLater final : public QObject {
public:
    explicit SelectLater(QLineEdit& edit) : QObject(&edit), edit_(edit) {
        edit.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        // The replacement event sent below passes through this filter again; the flag lets it
        // reach the edit instead of being replaced once more.
        if (event->type() != QEvent::FocusIn || forwarding_)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Other reasons, a mouse click for one, go to the edit unchanged.
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
            reason != Qt::ShortcutFocusReason)
            return false;
        QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
        const QScopedValueRollback forwarding(forwarding_, true);
        // Delivered before sendEvent returns, so the edit has handled its focus-in by the time the
        // selection is queued.
        QCoreApplication::sendEvent(&edit_, &plain);
        // With this object as context, the queued call is dropped if the edit, its parent, is
        // destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // By now the focus may have moved on, or something may have been selected; neither
                // is disturbed.
                if (edit_.hasFocus() && !edit_.hasSelectedText())
                    edit_.selectAll();
            },
            Qt::QueuedConnection);
        // The original event stops here, otherwise the edit would handle a second focus-in and
        // select at once.
        return true;
    }

private:
    QLineEdit& edit_;
    bool forwarding_ = false;
};

}  // namespace

// Qt caches an interface once made, so this has to run before the first query for a frame.
void InstallPanelAccessibility() {
    InstallAccessibleFactoryOnce<PanelFactory>();
}

void InstallLineEditAccessibility() {
    InstallAccessibleFactoryOnce<LineEditFactory>();
}

void SelectAfterFocusIsTold(QLineEdit& edit) {
    new SelectLater(edit);
}

}  // namespace vvgron
