// SpecialUninstallViewController: its outline's data source and delegate (the header says which file holds what).
#include "RovoRodozoz/Uninstall/SpecialUninstallViewController.h"

#include "Dunmere/model/app/AppItemNode.h"

namespace RovoRodozoz {

// ---- the tree of one application's leftovers ----

QList<SpecialUninstallViewController::Item> SpecialUninstallViewController::treeRoots() const
{
    return { m_bindDetailData.cbegin(), m_bindDetailData.cend() };
}

void SpecialUninstallViewController::dataChanged()
{
    quint64 size = 0, count = 0;
    for (const auto& node : std::as_const(m_bindDetailData)) {
        size += node->selectedSize();
        count += node->selectedCount();
    }
    m_selectedSize = size;
    m_selectedCount = count;
    showDescribe();
}

} // namespace RovoRodozoz
