// ExtensionCleanViewController: button handlers and flow (the header says which file holds what).
#include "RovoRodozoz/Extensions/ExtensionCleanViewController.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSNumberExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Dunmere/MacFileAccesss/ExtensionOperation.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/progress/indeterminate/MaterialProgress.h"
#include "Platform/AppKit/CollectionView.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TableColumn.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Bridge/BridgeJob.h"
#include "RovoRodozoz/Bridge/ExtensionBridge.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Lists/ExtCollectionViewItem.h"
#include "RovoRodozoz/Lists/ExtensionGroupCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include <QTimer>

namespace RovoRodozoz {

using namespace Platform::AppKit;
using PageText::tr_;

namespace {

// The application's own items are never listed or counted.
bool isOwnItem(const ExtensionItem& item) { return item.itemName().toLower().contains(QLatin1String("dadu zeredad")); }

} // namespace

// The flags change only after the running test, so an ignored call leaves the state of the query
// in progress as it is.
void ExtensionCleanViewController::startQuery()
{
    // One query at a time on the shared driver: a refresh meanwhile is ignored.
    if (m_job->isRunning())
        return;
    m_isLoadingData = true;
    m_loadCompleted = false;
    ExtensionOperation& op = ExtensionOperation::shared();
    // Reset and delegate come before the worker starts: startRemoval uses the same shared
    // operation and must not leave its state to this run.
    op.reset();
    op.setDelegate(m_bridge.get());
    m_job->start([] { ExtensionOperation::shared().queryExtensions(); });
}

void ExtensionCleanViewController::onQueryCompleted()
{
    m_loadingProgress->stopAnimation();
    m_extensionGroups.clear();
    // The selection is dropped together with the old groups, since it points at one of them.
    setSelectedExt(nullptr);
    const auto kinds = ExtensionOperation::shared().extensions();
    if (!kinds.isEmpty()) {
        showPanel(m_dataPanel);
        m_extensionGroups = kinds;
        // The totals start from zero, so a refresh replaces the earlier figures instead of adding
        // to them.
        m_totalSize = m_totalCount = m_enableCount = 0;
        for (const Kind& kind : kinds) {
            ExtensionEntity::ItemList kept;
            for (const auto& item : kind->extensions()) {
                // Skipped before the enabled test, so both counts leave it out. A kind with 5
                // items, one of them own and two of the others disabled, adds 4 to the total and 2
                // to the enabled count.
                if (isOwnItem(*item))
                    continue;
                if (item->enabled())
                    ++m_enableCount;
                kept.append(item);
            }
            kind->setExtensions(kept);
            // Built after setExtensions, so the nodes follow the filtered list.
            kind->buildDataNodes();
            for (const auto& item : kept)
                m_totalSize += item->totalSize();
            m_totalCount += quint64(kept.size());
        }
        saveConfig([this](quint64& size, quint64& count, quint64& enabled) {
            size = m_totalSize;
            count = m_totalCount;
            enabled = m_enableCount;
        });
        m_extOutlineView->reloadData();
        performLayout();
        // The groups may have changed by the time the timer fires, and first() needs a list that
        // is not empty.
        QTimer::singleShot(100, this, [this] {
            if (!m_extensionGroups.isEmpty())
                setSelectedExt(m_extensionGroups.first());
        });
    } else {
        showNoData();
    }
    m_loadCompleted = true;
    m_isLoadingData = false;
}

void ExtensionCleanViewController::onRefreshClick(QObject*)
{
    // A removal uses the same job and shared operation, so a refresh is refused while one is under
    // way.
    if (m_job->isRunning() || m_step == PageStep::Removing)
        return;
    m_step = PageStep::None;
    showPanel(m_loadingPanel);
    clearRows();
    startQuery();
}

bool ExtensionCleanViewController::textViewClickedOnLink(TextView* textView, const QString& link)
{
    if (link != tr_("Text_Refresh"))
        return false;
    if (textView == m_tvNoData && !m_job->isRunning()) {
        showPanel(m_loadingPanel);
        m_loadCompleted = false;
        // The zero timer lets the link handler return before the query starts.
        QTimer::singleShot(0, this, [this] { startQuery(); });
    }
    // True also when no query was started: the link is ours either way.
    return true;
}

} // namespace RovoRodozoz
