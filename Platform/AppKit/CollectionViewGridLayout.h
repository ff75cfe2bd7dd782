#pragma once
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <utility>

namespace Platform::AppKit {

// Where the tiles of a collection view go: rows of equal tiles, left to right and top
// to bottom, as many columns as the width holds (at least one), optionally capped.
// A tile size of zero or less lays nothing out, so no question divides by it.
class CollectionViewGridLayout {
public:
    QSizeF itemSize() const { return m_itemSize; }
    void setItemSize(const QSizeF& size) { m_itemSize = size; }
    double minimumInteritemSpacing() const { return m_interitem; }
    void setMinimumInteritemSpacing(double spacing) { m_interitem = spacing < 0 ? 0 : spacing; }
    double minimumLineSpacing() const { return m_line; }
    void setMinimumLineSpacing(double spacing) { m_line = spacing < 0 ? 0 : spacing; }
    // 0: no cap.
    int maximumNumberOfColumns() const { return m_maxColumns; }
    void setMaximumNumberOfColumns(int columns) { m_maxColumns = columns < 0 ? 0 : columns; }

    // Whether tiles can be placed at all.
    bool isUsable() const { return m_itemSize.width() > 0 && m_itemSize.height() > 0; }
    // 0 when the layout is not usable.
    int columnsForWidth(double width) const;
    QRectF frameForItemAtIndex(qint64 index, double width) const;
    QSizeF contentSize(qint64 count, double width) const;
    // First index and count of the tiles that meet the rectangle.
    std::pair<qint64, qint64> indexesInRect(const QRectF& rect, qint64 count, double width) const;
    // The tile under the point, -1 when none (gaps between tiles included).
    qint64 indexAtPoint(const QPointF& point, qint64 count, double width) const;
    // Where a tile dropped at the point goes in, 0 to count: before the tile under the
    // point when in its left half, after it in its right half.
    qint64 insertionIndexAtPoint(const QPointF& point, qint64 count, double width) const;

private:
    double strideX() const { return m_itemSize.width() + m_interitem; }
    double strideY() const { return m_itemSize.height() + m_line; }

    QSizeF m_itemSize;
    double m_interitem = 0;
    double m_line = 0;
    int m_maxColumns = 0;
};

} // namespace Platform::AppKit
