/*
 * Paints a column header as a filled strip with border lines and a title, and keeps a real check
 * box widget placed over it. drawWithFrame leads through the code: drawInRect paints, then
 * placeCheckbox positions the widget, so drawing is also what puts the box into the header.
 * Ownership of the box passes from the cell to the header view at that point.
 */
#include "RovoRodozoz/Lists/CheckTableHeaderCell.h"

#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

using Platform::AppKit::AttributedString;
using Platform::AppKit::Button;
using Platform::AppKit::TableHeaderCell;

namespace RovoRodozoz {

CheckTableHeaderCell::CheckTableHeaderCell(const TableHeaderCell& cell, NoCheckbox)
    : HeaderTitleCell(cell.stringValue(), false, 0, false)
{
}

CheckTableHeaderCell::CheckTableHeaderCell(const TableHeaderCell& cell)
    : CheckTableHeaderCell(cell, NoCheckbox {})
{
    auto* box = new CheckBoxButton(QRectF(0, 0, 14, 14));
    box->setButtonType(Button::ButtonType::Switch);
    box->setEnabled(true);
    box->setState(Button::OffState);
    // Created without a parent, so the cell must free it until it is placed. The QPointer turns
    // null when the header view destroys the box, which keeps the destructor from touching it.
    m_checkbox = box;
}

std::unique_ptr<CheckTableHeaderCell> CheckTableHeaderCell::initWithSelectCell(const TableHeaderCell& cell)
{
    return std::unique_ptr<CheckTableHeaderCell>(new CheckTableHeaderCell(cell, NoCheckbox {}));
}

CheckTableHeaderCell::~CheckTableHeaderCell()
{
    // A box the header took lives and goes with the header; one never placed goes here.
    if (m_checkbox && !m_checkbox->parentWidget())
        delete m_checkbox.data();
}

std::unique_ptr<TableHeaderCell> CheckTableHeaderCell::copy() const
{
    auto c = initWithSelectCell(*this);
    // The constructor carries over only the plain string, so the other display values are copied
    // one by one.
    c->setAttributedStringValue(attributedStringValue());
    c->setSort(ascending(), priority());
    c->setHasLeftTitleBorderLine(hasLeftTitleBorderLine());
    c->setBackgroundGradient(backgroundGradient());
    c->setHasTitleBorderline(hasTitleBorderline());
    return c;
}

void CheckTableHeaderCell::drawBackgroundInRect(QPainter& painter, const QRectF& r, bool)
{
    // For r at 0, 0 sized 30 by 24 this gives x -1, y 1, 31 by 23: the left edge moves one unit
    // out, while the right and bottom edges stay.
    const QRectF b(r.x() - 1, r.y() + 1, r.width() + 1, r.height() - 1);
    const QColor line = CommonColors::shared().titleBorderlineColor();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(line, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(b);
    if (hasTitleBorderline())
        drawTitleLines(painter, b);
    painter.restore();
}

void CheckTableHeaderCell::drawInRect(QPainter& painter, const QRectF& r, bool highlighted)
{
    painter.fillRect(r, CommonColors::shared().backgroundColor());
    drawBackgroundInRect(painter, r, highlighted);
    QRectF t = insetTitle(r);
    t.moveTop(r.y() + 12);
    attributedStringValue().draw(painter, t);
}

void CheckTableHeaderCell::placeCheckbox(const QRectF& r, QWidget* headerView)
{
    if (!m_checkbox || !headerView)
        return;
    const QSizeF size = m_checkbox->frame().size();
    // Only the size of r counts. A 14 by 14 box in a 31 by 24 column gets ceil((29 - 14) / 2) + 1
    // = 9 across and (24 - 14) / 2 + 1 = 6 down; rounding up keeps x whole.
    const QRectF place(std::ceil(((r.width() - 2) - size.width()) / 2) + 1, (r.height() - size.height()) / 2 + 1,
        size.width(), size.height());
    if (m_checkbox->parentWidget() != headerView) {
        if (auto* header = qobject_cast<Platform::AppKit::View*>(headerView))
            header->addSubview(m_checkbox);
        else
            m_checkbox->setParent(headerView);
    }
    // drawWithFrame ends here each time, so an unchanged frame is left alone instead of being set
    // again during painting.
    if (m_checkbox->frame() != place)
        m_checkbox->setFrame(place);
}

void CheckTableHeaderCell::drawWithFrame(QPainter& painter, const QRectF& r, QWidget* view)
{
    drawInRect(painter, r, false);
    if (!hasTitleBorderline())
        drawOuterLines(painter, view);
    placeCheckbox(r, view);
}

} // namespace RovoRodozoz
