#pragma once
#include "Platform/AppKit/CollectionViewItem.h"

namespace RovoRodozoz {

class PhotoImageView;

// The item of a book grid: the cover (tag 101) and, over it, a cover frame (tag 102) that
// shows only while the item is selected.
class iBookCollectionViewItem : public Platform::AppKit::CollectionViewItem {
    Q_OBJECT
public:
    explicit iBookCollectionViewItem(QObject* parent = nullptr);

    PhotoImageView* coverView() const { return m_cover; }
    Platform::AppKit::ImageView* frameView() const { return m_frame; }
    void setSelected(bool selected) override;
    // Shows the book's cover file through the bounded reader, else the placeholder.
    void setRepresentedObject(const std::shared_ptr<QObject>& object) override;

private:
    PhotoImageView* m_cover = nullptr;
    Platform::AppKit::ImageView* m_frame = nullptr;
};

} // namespace RovoRodozoz
