#pragma once
#include "Platform/AppKit/CollectionViewItem.h"

namespace RovoRodozoz {

class CollectionItemView;
class CollectionImageView;

// The item of a photo grid: its view is a photo tile (CollectionItemView) whose tag-101
// image shows the photo. A grid whose prototype is of this class is a photo grid: its
// tiles give tool tips and open the preview on a double click. Selection is mirrored into
// the photo as CollectionViewItem does.
class PhotoCollectionViewItem : public Platform::AppKit::CollectionViewItem {
    Q_OBJECT
public:
    explicit PhotoCollectionViewItem(QObject* parent = nullptr);

    CollectionItemView* tile() const;
    CollectionImageView* photoView() const { return m_photoView; }
    void setSelected(bool selected) override;
    // Shows the photo's picture: the one it holds, else its thumbnail file read through the
    // bounded reader; the placeholder when neither can be shown.
    void setRepresentedObject(const std::shared_ptr<QObject>& object) override;

private:
    CollectionImageView* m_photoView = nullptr;
};

} // namespace RovoRodozoz
