#pragma once
#include "Platform/AppKit/CollectionViewItem.h"

namespace RovoRodozoz {

class SpecialAppItemView;

// The item of one special-uninstall row: its view is a SpecialAppItemView showing the
// application it represents. Entering a row takes the hover from every other row.
class SpecialAppsCollectionViewItem : public Platform::AppKit::CollectionViewItem {
    Q_OBJECT
public:
    explicit SpecialAppsCollectionViewItem(QObject* parent = nullptr);

    SpecialAppItemView* itemView() const;
    void setRepresentedObject(const std::shared_ptr<QObject>& object) override;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;
    Q_INVOKABLE void clearHover();
    void prepareForReuse() override;
};

} // namespace RovoRodozoz
