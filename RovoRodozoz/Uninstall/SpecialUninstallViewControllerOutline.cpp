// SpecialUninstallViewController: its outline's data source and delegate (the header says which file holds what).
#include "RovoRodozoz/Uninstall/SpecialUninstallViewController.h"

#include "Corvath/category/NSNumberExtendTool.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Bridge/AppRemoveBridge.h"
#include "RovoRodozoz/Bridge/AppScanBridge.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/ItemDetailCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/Uninstall/LeftoverTree.h"
#include "RovoRodozoz/Uninstall/UninstallRun.h"
#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

using Platform::localized;

using namespace Platform::AppKit;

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
