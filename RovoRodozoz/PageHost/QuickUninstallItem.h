#pragma once
#include "Platform/AppKit/CollectionViewItem.h"

namespace RovoRodozoz {

class CustomCornerView;

// One tile of the quick-uninstall strip: the application's icon in a bordered corner
// tile, which tells the strip's listener of a press. A placeholder (no path) has no tip.
class QuickUninstallItem : public Platform::AppKit::CollectionViewItem {
    Q_OBJECT
public:
    static constexpr double kTile = 54;

    explicit QuickUninstallItem(QObject* parent = nullptr);

    CustomCornerView* cornerView() const { return m_corner; }
    void setRepresentedObject(const std::shared_ptr<QObject>& object) override;

private:
    CustomCornerView* m_corner = nullptr;
};

} // namespace RovoRodozoz
