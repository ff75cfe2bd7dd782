#pragma once
#include "Platform/AppKit/CollectionViewItem.h"

namespace RovoRodozoz {

// A grid item that mirrors its selection into the content object of its view: the
// object's check state follows the selection and its select mark hides when unselected.
class CollectionViewItem : public Platform::AppKit::CollectionViewItem {
    Q_OBJECT
public:
    explicit CollectionViewItem(QObject* parent = nullptr);

    qint64 index() const { return m_index; }
    void setIndex(qint64 index) { m_index = index; }
    void setSelected(bool selected) override;

    // The mirroring, shared with the photo item.
    static void mirrorSelection(const Platform::AppKit::CollectionViewItem& item, bool selected);

private:
    qint64 m_index = 0;
};

} // namespace RovoRodozoz
