/*
 * Draws a scene tile, a rounded box with an optional image at the left and a title over a few
 * lines of description, and keeps its layout in step with hover and selection. Geometry is worked
 * out with y growing upwards, and toDrawing flips each rectangle just before it is painted. Each
 * tile also listens for the grid's select-all and deselect-all notifications from construction to
 * destruction. The font helpers serve both measuring and drawing, so the space reserved matches
 * the text painted.
 */
#include "RovoRodozoz/Lists/GridSceneItem.h"

#include "RovoRodozoz/Palette/CommonColors.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSImageExtendToolFit.h"

#include <QFontMetricsF>
#include <QPainterPath>

namespace RovoRodozoz {

namespace {

QFont titleFont() { return ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 14, false); }

QFont describeFont()
{
    QFont font = ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 12, false);
    font.setWeight(QFont::Light);
    return font;
}

double lineHeight(const QFont& font) { return QFontMetricsF(font).height(); }

// Wraps text into the rectangle by hand. Two description rows of 14 + 4 points give a height of
// 36, and 36 / 14 rounds down to 2 lines. Even a rectangle lower than one line gets one, cut by
// the clip.
void drawText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetricsF metrics(font);
    // Whole lines only; the last one that fits ends in "…" when text is left.
    const int lines = std::max(1, int(rect.height() / metrics.height()));
    QString rest = text;
    double y = rect.y();
    for (int line = 0; line < lines && !rest.isEmpty(); ++line) {
        qsizetype take = rest.size();
        // Steps back to the previous space until the line fits. If "alpha beta gamma" is too wide,
        // the next try is "alpha beta". A word too wide by itself loses one character at a time,
        // and stopping at one character means each pass uses up some text, so the outer loop moves
        // on.
        while (take > 1 && metrics.horizontalAdvance(rest.left(take)) > rect.width()) {
            const qsizetype space = rest.lastIndexOf(QLatin1Char(' '), take - 1);
            take = space > 0 ? space : take - 1;
        }
        QString shown = rest.left(take);
        rest = rest.mid(take).trimmed();
        if (line == lines - 1 && !rest.isEmpty())
            shown = metrics.elidedText(shown + QLatin1Char(' ') + rest, Qt::ElideRight, rect.width());
        painter.drawText(QRectF(rect.x(), y, rect.width(), metrics.height()), Qt::AlignLeft | Qt::AlignTop, shown);
        y += metrics.height();
    }
    painter.restore();
}

} // namespace

GridSceneItem::GridSceneItem(const QRectF& frame, QWidget* parent)
    : GridViewItem(frame, parent)
{
    commonInit();
}

GridSceneItem::GridSceneItem(const GridViewItemLayoutPtr& layout, const QString& reuseIdentifier, QWidget* parent)
    : GridViewItem(QRectF(), parent)
{
    setReuseIdentifier(reuseIdentifier);
    GridViewItem::setDefaultLayout(layout);
    setCurrentLayout(layout);
    commonInit();
}

GridSceneItem::~GridSceneItem()
{
    auto& center = Platform::NotificationCenter::defaultCenter();
    center.removeObserver(m_selectAll);
    center.removeObserver(m_deSelectAll);
}

void GridSceneItem::commonInit()
{
    m_margin = 10;
    m_imageSize = QSizeF(40, 40);
    m_describeRows = 2;
    auto& center = Platform::NotificationCenter::defaultCenter();
    // A notification without an object is meant for all grids. Otherwise its object must be a
    // widget that contains this tile, which is checked on arrival, so a tile moved to another grid
    // follows the new one.
    const auto fromOurGrid = [this](const Platform::Notification& n) {
        auto* grid = qobject_cast<QWidget*>(n.object);
        return !n.object || (grid && grid->isAncestorOf(this));
    };
    // Removed first thing in the destructor, so no notice reaches an item being destroyed.
    m_selectAll = center.addObserver(
        GridViewSelectAllItemsNotification, nullptr, [this, fromOurGrid](const Platform::Notification& n) {
            if (fromOurGrid(n))
                selectAll();
        });
    m_deSelectAll = center.addObserver(
        GridViewDeSelectAllItemsNotification, nullptr, [this, fromOurGrid](const Platform::Notification& n) {
            if (fromOurGrid(n))
                deSelectAll();
        });
}

void GridSceneItem::setItemDescribe(const QString& text)
{
    m_itemDescribe = text;
    update();
}

// The count is read while drawing, so a repaint is enough to apply it. With 0 rows the
// description's rectangle has no height and nothing is drawn for it.
void GridSceneItem::setDescribeRows(qint64 rows)
{
    m_describeRows = rows;
    update();
}

