// AppUninstallViewController: button handlers and flow (the header says which file holds what).
#include "RovoRodozoz/Uninstall/AppUninstallViewController.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/category/NSNumberExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/ShownProgress.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Marrowfield/BaseNode.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/progress/indeterminate/MaterialProgress.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Bridge/AppsDelegateBridge.h"
#include "RovoRodozoz/Bridge/BridgeJob.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Buttons/SortImageView.h"
#include "RovoRodozoz/Cells/AppCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Uninstall/AppGroups.h"
#include "RovoRodozoz/Uninstall/AppListCells.h"
#include "RovoRodozoz/Uninstall/AppRemoveViewController.h"
#include <QLineEdit>
#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

using namespace Platform::AppKit;
using PageText::tr_;

// ---- loading ----

void AppUninstallViewController::startLoading()
{
    m_isLoadingData = true;
    m_loadCompleted = false;
    showPanel(m_loadingPanel);
    m_loadingProgress->updateText(tr_("Text_Loading"));
    m_loadingProgress->startAnimation();
    runLoad();
}

void AppUninstallViewController::onLoadProgress(double progress)
{
    m_loadingProgress->updateText(QString::asprintf("%.2f %%", shownProgress(progress) * 100));
}

void AppUninstallViewController::onLoadCompleted()
{
    if (m_loadCompleted && !m_isLoadingData)
        return;
    m_loadingProgress->updateText(QString::asprintf("%.2f %%", 100.0));
    m_loadingProgress->stopAnimation();
    m_loadCompleted = true;
    m_isLoadingData = false;
    if (!appList().isEmpty()) {
        filterData(m_tfSearch->text(), m_ascending);
    } else {
        clearData();
        showNoData();
    }
    callUninstallHandler();
}

void AppUninstallViewController::onRefreshClick(QObject*)
{
    if (m_isLoadingData)
        return;
    clearData();
    startLoading();
}

bool AppUninstallViewController::textViewClickedOnLink(TextView* textView, const QString& link, qsizetype)
{
    if (link != tr_("Text_Refresh"))
        return false;
    if (textView == m_tvNoData && !m_isLoadingData)
        startLoading();
    return true;
}

void AppUninstallViewController::onSortClick(QObject* sender)
{
    auto* image = qobject_cast<SortImageView*>(sender);
    if (!image || !image->isSelected())
        return;
    if (quint64(image->tag()) != m_sort) {
        m_sort = quint64(image->tag());
        if (m_removeVC)
            m_removeVC->checkStatus();
    }
    m_ascending = image->ascending();
    filterData(m_tfSearch->text(), m_ascending);
}

void AppUninstallViewController::onTextChanged(QObject*)
{
    if (!mayLeaveRemovePage())
        return;
    filterData(m_tfSearch->text(), m_ascending);
}

} // namespace RovoRodozoz
