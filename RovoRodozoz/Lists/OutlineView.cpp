/*
 * Changes the platform outline where pages need their own behavior: presses, indentation, row
 * dividers, selection color and disclosure buttons. A press is first put to the single-click
 * delegate, which may take it as a click on the item, as a hit on its check box or as leave to
 * select the row; then the base class handles it. Delegate calls are guarded by asks(), which is
 * false without a delegate or when the delegate does not answer that operation, so a missing
 * answer counts as a refusal for clicks and selection but leaves the indentation unchanged.
 */
#include "RovoRodozoz/Lists/OutlineView.h"

#include "Corvath/category/NSImageExtendTool.h"
#include "Platform/AppKit/Button.h"
#include "RovoRodozoz/Lists/TableDividingLines.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using Platform::AppKit::Button;
using Platform::AppKit::Menu;
using Platform::AppKit::TableRowView;
using Platform::AppKit::View;
namespace RovoRodozoz {

using Op = OutlineViewSingleClick::Operation;

const QString OutlineView::CheckboxColumn = QStringLiteral("CheckboxColumn");
const QString OutlineView::DisclosureButtonKey = QStringLiteral("NSOutlineViewDisclosureButtonKey");

OutlineView::OutlineView(const QRectF& frame, QWidget* parent)
    : Platform::AppKit::OutlineView(frame, parent)
{
    setFocusPolicy(Qt::NoFocus);
    setBackgroundColor(Qt::transparent);
    setHasDividingLine(false);
}

QColor OutlineView::selectionHighlightColor() const
{
    // Style None gives an invalid color, which differs from the valid but transparent default.
    if (selectionHighlightStyle() == Platform::AppKit::TableView::SelectionHighlightStyle::None)
        return {};
    return m_selectionHighlightColor;
}

void OutlineView::setHasDividingLine(bool has)
{
    // This flag decides whether drawGridInClipRect draws the lines itself or leaves them to the
    // base class.
    m_hasDividingLine = has;
    setDividingLineGrid(*this, has);
}

QWidget* OutlineView::cellViewOfItem(const Item& item, const QString& columnName) const
{
    const qint64 row = rowForItem(item);
    const qint64 column = columnWithIdentifier(columnName);
    if (row < 0 || column < 0)
        return nullptr;
    return viewAtColumn(column, row, false);
}

QWidget* OutlineView::makeViewWithIdentifier(const QString& identifier, QObject* owner)
{
    QWidget* view = Platform::AppKit::OutlineView::makeViewWithIdentifier(identifier, owner);
    if (identifier == DisclosureButtonKey)
        if (auto* button = qobject_cast<Button*>(view))
            button->setImage(ExtendTool::createTintedImageWithColor(button->image(), QColor(Qt::blue)));
    return view;
}

// Takes the standard disclosure buttons out of the shown rows after tiling. They are matched by
// identifier, so a page's own buttons stay.
void OutlineView::didTile()
{
    // Pages open and close rows with their own buttons.
    for (TableRowView* row : shownRowViews())
        for (QWidget* sub : row->subviews())
            if (auto* v = qobject_cast<View*>(sub); v && v->identifier() == DisclosureButtonKey)
                v->removeFromSuperview();
}

QRectF OutlineView::frameOfCellAtColumn(qint64 column, qint64 row) const
{
    QRectF f = Platform::AppKit::OutlineView::frameOfCellAtColumn(column, row);
    // A delegate that refuses the level takes one step off. With 16 per level, a row at level 2
    // moves right by 32, or by 16 when refused, and loses the same width, so its right edge stays
    // put.
    qint64 level = levelForRow(row);
    if (asks(Op::AllowLevelAtItem)
        && !m_singleDelegate->allowLevelAtItem(const_cast<OutlineView*>(this), itemAtRow(row)))
        --level;
    // A null frame is returned as it is; indenting it would give a negative width.
    if (level <= 0 || f.isNull())
        return f;
    const double indent = indentationPerLevel() * double(level);
    return QRectF(f.x() + indent, f.y(), f.width() - indent, f.height());
}

Menu* OutlineView::menuForEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // A missing event is treated like a point outside the rows: no menu.
    const qint64 row = event ? rowAtPoint(event->position()) : -1;
    if (row < 0)
        return nullptr;
    const Item item = itemAtRow(row);
    // The row is selected before its menu opens, but only if the delegate calls it a child and
    // allows selection. The menu is returned for a valid row either way.
    if (item && asks(Op::IsChildAtRow) && m_singleDelegate->isChildAtRow(this, row) && asks(Op::AllowSelectedAtItem)
        && m_singleDelegate->allowSelectedAtItem(this, item))
        selectRowIndexes({ row }, false);
    return menu();
}

