// AppRemoveViewController: its outline's data source and delegate (the header says which file holds what).
#include "RovoRodozoz/Uninstall/AppRemoveViewController.h"

#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "RovoRodozoz/Lists/OutlineView.h"

namespace RovoRodozoz {

// ---- tree ----

QList<AppRemoveViewController::Item> AppRemoveViewController::treeRoots() const
{
    QList<Item> out;
    if (m_currApp)
        for (const auto& node : m_currApp->bindingItems())
            out.append(node);
    return out;
}

Platform::AppKit::OutlineView* AppRemoveViewController::treeOutline() const { return m_ovAppDetail; }

void AppRemoveViewController::dataChanged()
{
    if (!m_currApp)
        return;
    m_currApp->addUpSelectedCountAndSize();
    m_selectedSize = m_currApp->selectedSize();
    m_selectedCount = m_currApp->selectedCount();
    showDescribe();
}

} // namespace RovoRodozoz
