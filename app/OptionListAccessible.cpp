/*
 * Presents an option list to assistive technology as a group whose children are radio buttons, and
 * sends the events that tell of changes in them. The factory makes the group's interface for a
 * list widget; the group makes an option's interface when it is first asked for and keeps its id.
 * Option interfaces store no text or state: each query reads the list as it is then. The two
 * announcing functions reach an option through its group, so an event and a later query concern
 * the same interface. A list must therefore hold its new state before it announces a change.
 */
#include "app/OptionListAccessible.h"

#include <vector>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include "app/AccessibleFactory.h"
#include "app/OptionListWidget.h"
#include "model/OptionList.h"

namespace vvgron {
namespace {

class OptionAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    OptionAccessible(OptionListWidget& list, int item) : list_(&list), item_(item) {}

    // Turns false once the list is destroyed, as the QPointer is then null, or when the index lies
    // past the last option. The other methods test this or the pointer before they touch the list.
    bool isValid() const override {
        return list_ != nullptr && item_ < list_->List().OptionCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return list_ != nullptr ? list_->window()->windowHandle() : nullptr;
    }

    QAccessibleInterface* parent() const override {
        return list_ != nullptr ? QAccessible::queryAccessibleInterface(list_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        if (t == QAccessible::Name) {
            const std::string_view text = list_->List().OptionText(item_);
            return QString::fromUtf8(text);
        }
        // Empty for an enabled option, for which the list gives no reason.
        if (t == QAccessible::Description)
            return list_->UnavailableReason(item_);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect item = list_->ItemRect(item_);
        return {list_->mapToGlobal(item.topLeft()), item.size()};
    }
    QAccessible::Role role() const override { return QAccessible::RadioButton; }

    // Checked and focused are separate: a press on an option's text makes it current without
    // checking it, so option 2 can be focused while option 0 stays checked.
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const OptionList& list = list_->List();
        state.checkable = true;
        state.checked = list.CheckedIndex() == item_;
        state.focusable = true;
        state.focused = list_->hasFocus() && list.ItemIndex() == item_;
        state.disabled = !list.OptionEnabled(item_);
        state.invisible = !list_->isVisible();
        return state;
    }

    // The explicit cast matters because the result is a void pointer: the action interface is the
    // second base, and its address may differ from that of the object.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    // Goes through ClickItem, so the list takes the focus and the press counts as one in the check
    // area, with the same requests as a mouse click there.
    void doAction(const QString& action) override {
        if (action == pressAction() && isValid())
            list_->ClickItem(item_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<OptionListWidget> list_;
    int item_;
};

class OptionListAccessibleWidget final : public QAccessibleWidget {
public:
    explicit OptionListAccessibleWidget(OptionListWidget* list)
        : QAccessibleWidget(list, QAccessible::Grouping) {}

    // The options' interfaces belong to the cache, which does not know when the list goes.
    ~OptionListAccessibleWidget() override {
        for (QAccessible::Id id : ids_) {
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return ListWidget().List().OptionCount(); }

    // Registers the option's interface on first request. With no ids yet, index 3 grows the vector
    // to four entries, fills the last and leaves three zeros for options not asked for. An index
    // of -1, as the list gives for no item, yields null.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (ids_.size() <= static_cast<std::size_t>(index))
            ids_.resize(index + 1, 0);
        // Taken only after the resize, which can move the elements.
        QAccessible::Id& id = ids_[index];
        if (id == 0)
            id =
                QAccessible::registerAccessibleInterface(new OptionAccessible(ListWidget(), index));
        return QAccessible::accessibleInterface(id);
    }

    // Looks only among interfaces already made and creates none.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i) {
            if (static_cast<std::size_t>(i) < ids_.size() && ids_[i] != 0 &&
                QAccessible::accessibleInterface(ids_[i]) == child)
                return i;
        }
        return -1;
    }

    // The point comes in screen coordinates; outside the options ItemAt gives -1, and so no child.
    QAccessibleInterface* childAt(int x, int y) const override {
        return child(ListWidget().ItemAt(ListWidget().mapFromGlobal(QPoint(x, y))));
    }

    QAccessibleInterface* focusChild() const override {
        if (!ListWidget().hasFocus())
            return nullptr;
        return child(ListWidget().List().ItemIndex());
    }

private:
    OptionListWidget& ListWidget() const { return *static_cast<OptionListWidget*>(widget()); }

    // By option index, 0 where no interface exists yet; mutable because the const child() fills
    // it.
    mutable std::vector<QAccessible::Id> ids_;
};

// Qt asks with the names of the object's class and then its base classes; null leaves the object
// to other factories.
QAccessibleInterface* OptionListFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(OptionListWidget::staticMetaObject.className()) &&
        object != nullptr && object->isWidgetType()) {
        return new OptionListAccessibleWidget(static_cast<OptionListWidget*>(object));
    }
    return nullptr;
}

// With accessibility inactive it returns before any interface is created.
QAccessibleInterface* OptionInterface(const OptionListWidget& list, int item) {
    if (!QAccessible::isActive() || item < 0)
        return nullptr;
    QAccessibleInterface* listInterface =
        QAccessible::queryAccessibleInterface(const_cast<OptionListWidget*>(&list));
    return listInterface != nullptr ? listInterface->child(item) : nullptr;
}

}  // namespace

void InstallOptionListAccessibility() {
    InstallAccessibleFactoryOnce<OptionListFactory>();
}

// The three flags say what changed, not the new values: `enabled` is true for an option that has
// just become disabled too.
void AnnounceOptionChanged(const OptionListWidget& list, int item, bool checked, bool enabled,
                           bool description) {
    QAccessibleInterface* option = OptionInterface(list, item);
    if (option == nullptr)
        return;
    // One event per flag: the bridge reports only the first flag of a combined change.
    if (checked) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(option, changed);
        QAccessible::updateAccessibility(&event);
    }
    if (enabled) {
        QAccessible::State changed;
        // The bit marks the disabled state as changed, in either direction; the current value
        // comes from the option's state().
        changed.disabled = true;
        QAccessibleStateChangeEvent event(option, changed);
        QAccessible::updateAccessibility(&event);
    }
    if (description) {
        QAccessibleEvent event(option, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void AnnounceOptionFocused(const OptionListWidget& list, int item) {
    QAccessibleInterface* option = OptionInterface(list, item);
    if (option == nullptr)
        return;
    QAccessibleEvent focus(option, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

}  // namespace vvgron