void OutlineView::mouseDown(QMouseEvent* event)
{
    const QPointF p = event->position();
    const qint64 row = rowAtPoint(p);
    const QRectF r = rectOfRow(row);
    const Item item = itemAtRow(row);
    if (row >= 0 && item && asks(Op::AllowClickAtItem) && m_singleDelegate->allowClickAtItem(this, item)) {
        const qint64 c = columnWithIdentifier(CheckboxColumn);
        // Without a check-box column the whole row is one click target. With one, clickAtItem is
        // not called, and the press either hits the box or may select the row.
        if (c < 0) {
            if (asks(Op::ClickAtItem))
                m_singleDelegate->clickAtItem(this, item);
        } else {
            const QRectF q = rectOfColumn(c);
            // Unless a subclass overrides preparedCellSize this is zero, so the hit area is empty
            // and the press falls to the selection branch.
            const QSizeF s = preparedCellSize(c, row);
            const bool child = asks(Op::IsChildAtRow) && m_singleDelegate->isChildAtRow(this, row);
            // Measured from the outline's left edge, as for a check-box column that starts there.
            const double x = child ? q.width() - s.width() - 4 : (q.width() - s.width()) * 0.5;
            // In a column 40 wide, a box of 18 starts at 18 for a child row and at 11 for another
            // row. In a row at y 64 and 32 high it starts at y 71.
            const QRectF hit(x, r.y() + (r.height() - s.height()) * 0.5, s.width(), s.height());
            const bool inBox = !hit.isEmpty() && hit.contains(p);
            const bool allowed
                = [&] { return asks(Op::AllowSelectedAtItem) && m_singleDelegate->allowSelectedAtItem(this, item); }();
            if (inBox) {
                if (allowed && asks(Op::SelectedAtItem))
                    m_singleDelegate->selectedAtItem(this, item);
            } else if (child && allowed) {
                // Replaces the current selection instead of adding to it.
                selectRowIndexes({ row }, false);
            }
        }
    }
    Platform::AppKit::OutlineView::mouseDown(event);
}

void OutlineView::drawGridInClipRect(QPainter& painter, const QRectF& clipRect)
{
    if (!m_hasDividingLine) {
        Platform::AppKit::OutlineView::drawGridInClipRect(painter, clipRect);
        return;
    }
    painter.save();
    QPen pen = painter.pen();
    // Without a valid color of its own the line keeps the painter's pen color.
    if (m_dividingLineColor.isValid())
        pen.setColor(m_dividingLineColor);
    pen.setWidthF(1);
    painter.setPen(pen);
    if (gridStyleMask() & SolidVerticalGridLineMask) {
        const QPainterPath path = columnDividersInRect(*this, clipRect);
        painter.drawPath(path);
    }
    if (gridStyleMask() & SolidHorizontalGridLineMask) {
        // Only rows touching the clip rectangle are drawn; a count of zero skips the loop.
        const auto [first, count] = rowsInRect(clipRect);
        for (qint64 row = first; row < first + count; ++row) {
            const QRectF r = rectOfRow(row);
            // The half unit keeps the line inside the row: for y 32 and height 32 it is centred on
            // 63.5 and covers 63 to 64.
            const double y = r.y() + r.height() - 0.5;
            painter.drawLine(QPointF(r.x() + 10, y), QPointF(r.x() + r.width() - 10, y));
        }
    }
    painter.restore();
}

} // namespace RovoRodozoz
