#pragma once
#include "Platform/AppKit/CollectionViewDelegate.h"
#include "Platform/AppKit/CollectionViewGridLayout.h"
#include "Platform/AppKit/CollectionViewItem.h"
#include "Platform/AppKit/RepeatingPass.h"

#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Platform::AppKit {

class ClipView;
class ScrollView;

// A grid of tiles, one per content object, made from the item prototype's maker and laid
// out by a grid layout whose tile size is the prototype view's size. Only the tiles inside
// the visible rectangle have items; a tile that leaves it gives its item back to a pool
// from which newItemForRepresentedObject takes it again. A press selects (with Control or
// Command it toggles, with Shift it extends), a press below the tiles clears the selection,
// and when reordering is allowed dragging the selected tiles moves them in the content.
class CollectionView : public View {
    Q_OBJECT
public:
    using Content = QList<std::shared_ptr<QObject>>;

    explicit CollectionView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~CollectionView() override;

    bool isFlipped() const override { return true; }

    Content content() const { return m_content; }
    // Remakes every shown tile; the selection is cleared.
    void setContent(const Content& content);
    qint64 numberOfItems() const { return m_content.size(); }

    // The maker of new items; one item made at once is kept as the prototype, whose view's
    // size becomes the tile size.
    void setItemPrototype(std::function<CollectionViewItem*()> maker);
    CollectionViewItem* itemPrototype() const { return m_prototype; }
    CollectionViewGridLayout& layout() { return m_layout; }
    const CollectionViewGridLayout& layout() const { return m_layout; }
    void setItemSize(const QSizeF& size);
    // An item for the object: from the pool, else from the maker; null without a maker.
    virtual CollectionViewItem* newItemForRepresentedObject(const std::shared_ptr<QObject>& object);
    // Every item the maker has made for tiles (the pool's reuse does not count).
    qint64 itemsMade() const { return m_itemsMade; }

    // Not owned.
    CollectionViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(CollectionViewDelegate* delegate) { m_delegate = delegate; }

    // The item of a shown tile; null when the tile is not shown.
    CollectionViewItem* itemAtIndex(qint64 index) const;
    // The content index of the tile whose view is, or holds, the widget; -1 when none.
    qint64 indexForItemView(const QWidget* view) const;
    QRectF frameForItemAtIndex(qint64 index) const;
    // The tile under the point, in the view's own numbers; -1 when none.
    qint64 indexOfItemAtPoint(const QPointF& point) const;

    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool selectable) { m_selectable = selectable; }
    bool allowsMultipleSelection() const { return m_allowsMultiple; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultiple = allows; }
    bool allowsReordering() const { return m_allowsReordering; }
    void setAllowsReordering(bool allows) { m_allowsReordering = allows; }
    const std::vector<qint64>& selectionIndexes() const { return m_selection; }
    void setSelectionIndexes(const QList<qint64>& indexes);
    // Moves the tiles to the insertion index (0 to count, old numbering); the moved tiles
    // stay selected. False when nothing moved.
    bool moveItems(const QList<qint64>& indexes, qint64 to);

    // One colour fills the view; two or more alternate by row of tiles.
    QList<QColor> backgroundColors() const { return m_backgroundColors; }
    void setBackgroundColors(const QList<QColor>& colors);
    // Stored only: the view draws no focus ring.
    int focusRingType() const { return m_focusRingType; }
    void setFocusRingType(int type) { m_focusRingType = type; }

    QRectF visibleRect() const;
    ScrollView* enclosingScrollView() const;
    // Makes the shown tiles match the visible rectangle.
    void tile();
    // While a press is being tracked (until its release), and while it drags tiles.
    bool isTracking() const { return m_tracking; }
    bool isDragging() const { return m_dragging; }
    // Where dragged tiles would go now; -1 while not dragging.
    qint64 dropIndex() const { return m_dragging ? m_dropIndex : -1; }

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseDragged(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    // After the release that ends a tracked press.
    virtual void mouseTrackingDidEnd() { }
    void viewFrameDidChange() override;
    void viewWillMoveToSuperview(QWidget* newSuperview) override;

private:
    struct Shown {
        CollectionViewItem* item = nullptr;
    };
    void recycle(CollectionViewItem* item);
    void recycleAll();
    void sizeToContent();
    void tileOnce();
    void showSelection();
    void markDragged(bool dragged);
    QList<qint64> selectionList() const { return QList<qint64>(m_selection.begin(), m_selection.end()); }

    Content m_content;
    std::function<CollectionViewItem*()> m_maker;
    CollectionViewItem* m_prototype = nullptr;
    CollectionViewGridLayout m_layout;
    std::map<qint64, CollectionViewItem*> m_shown;
    std::vector<CollectionViewItem*> m_pool;
    qint64 m_itemsMade = 0;
    CollectionViewDelegate* m_delegate = nullptr;
    std::vector<qint64> m_selection;
    bool m_selectable = true;
    bool m_allowsMultiple = false;
    bool m_allowsReordering = false;
    QList<QColor> m_backgroundColors { QColor(Qt::white) };
    int m_focusRingType = 0;
    QPointer<ClipView> m_clip;
    RepeatingPass m_tilePass;
    // Press tracking.
    bool m_tracking = false;
    bool m_dragging = false;
    qint64 m_pressIndex = -1;
    qint64 m_anchor = -1;
    QPointF m_pressPoint;
    qint64 m_dropIndex = -1;
    bool m_reselectOnRelease = false;
};

} // namespace Platform::AppKit
