/*
 * Turns an item count, a width and a tile size into tile frames, and turns points and rectangles
 * back into indexes. The answers all rest on columnsForWidth and on the strides, a stride being
 * one tile plus the gap after it, so frames and hit tests agree only while callers pass the same
 * width. Nothing is cached, so a changed size or spacing counts from the next call.
 */
#include "Platform/AppKit/CollectionViewGridLayout.h"

#include <algorithm>
#include <cmath>

namespace Platform::AppKit {

// Tiles 100 wide with a gap of 10 fit three times into 320, as floor(330 / 110) = 3, but only
// twice into 319.
int CollectionViewGridLayout::columnsForWidth(double width) const
{
    if (!isUsable())
        return 0;
    // n tiles take n * w + (n - 1) * spacing.
    int columns = std::max(1, int(std::floor((width + m_interitem) / strideX())));
    if (m_maxColumns > 0)
        columns = std::min(columns, m_maxColumns);
    return columns;
}

QRectF CollectionViewGridLayout::frameForItemAtIndex(qint64 index, double width) const
{
    const int columns = columnsForWidth(width);
    if (columns == 0 || index < 0)
        return {};
    const qint64 row = index / columns;
    const qint64 column = index % columns;
    return QRectF(QPointF(double(column) * strideX(), double(row) * strideY()), m_itemSize);
}

QSizeF CollectionViewGridLayout::contentSize(qint64 count, double width) const
{
    const int columns = columnsForWidth(width);
    if (columns == 0 || count <= 0)
        return QSizeF(0, 0);
    // Rounds up: 7 tiles in 3 columns take (7 + 2) / 3 = 3 rows.
    const qint64 rows = (count + columns - 1) / columns;
    const qint64 used = std::min<qint64>(count, columns);
    return QSizeF(double(used) * strideX() - m_interitem, double(rows) * strideY() - m_line);
}

std::pair<qint64, qint64> CollectionViewGridLayout::indexesInRect(const QRectF& rect, qint64 count, double width) const
{
    const int columns = columnsForWidth(width);
    if (columns == 0 || count <= 0 || rect.isEmpty() || rect.bottom() <= 0)
        return { 0, 0 };
    const qint64 firstRow = std::max<qint64>(0, qint64(std::floor(rect.top() / strideY())));
    // A row counts when any of it lies above the rectangle's bottom edge.
    const qint64 endRow = qint64(std::ceil(rect.bottom() / strideY()));
    // Capping first at count also keeps the clamp below valid, whose lower bound must not exceed
    // its upper one.
    const qint64 first = std::min(count, firstRow * columns);
    const qint64 end = std::clamp<qint64>(endRow * columns, first, count);
    return { first, end - first };
}

qint64 CollectionViewGridLayout::indexAtPoint(const QPointF& point, qint64 count, double width) const
{
    const int columns = columnsForWidth(width);
    if (columns == 0 || point.x() < 0 || point.y() < 0)
        return -1;
    const qint64 column = qint64(std::floor(point.x() / strideX()));
    const qint64 row = qint64(std::floor(point.y() / strideY()));
    // Without this, a point right of the last column would count as a tile of the next row.
    if (column >= columns)
        return -1;
    const qint64 index = row * columns + column;
    if (index >= count || !frameForItemAtIndex(index, width).contains(point))
        return -1;
    return index;
}

qint64 CollectionViewGridLayout::insertionIndexAtPoint(const QPointF& point, qint64 count, double width) const
{
    const int columns = columnsForWidth(width);
    if (columns == 0 || count <= 0)
        return 0;
    const qint64 row = std::max<qint64>(0, qint64(std::floor(point.y() / strideY())));
    const double x = std::max(0.0, point.x());
    qint64 column = std::min<qint64>(columns - 1, qint64(std::floor(x / strideX())));
    const double inTile = x - double(column) * strideX();
    // Past the last column this runs on to the next row's start: with 3 columns, the right half of
    // tile 2 gives 3.
    if (inTile > m_itemSize.width() / 2)
        ++column;
    return std::clamp<qint64>(row * columns + column, 0, count);
}

} // namespace Platform::AppKit
