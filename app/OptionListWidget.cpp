#include "app/OptionListWidget.h"

#include <algorithm>
#include <cstdlib>

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>

#include "app/OptionListAccessible.h"
#include "model/OptionList.h"

namespace vvgron {
namespace {

// The dotted frame of the platform's focus rectangle: every other pixel of the outline
// inverted, so it shows on any background.
void DrawFocusRect(QPainter& painter, const QRect& area) {
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(Qt::NoPen);
    const auto invert = [&painter](int x, int y) { painter.fillRect(x, y, 1, 1, Qt::black); };
    for (int x = area.left(); x <= area.right(); x += 2) {
        invert(x, area.top());
        invert(x, area.bottom());
    }
    for (int y = area.top() + 2; y < area.bottom(); y += 2) {
        invert(area.left(), y);
        invert(area.right(), y);
    }
    painter.restore();
}

}  // namespace

OptionListWidget::OptionListWidget(const OptionList& list, OptionListRequests& requests,
                                   int columns, QWidget* parent)
    : QWidget(parent), list_(list), requests_(requests), columns_(std::max(columns, 1)) {
    InstallOptionListAccessibility();
    // Not ClickFocus: Qt would give the focus on a press of any button, and only the left
    // one may move it; the left press takes it itself.
    setFocusPolicy(Qt::TabFocus);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    for (int i = 0; i < list_.OptionCount(); ++i)
        announced_.push_back({i == list_.CheckedIndex(), list_.OptionEnabled(i), {}});
    paintedCurrent_ = list_.ItemIndex();
}

void OptionListWidget::SetReasonSource(ReasonSource source) {
    reasonSource_ = std::move(source);
    for (int i = 0; i < list_.OptionCount(); ++i) announced_[i].reason = UnavailableReason(i);
}

int OptionListWidget::ColumnWidth() const {
    return (width() + columns_ - 3) / columns_;
}

int OptionListWidget::ItemsPerColumn() const {
    return std::max(height() / kItemHeight, 1);
}

QRect OptionListWidget::ItemRect(int item) const {
    if (item < 0 || item >= list_.OptionCount())
        return {};
    const int perColumn = ItemsPerColumn();
    return {(item / perColumn) * ColumnWidth(), (item % perColumn) * kItemHeight, ColumnWidth(),
            kItemHeight};
}

QRect OptionListWidget::CheckArea(int item) const {
    QRect area = ItemRect(item);
    if (!area.isNull())
        area.setWidth(std::min(kCheckAreaWidth, area.width()));
    return area;
}

QRect OptionListWidget::TextArea(int item) const {
    QRect area = ItemRect(item);
    if (!area.isNull())
        area.setLeft(area.left() + kCheckAreaWidth);
    return area;
}

int OptionListWidget::ItemAt(QPoint point) const {
    if (point.x() < 0 || point.y() < 0 || ColumnWidth() <= 0)
        return -1;
    const int row = point.y() / kItemHeight;
    if (row >= ItemsPerColumn())
        return -1;
    const int item = (point.x() / ColumnWidth()) * ItemsPerColumn() + row;
    return item < list_.OptionCount() ? item : -1;
}

QString OptionListWidget::UnavailableReason(int item) const {
    if (item < 0 || item >= list_.OptionCount() || list_.OptionEnabled(item) || !reasonSource_)
        return {};
    return QString::fromStdString(reasonSource_(item));
}

void OptionListWidget::AnnounceChangedReasons() {
    for (int i = 0; i < list_.OptionCount(); ++i) {
        QString reason = UnavailableReason(i);
        if (reason == announced_[i].reason)
            continue;
        AnnounceOptionChanged(*this, i, false, false, true);
        announced_[i].reason = std::move(reason);
    }
}

void OptionListWidget::ClickItem(int item) {
    if (item < 0 || item >= list_.OptionCount())
        return;
    setFocus(Qt::MouseFocusReason);
    PressItem(item, true);
}

bool OptionListWidget::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const int item = ItemAt(help->pos());
    const QString reason = UnavailableReason(item);
    if (reason.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), reason, this, ItemRect(item));
    }
    return true;
}

void OptionListWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    for (int i = 0; i < list_.OptionCount(); ++i) {
        if (!ItemRect(i).intersects(event->rect()))
            continue;
        DrawGlyph(painter, i);
        DrawOptionText(painter, *this, i, TextArea(i));
        if (hasFocus() && i == list_.ItemIndex())
            DrawFocusRect(painter, TextArea(i));
    }
}

void OptionListWidget::DrawGlyph(QPainter& painter, int item) const {
    QStyleOptionButton option;
    option.initFrom(this);
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    option.state |= item == list_.CheckedIndex() ? QStyle::State_On : QStyle::State_Off;
    if (!list_.OptionEnabled(item)) {
        option.state &= ~QStyle::State_Enabled;
        option.palette.setCurrentColorGroup(QPalette::Disabled);
    }
    const int glyphWidth = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, this);
    const int glyphHeight =
        style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, this);
    const QRect area = CheckArea(item);
    const QPoint topLeft(area.left() + (area.width() - glyphWidth) / 2,
                         area.top() + (area.height() - glyphHeight) / 2);
    option.rect = QRect(QPoint(0, 0), QSize(glyphWidth, glyphHeight));
    // A glyph drawn once over the list's own solid background is the same pixels wherever it
    // is copied to on that background; the style draws each one with antialiased paths.
    const QBrush& background = palette().brush(backgroundRole());
    const bool copiesExactly = autoFillBackground() && background.style() == Qt::SolidPattern &&
                               background.color().alpha() == 255 && devicePixelRatio() == 1;
    if (!copiesExactly) {
        option.rect.moveTopLeft(topLeft);
        style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &painter, this);
        return;
    }
    const QString key = QStringLiteral("vvgron-radio-%1-%2-%3x%4-%5-%6-%7")
                            .arg(style()->name())
                            .arg(background.color().rgba())
                            .arg(static_cast<unsigned>(option.state))
                            .arg(glyphWidth)
                            .arg(glyphHeight)
                            .arg(option.palette.cacheKey())
                            .arg(static_cast<int>(option.palette.currentColorGroup()));
    QPixmap glyph;
    if (!QPixmapCache::find(key, &glyph)) {
        glyph = QPixmap(option.rect.size());
        glyph.fill(background.color());
        QPainter glyphPainter(&glyph);
        // As a painter on the widget starts.
        glyphPainter.setPen(palette().color(foregroundRole()));
        glyphPainter.setFont(font());
        style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &glyphPainter, this);
        glyphPainter.end();
        QPixmapCache::insert(key, glyph);
    }
    painter.drawPixmap(topLeft, glyph);
}

void OptionListWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();  // the other buttons do nothing, not even in the list's parents
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    const int item = ItemAt(point);
    if (item >= 0)
        PressItem(item, CheckArea(item).contains(point));
}

void OptionListWidget::PressItem(int item, bool inCheckArea) {
    requests_.SetCurrentItem(list_.Tag(), item);
    if (inCheckArea)
        requests_.Toggle(list_.Tag(), item);
    requests_.ReportClick(list_.Tag());
}

