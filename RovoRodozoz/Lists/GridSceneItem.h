#pragma once
#include "Platform/NotificationCenter.h"
#include "RovoRodozoz/Lists/GridViewItem.h"

namespace RovoRodozoz {

// A grid-view tile with an image on the left and, beside it, a title over a description of
// several rows, in a rounded box whose look follows hover, then selection.
class GridSceneItem : public GridViewItem {
    Q_OBJECT
public:
    explicit GridSceneItem(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    GridSceneItem(const GridViewItemLayoutPtr& layout, const QString& reuseIdentifier, QWidget* parent = nullptr);
    ~GridSceneItem() override;

    QString itemDescribe() const { return m_itemDescribe; }
    void setItemDescribe(const QString& text);
    qint64 describeRows() const { return m_describeRows; }
    void setDescribeRows(qint64 rows);
    double margin() const { return m_margin; }
    QSizeF imageSize() const { return m_imageSize; }

    bool isFlipped() const override { return false; }
    void prepareForReuse() override;
    void setHovered(bool hovered) override;
    void setSelected(bool selected) override;
    void setDefaultLayout(const GridViewItemLayoutPtr& layout) override;
    // Also on the grid view's select-all and deselect-all notices, from the grid that holds
    // the item (or from no grid in particular).
    void deSelectAll() { setSelected(false); }
    void selectAll() { setSelected(true); }
    bool isReuseable() const override { return !selected(); }

    // The text block inside the content rectangle, both y-up.
    QRectF blockRect(const QRectF& content) const;

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    // In y-up rectangles.
    void drawTitle(QPainter& painter, const QRectF& rect) const;
    void drawDescribe(QPainter& painter, const QRectF& rect) const;

private:
    void commonInit();
    void chooseLayout();
    // A y-up rectangle in the view's drawing numbers.
    QRectF toDrawing(const QRectF& upRect) const;

    QString m_itemDescribe;
    qint64 m_describeRows = 2;
    double m_margin = 10;
    QSizeF m_imageSize { 40, 40 };
    Platform::NotificationCenter::Token m_selectAll = 0;
    Platform::NotificationCenter::Token m_deSelectAll = 0;
};

// A scene tile with nothing of its own.
class GridModeItem : public GridSceneItem {
    Q_OBJECT
public:
    using GridSceneItem::GridSceneItem;
};

} // namespace RovoRodozoz
