#pragma once
#include "RovoRodozoz/Lists/DragCollectionDelegate.h"

#include "Pellion/scrollview/CollectionListener.h"
#include "Platform/AppKit/CollectionView.h"

#include <QImage>

namespace RovoRodozoz {

// The application's grid of tiles. Beyond the plain collection view it has a listener that
// its tiles report to (they find the grid by walking up), the notices "BackupItemSingleClick"
// and "Notify_Done" around its own press tracking, a report of which tiles are in sight, an
// optional line along its top edge, a background image tiled down its height, and default
// images for the tiles of media categories.
class DraggableCollectionView : public Platform::AppKit::CollectionView, public CollectionListener {
    Q_OBJECT
public:
    static const QString BackupItemSingleClick;
    static const QString NotifyDone;

    explicit DraggableCollectionView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~DraggableCollectionView() override;

    // The prototype item: its view's size is the tile size.
    Platform::AppKit::CollectionViewItem* collectionItem() const { return itemPrototype(); }
    void setCollectionItem(std::function<Platform::AppKit::CollectionViewItem*()> maker)
    {
        setItemPrototype(std::move(maker));
    }
    bool isShowBgVeiw() const { return m_isShowBgVeiw; }
    void setIsShowBgVeiw(bool on) { m_isShowBgVeiw = on; }
    quint64 exploreType() const { return m_exploreType; }
    void setExploreType(quint64 type) { m_exploreType = type; }
    bool topBorder() const { return m_topBorder; }
    void setTopBorder(bool on);
    QImage backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(const QImage& image);
    qint64 category() const { return m_category; }
    void setCategory(qint64 category) { m_category = category; }
    bool dragFinished() const { return m_dragFinished; }
    bool isDropBefore() const { return m_isDropBefore; }
    void setIsDropBefore(bool on) { m_isDropBefore = on; }
    bool forBidClick() const { return m_forBidClick; }
    void setForBidClick(bool on) { m_forBidClick = on; }
    // Not owned: the owners that listen hold the grid.
    DragCollectionDelegate* listener() const { return m_listener; }
    void setListener(DragCollectionDelegate* listener) { m_listener = listener; }
    bool listenerAnswers(DragCollectionDelegate::Operation operation) const
    {
        return m_listener && m_listener->answers(operation);
    }
    bool refresh() const { return m_refresh; }
    void setRefresh(bool on) { m_refresh = on; }
    qint32 totalCount() const { return m_totalCount; }
    void setTotalCount(qint32 count) { m_totalCount = count; }
    qint32 column() const { return m_column; }
    CollectionIndexRange visibleRows() const { return m_visibleRows; }

    // The grid that holds a tile's item view, or null; and the content object of that item
    // view, null when it is not (or no longer) a tile of the grid.
    static DraggableCollectionView* enclosingCollection(const QWidget* itemView);
    static std::shared_ptr<QObject> representedObjectOf(const QWidget* itemView);

    Platform::AppKit::CollectionViewItem* newItemForRepresentedObject(const std::shared_ptr<QObject>& object) override;
    Q_INVOKABLE bool mouseDownCanMoveWindow() const { return false; }
    // The scroll view's drawing pass: reports the tiles in sight when they changed.
    bool answers(Operation operation) const override { return operation == Operation::ShowVisibleRect; }
    void showVisibleRect() override;
    // Index of the tile at a point of the grid: columns by the grid's width times the row
    // plus the column, not held to the content; -1 while the tile size is zero.
    qint64 indexAtPoint(const QPointF& point) const;
    // A point of the nearest enclosing scroll view in the grid's numbers; zero without one.
    QPointF relativePoint(const QPointF& point) const;
    void clearOtherItemHoverStyle(QWidget* sender);
    // The tiles a rectangle shows (whole rows only), also storing the column count;
    // empty while the tile size is zero.
    CollectionIndexRange rangeIndexAtVisibleRect(const QRectF& rect);
    QRectF frameForRowOfItemAtIndex(quint64 index) const;
    QRectF frameForRowsAroundItemAtIndex(quint64 index) const;

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseTrackingDidEnd() override;

private:
    QImage defaultImage();

    bool m_isShowBgVeiw = true;
    quint64 m_exploreType = 0;
    bool m_topBorder = false;
    QImage m_backgroundImage;
    qint64 m_category = 0;
    bool m_dragFinished = true;
    bool m_isDropBefore = false;
    bool m_forBidClick = false;
    DragCollectionDelegate* m_listener = nullptr;
    bool m_refresh = false;
    qint32 m_totalCount = 0;
    qint32 m_column = 0;
    QImage m_defaultImage;
    bool m_defaultImageLoaded = false;
    CollectionIndexRange m_visibleRows;
};

} // namespace RovoRodozoz