void OptionListWidget::keyPressEvent(QKeyEvent* event) {
    const int count = list_.OptionCount();
    const int current = list_.ItemIndex();
    int target = current;
    // Across columns Left and Right keep the row; in a single column they step like Up and Down.
    const int columnStep = count > ItemsPerColumn() ? ItemsPerColumn() : 1;
    switch (event->key()) {
        case Qt::Key_Up:
            target = current - 1;
            break;
        case Qt::Key_Down:
            target = current + 1;
            break;
        case Qt::Key_Left:
            target = current - columnStep;
            break;
        case Qt::Key_Right:
            target = current + columnStep;
            break;
        case Qt::Key_Home:
            target = 0;
            break;
        case Qt::Key_End:
            target = count - 1;
            break;
        case Qt::Key_Space:
            // Toggles like a press in the check area. A checked option is then reported as a
            // click, so the rules follow it as after a press; otherwise Space could pair a
            // distance with one that the rules forbid.
            if (current >= 0 && requests_.Toggle(list_.Tag(), current))
                requests_.ReportClick(list_.Tag());
            return;
        case Qt::Key_Plus:
        case Qt::Key_Minus:
            return;  // a radio list has nothing to set or clear
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    if (count == 0)
        return;
    // Without a current item every move key lands on the first item, End on the last.
    if (current < 0)
        target = event->key() == Qt::Key_End ? count - 1 : 0;
    target = std::clamp(target, 0, count - 1);
    // As in any radio group the keys pass over unavailable options, in the key's direction;
    // Home and End look inwards, a list without a current item from its first item.
    const bool backwards = current >= 0 && target < current && event->key() != Qt::Key_Home;
    const int stride = std::abs(target - current) == columnStep ? columnStep : 1;
    target = NextEnabled(target, backwards || event->key() == Qt::Key_End, stride);
    if (target < 0 || target == current)
        return;
    requests_.SetCurrentItem(list_.Tag(), target);
    requests_.ReportClick(list_.Tag());
}

int OptionListWidget::NextEnabled(int from, bool backwards, int stride) const {
    const int step = backwards ? -stride : stride;
    for (int i = from; i >= 0 && i < list_.OptionCount(); i += step) {
        if (list_.OptionEnabled(i))
            return i;
    }
    return -1;
}

void OptionListWidget::focusInEvent(QFocusEvent* event) {
    // A list reached before anyone used it makes its checked option current, so the focus
    // rectangle shows where the keyboard stands.
    if (list_.ItemIndex() < 0 && list_.CheckedIndex() >= 0) {
        // Announced below, after the group: named now, the option would come before its list.
        const QScopedValueRollback quiet(focusArriving_, true);
        requests_.SetCurrentItem(list_.Tag(), list_.CheckedIndex());
    }
    update(ItemRect(list_.ItemIndex()));
    QWidget::focusInEvent(event);
    // After the list's own focus event, which Qt sends once this handler has returned, so a
    // screen reader ends on the option rather than on the group.
    const bool byKeyboard =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QMetaObject::invokeMethod(
        this,
        [this, byKeyboard] {
            AnnounceFocus();
            if (byKeyboard && hasFocus())
                emit FocusedByKeyboard();
        },
        Qt::QueuedConnection);
}

void OptionListWidget::focusOutEvent(QFocusEvent* event) {
    update(ItemRect(list_.ItemIndex()));
    QWidget::focusOutEvent(event);
}

void OptionListWidget::CheckedChanged() {
    const auto shownChecked = std::find_if(announced_.begin(), announced_.end(),
                                           [](const AnnouncedState& s) { return s.checked; });
    if (shownChecked != announced_.end())
        OptionChanged(static_cast<int>(shownChecked - announced_.begin()));
    if (list_.CheckedIndex() >= 0)
        OptionChanged(list_.CheckedIndex());
}

void OptionListWidget::OptionChanged(int item) {
    update(ItemRect(item));
    AnnouncedState now{item == list_.CheckedIndex(), list_.OptionEnabled(item),
                       UnavailableReason(item)};
    AnnouncedState& before = announced_[item];
    AnnounceOptionChanged(*this, item, now.checked != before.checked, now.enabled != before.enabled,
                          now.reason != before.reason);
    before = std::move(now);
}

void OptionListWidget::CurrentItemChanged() {
    // The focus rectangle leaves one item and reaches another.
    update(ItemRect(paintedCurrent_));
    paintedCurrent_ = list_.ItemIndex();
    update(ItemRect(paintedCurrent_));
    AnnounceFocus();
}

void OptionListWidget::AnnounceFocus() const {
    if (hasFocus() && !focusArriving_)
        AnnounceOptionFocused(*this, list_.ItemIndex());
}

void DrawOptionText(QPainter& painter, const OptionListWidget& list, int index,
                    const QRect& textArea) {
    const QPalette& palette = list.palette();
    painter.save();
    painter.fillRect(textArea, palette.color(QPalette::Base));
    painter.setClipRect(textArea, Qt::IntersectClip);
    painter.setFont(list.font());
    const bool enabled = list.isEnabled() && list.List().OptionEnabled(index);
    painter.setPen(
        palette.color(enabled ? palette.currentColorGroup() : QPalette::Disabled, QPalette::Text));
    painter.setBackground(palette.color(QPalette::Base));
    painter.setBackgroundMode(Qt::OpaqueMode);
    const std::string_view text = list.List().OptionText(index);
    painter.drawText(textArea.left(), textArea.top() + 1 + list.fontMetrics().ascent(),
                     QString::fromUtf8(text));
    painter.restore();
}

}  // namespace vvgron
