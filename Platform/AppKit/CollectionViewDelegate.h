#pragma once
#include <QList>

namespace Platform::AppKit {

class CollectionView;

// What a collection view asks and tells its owner; every answer has a default.
class CollectionViewDelegate {
public:
    virtual ~CollectionViewDelegate() = default;
    virtual void selectionDidChange(CollectionView* collectionView) { Q_UNUSED(collectionView) }
    // Asked before tiles dragged to a new place move there (to: 0 to count, in the old numbering).
    virtual bool shouldMoveItems(CollectionView* collectionView, const QList<qint64>& indexes, qint64 to)
    {
        Q_UNUSED(collectionView)
        Q_UNUSED(indexes)
        Q_UNUSED(to)
        return true;
    }
    // The tiles moved; first is the new index of the first of them.
    virtual void didMoveItems(CollectionView* collectionView, const QList<qint64>& indexes, qint64 first)
    {
        Q_UNUSED(collectionView)
        Q_UNUSED(indexes)
        Q_UNUSED(first)
    }
};

} // namespace Platform::AppKit
