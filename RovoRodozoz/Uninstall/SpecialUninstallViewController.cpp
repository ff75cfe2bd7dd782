#include "RovoRodozoz/Uninstall/SpecialUninstallViewController.h"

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
#include "RovoRodozoz/Bridge/BridgeJob.h"
#include "RovoRodozoz/Buttons/BlockClickView.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Lists/DropListView.h"
#include "RovoRodozoz/Lists/DropdownPopupViewController.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Shell/RuntimeStatus.h"
#include "RovoRodozoz/Uninstall/AppRemoveViewController.h"
#include "RovoRodozoz/Uninstall/CustomAppIdentifiers.h"
#include "RovoRodozoz/Uninstall/UpCall.h"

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
    buildViews();
    showContent(m_choicePanel);
    updateDefineApps();
}

SpecialUninstallViewController::~SpecialUninstallViewController()
{
    // The listing worker must be gone before the operation it runs.
    m_loadJob->stop();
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
    for (QWidget* p : { m_choicePanel, m_mainPanel, static_cast<QWidget*>(m_processPanel) })
        p->setVisible(p == panel);
    m_contentShown = panel;
    m_ivHome->setVisible(panel == m_processPanel && m_selAppEntity);
    if (panel == m_processPanel)
        m_ivHome->raise();
    if (panel == m_processPanel && m_selAppEntity)
        updateHomeButton(m_selAppEntity->processState());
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

void SpecialUninstallViewController::updateHomeButton(qint64 step)
{
    // Giving up is offered whenever no worker runs and no result waits.
    const bool shown = m_contentShown == m_processPanel && m_selAppEntity && step != 2 && step != 4 && step != 5;
    m_ivHome->setVisible(shown);
    if (shown)
        m_ivHome->raise();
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

void SpecialUninstallViewController::setSelAppEntity(const Record& app)
{
    if (app == m_selAppEntity)
        return;
    m_selAppEntity = app;
    if (!app) {
        m_processPanel->resetData();
        if (m_contentShown != m_mainPanel)
            showContent(m_mainPanel);
        return;
    }
    // The page's operation carries pause, resume and stop for the record.
    app->setHandler(m_uninstallOP.get());
    m_processPanel->setCurrApp(app);
    showContent(m_processPanel);
    updateHomeButton(app->processState());
}

void SpecialUninstallViewController::onHomeClick(QObject*)
{
    if (!m_selAppEntity)
        return;
    const qint64 step = m_selAppEntity->processState();
    if (step == 2 || step == 4 || step == 5)
        return;
    if (m_alerts.showAlert(
            this, tr_("Alert_Giveup_Confirm_Title"), tr_("Alert_Giveup_Confirm"), tr_("Button_Id1"), tr_("Button_Id2"))
        == 0)
        return;
    const Record app = m_selAppEntity;
    m_uninstallOP->clearAllData();
    app->emptyData();
    app->setProcessState(1);
    setSelAppEntity(nullptr);
    showContent(m_mainPanel);
}

void SpecialUninstallViewController::removedApp(const std::shared_ptr<AppUninstallEntity>& app)
{
    if (!app)
        return;
    // The remove page lets go of the record first, so it does not report it again.
    if (m_processPanel->currApp() == app)
        m_processPanel->resetData();
    for (qint64 f = NotX64; f <= Custom; ++f)
        mutableList(f)->removeAll(app);
    m_bindAppItems = listOf(m_filterType);
    if (m_selAppEntity == app)
        m_selAppEntity.reset();
    showContent(m_mainPanel);
    reloadTiles();
    if (m_bindAppItems.isEmpty())
        showNoData();
    else
        showData(m_dataPanel);
}

void SpecialUninstallViewController::showAdvertPanel(const QVariant& advert, QObject* lock)
{
    UpCall::send(m_delegate, "showAdvertPanel", advert, lock);
}

bool SpecialUninstallViewController::textViewClickedOnLink(
    Platform::AppKit::TextView* textView, const QString& link, qsizetype)
{
    if (link != tr_("Text_Refresh"))
        return false;
    if (textView == m_tvNoData)
        refreshAppData();
    return true;
}

} // namespace RovoRodozoz
