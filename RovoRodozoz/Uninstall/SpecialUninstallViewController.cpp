#include "RovoRodozoz/Uninstall/SpecialUninstallViewController.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Marrowfield/BaseInfoEntity.h"
#include "Pellion/progress/indeterminate/MaterialProgress.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Bridge/AppListingBridge.h"
#include "RovoRodozoz/Bridge/AppRemoveBridge.h"
#include "RovoRodozoz/Bridge/AppScanBridge.h"
#include "RovoRodozoz/Bridge/BridgeJob.h"
#include "RovoRodozoz/Buttons/BlockClickView.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Feeds/FeedLink.h"
#include "RovoRodozoz/Lists/DropListView.h"
#include "RovoRodozoz/Lists/DropdownPopupViewController.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/PageKit/UpCall.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Uninstall/CustomAppIdentifiers.h"
#include "RovoRodozoz/Uninstall/UninstallRun.h"

namespace RovoRodozoz {

using Platform::localized;

static QString tr_(const char* key) { return localized(QLatin1String(key)); }

SpecialUninstallViewController::SpecialUninstallViewController(std::function<void()> updateHandler, QWidget* parent)
    : View(QRectF(0, 0, 750, 660), parent)
    , m_updateSpecialUninstall(std::move(updateHandler))
    , m_uninstallOP(std::make_shared<UninstallOperation>())
{
    const CommonColors& colors = CommonColors::shared();
    m_titleColor = colors.stepTitleTextColor();
    m_markColor = colors.stepTitleMarkTextColor();
    m_descColor = colors.stepDescribleTextColor();
    m_explainTextColor = colors.explainTextColor();

    m_listingBridge = AppListingBridge::create();
    connect(m_listingBridge.get(), &AppListingBridge::recordListed, this, &SpecialUninstallViewController::classify);
    connect(m_listingBridge.get(), &AppListingBridge::listingCompleted, this,
        &SpecialUninstallViewController::onLoadCompleted);
    m_appOp = std::make_shared<AppOperation>();
    std::weak_ptr<AppOperation> op = m_appOp;
    m_loadJob = std::make_unique<BridgeJob>(m_listingBridge, [op] {
        if (auto o = op.lock()) {
            o->stop();
            o->resume();
        }
    });
    m_checkImage = ExtendTool::getSVGImage(QStringLiteral("Checked"), { 128, 128 });
    static const char* const marks[3] = { "One_Step", "Two_Step", "Three_Step" };
    static const char* const pale[3] = { "One_Step_pale", "Two_Step_Pale", "Three_Step_Pale" };
    for (int i = 0; i < 3; ++i) {
        m_stepImages[i] = ExtendTool::getImage(QLatin1String(marks[i]));
        m_stepPaleImages[i] = ExtendTool::getImage(QLatin1String(pale[i]));
    }

    // The selected application's scan and removal, each through one adapter and one job.
    m_scanBridge = AppScanBridge::create();
    connect(
        m_scanBridge.get(), &AppScanBridge::recordScanStarted, this, &SpecialUninstallViewController::onScanStarted);
    connect(m_scanBridge.get(), &AppScanBridge::recordScanProgressed, this,
        &SpecialUninstallViewController::onScanProgress);
    connect(m_scanBridge.get(), &AppScanBridge::itemFound, this, &SpecialUninstallViewController::onItemFound);
    connect(m_scanBridge.get(), &AppScanBridge::recordScanCompleted, this,
        &SpecialUninstallViewController::onScanCompleted);
    connect(m_scanBridge.get(), &DataChangeBridge::rowsChanged, this, [this] { dataChanged(); });
    m_removeBridge = AppRemoveBridge::create();
    connect(m_removeBridge.get(), &AppRemoveBridge::recordRemoveStarted, this,
        &SpecialUninstallViewController::onRemoveStarted);
    connect(m_removeBridge.get(), &AppRemoveBridge::recordItemRemoved, this,
        &SpecialUninstallViewController::onItemRemoved);
    connect(m_removeBridge.get(), &AppRemoveBridge::recordRemoveCompleted, this,
        &SpecialUninstallViewController::onRemoveCompleted);
    m_run = std::make_unique<UninstallRun>(m_uninstallOP, m_scanBridge, m_removeBridge);

    buildViews();
    showContent(m_choicePanel);
    updateDefineApps();
}

SpecialUninstallViewController::~SpecialUninstallViewController()
{
    // The listing worker must be gone before the operation it runs, and no
    // scan or removal may run past here: the records point to the adapters.
    m_loadJob->stop();
    m_run->stopWorkers();
    for (const QList<Record>* list : { &m_i386Apps, &m_nonDefaultApps, &m_uncertainApps, &m_customApps })
        for (const Record& app : *list) {
            app->setScanDelegate(nullptr);
            app->setRemoveDelegate(nullptr);
        }
    if (m_selAppEntity) {
        m_selAppEntity->setScanDelegate(nullptr);
        m_selAppEntity->setRemoveDelegate(nullptr);
    }
    m_delegate = nullptr;
}

QList<SpecialUninstallViewController::Record> SpecialUninstallViewController::listOf(qint64 filter) const
{
    switch (filter) {
    case NotX64:
        return m_i386Apps;
    case NonDefaultLocation:
        return m_nonDefaultApps;
    case Uncertain:
        return m_uncertainApps;
    case Custom:
        return m_customApps;
    default:
        return {};
    }
}

QList<SpecialUninstallViewController::Record>* SpecialUninstallViewController::mutableList(qint64 filter)
{
    switch (filter) {
    case NotX64:
        return &m_i386Apps;
    case NonDefaultLocation:
        return &m_nonDefaultApps;
    case Uncertain:
        return &m_uncertainApps;
    case Custom:
        return &m_customApps;
    default:
        return nullptr;
    }
}

void SpecialUninstallViewController::waitForLoad() { m_loadJob->wait(); }

// ---- panels ----

void SpecialUninstallViewController::showContent(QWidget* panel)
{
    if (m_contentShown == panel)
        return;
    for (QWidget* p : { m_choicePanel, m_mainPanel, m_steps.processPanel, m_steps.detailPanel })
        p->setVisible(p == panel);
    m_contentShown = panel;
}

void SpecialUninstallViewController::showData(QWidget* panel)
{
    if (m_dataShown == panel)
        return;
    for (QWidget* p : { m_loadingPanel, m_dataPanel, m_noDataPanel })
        p->setVisible(p == panel);
    m_dataShown = panel;
    auto* ring = static_cast<MaterialProgress*>(m_loadingProgress);
    if (panel == m_loadingPanel) {
        ring->updateText(tr_("Text_Loading"));
        ring->startAnimation();
    } else {
        ring->stopAnimation();
    }
}

void SpecialUninstallViewController::showNoData()
{
    showData(m_noDataPanel);
    const QString refresh = tr_("Text_Refresh");
    PageText::setTextView(m_tvNoData, tr_("App_NoData").replace(QStringLiteral("%@"), refresh), m_descColor, QString(),
        QColor(), refresh, m_explainTextColor, 13, 2, nullptr);
}

void SpecialUninstallViewController::gotoChoicePanel(QObject*)
{
    if (m_contentShown != m_choicePanel)
        showContent(m_choicePanel);
}

// ---- filters ----

void SpecialUninstallViewController::onBlockClick(const QVariant& obj)
{
    bool ok = false;
    const qint64 identify = obj.toLongLong(&ok);
    if (!ok || !obj.isValid())
        return;
    DropdownPopupViewController* options = m_chooseOptions->popoverViewController();
    if (!options || options->dataSource().isEmpty())
        return;
    // The entry of that number, else the first.
    std::shared_ptr<BaseInfoEntity> entry = options->dataSource().first();
    for (const auto& e : options->dataSource())
        if (e->identify() == identify) {
            entry = e;
            break;
        }
    showContent(m_mainPanel);
    showData(m_dataPanel);
    // The selector reports the pick back through droplistChangedObject.
    m_chooseOptions->setSelectItem(entry);
}

void SpecialUninstallViewController::droplistChangedObject(QWidget*, const std::shared_ptr<BaseInfoEntity>& object)
{
    if (object)
        droplistChangedObject(object->identify());
}

void SpecialUninstallViewController::droplistChangedObject(qint64 identify)
{
    // While the start panel shows (or before it does) a pick changes no list.
    if (!m_contentShown || m_contentShown == m_choicePanel)
        return;
    if (m_contentShown != m_mainPanel)
        showContent(m_mainPanel);
    if (identify < 0 || identify > 3)
        return;
    m_filterType = identify;
    m_bindAppItems = listOf(identify);
    reloadTiles();
    if (!m_bindAppItems.isEmpty())
        showData(m_dataPanel);
    else if (m_isLoadingData)
        showData(m_loadingPanel);
    else
        showNoData();
}

// ---- loading ----

void SpecialUninstallViewController::preLoadAppData()
{
    if (m_isLoadingData || m_loadCompleted || m_loadJob->isRunning())
        return;
    if (m_contentShown != m_choicePanel && m_bindAppItems.isEmpty())
        showData(m_loadingPanel);
    m_chooseOptions->setIsEnabled(false);
    m_isLoadingData = true;
    m_loadCompleted = false;
    const QStringList folders { GeneralUtility::localApplicationPath(), GeneralUtility::systemApplicationPath(),
        GeneralUtility::userHomePath() };
    m_listingBridge->setStopRequested(false);
    m_loadJob->start([op = m_appOp, bridge = m_listingBridge, folders] {
        op->queryAllInstalledApps(
            folders, [bridge](const Record& record) { bridge->listed(record); }, [bridge] { bridge->completed(); });
    });
}

void SpecialUninstallViewController::refreshAppData()
{
    // One load at a time on the catalogue; a new one starts from empty lists.
    if (m_isLoadingData || m_loadJob->isRunning())
        return;
    m_isLoadingData = false;
    m_loadCompleted = false;
    m_i386Apps.clear();
    m_nonDefaultApps.clear();
    m_uncertainApps.clear();
    if (m_filterType != Custom) {
        m_bindAppItems.clear();
        reloadTiles();
    }
    preLoadAppData();
    updateDefineApps();
}

void SpecialUninstallViewController::classify(const Record& app)
{
    if (!app)
        return;
    bool shownListGrew = false;
    auto add = [&](qint64 filter, bool belongs) {
        QList<Record>* list = mutableList(filter);
        if (!belongs || list->contains(app))
            return;
        list->append(app);
        shownListGrew = shownListGrew || filter == m_filterType;
    };
    add(NotX64, !app->isX64());
    add(NonDefaultLocation, !app->isDefaultLocation());
    add(Uncertain, !app->identified());
    if (shownListGrew && m_contentShown == m_mainPanel) {
        m_bindAppItems = listOf(m_filterType);
        showData(m_dataPanel);
        reloadTiles();
    }
}

void SpecialUninstallViewController::onLoadCompleted()
{
    m_loadCompleted = true;
    m_isLoadingData = false;
    m_chooseOptions->setIsEnabled(true);
    if (m_contentShown == m_mainPanel && listOf(m_filterType).isEmpty())
        showNoData();
}

void SpecialUninstallViewController::updateDefineApps()
{
    Platform::Dispatch::main([self = QPointer(this)] {
        if (!self)
            return;
        QMutexLocker lock(&self->m_recursiveLock);
        const QStringList ids = RuntimeStatus::shared().adConfig().appIdentifiers;
        if (ids.isEmpty()) {
            if (self->m_filterType == Custom && self->m_contentShown == self->m_mainPanel)
                self->showNoData();
            return;
        }
        self->m_customApps.clear();
        if (!self->m_customOp)
            self->m_customOp = std::make_shared<AppOperation>();
        QList<Record> found;
        self->m_customOp->parseAppWithPaths(
            CustomAppIdentifiers::resolvedPaths(ids), [&found](const Record& r) { found.append(r); }, nullptr);
        self->m_customApps = found;
        if (self->m_filterType == Custom && self->m_contentShown == self->m_mainPanel) {
            self->m_bindAppItems = found;
            self->reloadTiles();
            if (found.isEmpty())
                self->showNoData();
            else
                self->showData(self->m_dataPanel);
        }
    });
}

// ---- one application ----

void SpecialUninstallViewController::collectionViewWithSelectSender(
    DraggableCollectionView*, const std::shared_ptr<QObject>& sender)
{
    // Anything but an application record is ignored.
    if (auto app = std::dynamic_pointer_cast<AppUninstallEntity>(sender))
        collectionViewWithSelectSender(app);
}

void SpecialUninstallViewController::collectionViewWithSelectSender(const Record& app)
{
    if (app)
        setSelAppEntity(app);
}

void SpecialUninstallViewController::showAdvertPanel(const QVariant& advert, QObject* lock)
{
    UpCall::send(m_delegate, "showAdvertPanel", advert, lock);
}

bool SpecialUninstallViewController::textViewClickedOnLink(
    Platform::AppKit::TextView* textView, const QString& link, qsizetype)
{
    if (link == tr_("Text_Shared")) {
        if (textView == m_steps.tvResult)
            FeedLink::open(tr_("Share_URL"));
        return true;
    }
    if (link != tr_("Text_Refresh"))
        return false;
    if (textView == m_tvNoData)
        refreshAppData();
    return true;
}

} // namespace RovoRodozoz
