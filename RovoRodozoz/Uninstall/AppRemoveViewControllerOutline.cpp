// AppRemoveViewController: its outline's data source and delegate (the header says which file holds what).
#include "RovoRodozoz/Uninstall/AppRemoveViewController.h"

#include "Corvath/category/NSNumberExtendTool.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/ItemDetailCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/Uninstall/LeftoverTree.h"
#include "RovoRodozoz/Uninstall/UninstallRun.h"
#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

using namespace Platform::AppKit;
using Platform::localized;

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
