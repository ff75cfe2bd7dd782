#pragma once
#include <QObject>
#include <QWidget>

#include <memory>

namespace RovoRodozoz {

class DraggableCollectionView;

// A range of tile indexes: first and count.
struct CollectionIndexRange {
    quint64 location = 0;
    quint64 length = 0;
    bool operator==(const CollectionIndexRange&) const = default;
};

// What the tiles of a draggable grid tell the grid's listener: a tile chosen, opened or
// deleted, a tile hovered, and which tiles came into sight. Every operation is optional:
// the sender asks answers() before each.
class DragCollectionDelegate {
public:
    enum class Operation { LoadingCollectionThumbnilImage, SelectSender, OpenSender, DeleteSender, HoverSender };

    virtual ~DragCollectionDelegate() = default;
    virtual bool answers(Operation operation) const = 0;

    virtual void loadingCollectionThumbnilImage(
        const CollectionIndexRange& previous, const CollectionIndexRange& withNewVisibleRows)
    {
    }
    // The sender is the content object of the tile.
    virtual void collectionViewWithSelectSender(
        DraggableCollectionView* collectionView, const std::shared_ptr<QObject>& sender)
    {
    }
    virtual void collectionViewWithOpenSender(
        DraggableCollectionView* collectionView, const std::shared_ptr<QObject>& sender)
    {
    }
    virtual void collectionViewWithDeleteSender(
        DraggableCollectionView* collectionView, const std::shared_ptr<QObject>& sender)
    {
    }
    // The sender is the hovered tile's view itself.
    virtual void collectionViewWithHoverSender(DraggableCollectionView* collectionView, QWidget* sender) { }
};

} // namespace RovoRodozoz