void GridSceneItem::prepareForReuse()
{
    GridViewItem::prepareForReuse();
    // Keeps a recycled tile from showing the last scene's image; until a new one is set, the text
    // block also takes up the image's space.
    setItemImage(QImage());
}

// Hover wins over selection, so a selected tile under the pointer wears the hover layout.
void GridSceneItem::chooseLayout()
{
    setCurrentLayout(hovered() ? hoverLayout() : selected() ? selectionLayout() : defaultLayout());
}

void GridSceneItem::setHovered(bool hovered)
{
    // The base stores the new state first, because chooseLayout reads it back.
    GridViewItem::setHovered(hovered);
    chooseLayout();
}

void GridSceneItem::setSelected(bool selected)
{
    GridViewItem::setSelected(selected);
    // Leaves hover out of account: a tile clicked under the pointer takes the selection layout at
    // once and returns to the hover one at the next hover change.
    setCurrentLayout(selected ? selectionLayout() : defaultLayout());
}

// Also makes the layout current at once, even on a tile that is hovered or selected.
void GridSceneItem::setDefaultLayout(const GridViewItemLayoutPtr& layout)
{
    GridViewItem::setDefaultLayout(layout);
    setCurrentLayout(layout);
}

// Flips a y-up rectangle into the painter's y-down space. In a tile 100 high, one at y 10 with
// height 20 lands at y 70.
QRectF GridSceneItem::toDrawing(const QRectF& r) const
{
    return QRectF(r.x(), height() - r.y() - r.height(), r.width(), r.height());
}

// Gives the y-up rectangle shared by title and description, centred vertically in the content.
// With margin 10, a 40-point image and content from x 5 to 205, it starts at 65 and is 130 wide,
// ending 10 short of the right edge. A block taller than the content starts at the bottom and runs
// over the top, where the clip in drawRect cuts it.
QRectF GridSceneItem::blockRect(const QRectF& c) const
{
    const bool image = !itemImage().isNull();
    const double h = (lineHeight(titleFont()) + 4) + double(m_describeRows) * (lineHeight(describeFont()) + 4);
    const double x = c.x() + 2 * m_margin + (image ? m_imageSize.width() : 0);
    const double y = h < c.height() ? c.y() + (c.height() - h) / 2 : c.y();
    const double w = c.width() - 2 * m_margin - (image ? m_imageSize.width() + m_margin : 0);
    return QRectF(x, y, w, h);
}

void GridSceneItem::drawRect(QPainter& painter, const QRectF&)
{
    const GridViewItemLayout& layout = layoutInUse();
    const double inset = layout.contentInset;
    // y-up from here on; toDrawing places each rectangle.
    const QRectF c = QRectF(QPointF(0, 0), size()).adjusted(inset, inset, -inset, -inset);
    QPainterPath box;
    box.addRoundedRect(toDrawing(c), layout.itemBorderRadius, layout.itemBorderRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Keeps everything inside the rounded corners. The selection ring is stroked along the same
    // path, so only the inner half of its width shows.
    painter.setClipPath(box);
    painter.fillPath(box, layout.backgroundColor);
    if (selected())
        painter.strokePath(box, QPen(layout.selectionRingColor, layout.selectionRingLineWidth));
    if (!itemImage().isNull()) {
        const QRectF r(
            m_margin, c.y() + (c.height() - m_imageSize.height()) / 2, m_imageSize.width(), m_imageSize.height());
        ExtendTool::drawCenteredInRect(itemImage(), painter, toDrawing(r), 2, 1.0);
    }
    const QRectF b = blockRect(c);
    const double line = lineHeight(describeFont()) + 4;
    const double rows = double(m_describeRows) * line;
    // With y growing upwards, the title's part lies above the description rows, so it starts at
    // the block's bottom plus their height.
    drawTitle(painter, QRectF(b.x(), b.y() + rows, b.width(), b.height() - rows));
    drawDescribe(painter, QRectF(b.x(), b.y(), b.width(), rows));
    painter.restore();
}

void GridSceneItem::drawTitle(QPainter& painter, const QRectF& rect) const
{
    drawText(painter, toDrawing(rect), itemTitle(), titleFont(), CommonColors::shared().titleColor());
}

void GridSceneItem::drawDescribe(QPainter& painter, const QRectF& rect) const
{
    drawText(painter, toDrawing(rect), m_itemDescribe, describeFont(), CommonColors::shared().subTitleColor());
}

} // namespace RovoRodozoz
