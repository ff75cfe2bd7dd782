#include "RovoRodozoz/Uninstall/AppRemoveViewController.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Bridge/AppRemoveBridge.h"
#include "RovoRodozoz/Bridge/AppScanBridge.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Buttons/TagButton.h"
#include "RovoRodozoz/Feeds/FeedLink.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/PageKit/UpCall.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Uninstall/UninstallRun.h"

namespace RovoRodozoz {

using namespace Platform::AppKit;
using Platform::localized;

static QString tr_(const char* key) { return localized(QLatin1String(key)); }

AppRemoveViewController::AppRemoveViewController(std::shared_ptr<UninstallOperation> handler, QWidget* parent)
    : View(QRectF(0, 0, 600, 620), parent)
    , m_uninstallOP(std::move(handler))
{
    const CommonColors& colors = CommonColors::shared();
    m_titleColor = colors.stepTitleTextColor();
    m_markColor = colors.stepTitleMarkTextColor();
    m_descColor = colors.stepDescribleTextColor();
    m_textColor = colors.ordinaryTextColor();
    m_priorityTextColor = colors.warningTextColor();
    m_explainTextColor = colors.explainTextColor();

    m_scanBridge = AppScanBridge::create();
    connect(m_scanBridge.get(), &AppScanBridge::recordScanStarted, this, &AppRemoveViewController::onScanStarted);
    connect(m_scanBridge.get(), &AppScanBridge::recordScanProgressed, this, &AppRemoveViewController::onScanProgress);
    connect(m_scanBridge.get(), &AppScanBridge::itemFound, this, &AppRemoveViewController::onItemFound);
    connect(m_scanBridge.get(), &AppScanBridge::recordScanCompleted, this, &AppRemoveViewController::onScanCompleted);
    connect(m_scanBridge.get(), &DataChangeBridge::rowsChanged, this, [this] { dataChanged(); });
    m_removeBridge = AppRemoveBridge::create();
    connect(
        m_removeBridge.get(), &AppRemoveBridge::recordRemoveStarted, this, &AppRemoveViewController::onRemoveStarted);
    connect(m_removeBridge.get(), &AppRemoveBridge::recordItemRemoved, this, &AppRemoveViewController::onItemRemoved);
    connect(m_removeBridge.get(), &AppRemoveBridge::recordRemoveCompleted, this,
        &AppRemoveViewController::onRemoveCompleted);
    m_run = std::make_unique<UninstallRun>(m_uninstallOP, m_scanBridge, m_removeBridge);
    buildViews();
    bindAppData();
}

AppRemoveViewController::~AppRemoveViewController()
{
    // The records keep pointers to the adapters: no worker may run past here.
    m_run->stopWorkers();
    if (m_currApp) {
        m_currApp->setScanDelegate(nullptr);
        m_currApp->setRemoveDelegate(nullptr);
    }
}

void AppRemoveViewController::waitForWorker() { m_run->waitForWorker(); }

qint64 AppRemoveViewController::getStepStatus() const { return m_currApp ? m_currApp->processState() : 1; }

void AppRemoveViewController::setCurrApp(const Record& app)
{
    if (app == m_currApp)
        return;
    checkStatus();
    m_currApp = app;
    m_run->renewTicket();
    bindAppData();
}

void AppRemoveViewController::resetData()
{
    m_currApp.reset();
    m_run->renewTicket();
    bindAppData();
}

void AppRemoveViewController::checkStatus()
{
    if (m_currApp && m_currApp->processState() == 5 && m_currApp->totalCount() == 0)
        UpCall::send(m_delegate, "removedApp", QVariant::fromValue(m_currApp));
}

void AppRemoveViewController::setProcessStep(qint64 step)
{
    if (!m_currApp || m_currApp->processState() == step)
        return;
    m_currApp->setProcessState(step);
    Platform::Dispatch::main([self = QPointer(this)] {
        if (self)
            self->showStepLook();
    });
}

void AppRemoveViewController::pauseWork()
{
    if (m_uninstallOP)
        m_uninstallOP->pause();
}

void AppRemoveViewController::resumeWork()
{
    if (m_uninstallOP)
        m_uninstallOP->resume();
}

void AppRemoveViewController::stopWork()
{
    // Returns once the worker has; the record keeps its step (shown again when selected).
    m_run->stop();
}

bool AppRemoveViewController::isWorking() const { return m_run->isWorking(); }

// ---- showing a record ----

void AppRemoveViewController::bindAppData()
{
    showAppData();
    emit stepShown(m_currApp ? m_currApp->processState() : 0);
}

void AppRemoveViewController::showAppData()
{
    if (!m_currApp) {
        showContent(m_processPanel);
        m_ivIcon->setImage(QImage());
        m_lbTitle->setStringValue(QString());
        m_lbVersion->setStringValue(QString());
        layoutVersion();
        showProcessBox(m_infoTagPanel);
        for (TagButton* t : m_tags)
            t->setTitle(QString());
        m_btnProcess->setTitle(QString());
        m_btnProcess->setHidden(true);
        m_scannedSize = m_scannedCount = 0;
        showFigures();
        return;
    }
    m_btnProcess->setHidden(false);
    const Record app = m_currApp;
    m_scannedSize = app->appSize() + app->appDocSize();
    m_scannedCount = app->appItemCount() + app->appDocItemCount();
    m_selectedSize = app->selectedSize();
    m_selectedCount = app->selectedCount();
    m_cleanedSize = app->deletedSize();
    m_cleanedCount = app->deletedCount();

    m_tags[0]->setTitle(app->company());
    m_tags[1]->setTitle(tr_(app->identified() ? "Text_Identified" : "Text_Uncertain"));
    setTagLook(m_tags[1], app->identified() ? 0 : 1);
    m_tags[2]->setTitle(tr_(app->isX64() ? "Text_64_Bit" : "Text_32_Bit"));
    setTagLook(m_tags[2], app->isX64() ? 0 : 2);
    m_tags[3]->setTitle(app->platform());
    if (app->category().isEmpty())
        app->setCategory(tr_("appLanguages_Other"));
    m_tags[4]->setTitle(app->category());
    performLayout();

    const qint64 step = app->processState();
    auto header = [&] {
        showContent(m_processPanel);
        m_ivIcon->setImage(app->appIconImage());
        m_lbTitle->setStringValue(app->appDisplayName());
        m_lbVersion->setStringValue(app->appVersion());
        layoutVersion();
    };
    if (step != 3) {
        header();
        if (step == 2 || step == 4) {
            showProcessBox(m_progressPanel);
            m_btnProcess->setTitle(tr_(m_uninstallOP && m_uninstallOP->isPause() ? "Button_Id5" : "Button_Id9"));
            layoutTitleViewBySize(step == 2 ? m_scannedSize : m_cleanedSize);
            layoutDetailView();
        } else if (step == 5) {
            showProcessBox(m_resultPanel);
            m_scannedSize = app->totalSize();
            m_scannedCount = app->totalCount();
            m_btnProcess->setTitle(tr_("Button_Id17"));
        } else {
            showProcessBox(m_infoTagPanel);
            m_btnProcess->setTitle(tr_("Button_Id11"));
        }
        showFigures();
    } else if (m_contentShown == m_detailPanel) {
        refreshDetailPanel();
    } else {
        header();
        showProcessBox(m_selectedPanel);
        m_btnProcess->setTitle(tr_("Button_Id12"));
        showSelectedLine(1, 24);
        showFigures();
    }
}

void AppRemoveViewController::refreshDetailPanel()
{
    if (!m_currApp)
        return;
    m_ivAppIcon->setImage(m_currApp->appIconImage());
    m_lbAppName->setStringValue(m_currApp->appDisplayName());
    m_lbDescribe->setStringValue(tr_("Text_Last_Used_Desc").replace(QStringLiteral("%@"), m_currApp->lastUsedString()));
    showDescribe();
    if (m_currApp->bindingItems().isEmpty()) {
        m_currApp->buildItemNodesWithCheckState(1);
        RefreshList changed;
        m_currApp->setCheckState(1, true, &changed);
    }
    m_ovAppDetail->reloadData();
    m_ovAppDetail->expandItem(nullptr, true);
}

void AppRemoveViewController::showStepLook()
{
    showStepViews();
    emit stepShown(m_currApp ? m_currApp->processState() : 0);
}

void AppRemoveViewController::showStepViews()
{
    if (!m_currApp)
        return;
    const Record app = m_currApp;
    switch (app->processState()) {
    case 2:
    case 4:
        showContent(m_processPanel);
        showProcessBox(m_progressPanel);
        layoutTitleView();
        layoutDetailView();
        m_btnProcess->setTitle(tr_("Button_Id9"));
        break;
    case 3:
        m_scannedSize = app->totalSize();
        m_scannedCount = app->totalCount();
        m_selectedSize = app->selectedSize();
        m_selectedCount = app->selectedCount();
        m_cleanedSize = m_cleanedCount = 0;
        m_progressBar->setProgress(0);
        if (m_progressBar->progressMode() == 2)
            m_progressBar->stopAnimation();
        if (m_contentShown == m_processPanel) {
            showProcessBox(m_selectedPanel);
            m_ivIcon->setImage(app->appIconImage());
            m_lbTitle->setStringValue(app->appDisplayName());
            m_btnProcess->setTitle(tr_("Button_Id12"));
            showSelectedLine(2, 26);
        } else {
            refreshDetailPanel();
        }
        showFigures();
        break;
    case 5:
        showContent(m_processPanel);
        showProcessBox(m_resultPanel);
        m_progressBar->setProgress(0);
        if (m_progressBar->progressMode() == 2)
            m_progressBar->stopAnimation();
        m_ivIcon->setImage(ExtendTool::getSVGImage(QStringLiteral("Checked"), { 128, 128 }));
        m_lbTitle->setStringValue(tr_("Text_All_Done"));
        m_scannedSize = app->totalSize();
        m_scannedCount = app->totalCount();
        m_selectedSize = app->selectedSize();
        m_selectedCount = app->selectedCount();
        m_cleanedSize = app->deletedSize();
        m_cleanedCount = app->deletedCount();
        showResultText();
        m_btnProcess->setTitle(tr_("Button_Id17"));
        showFigures();
        break;
    default:
        showContent(m_processPanel);
        showProcessBox(m_infoTagPanel);
        m_scannedSize = app->appSize() + app->appDocSize();
        m_scannedCount = app->appItemCount() + app->appDocItemCount();
        m_selectedSize = app->selectedSize();
        m_selectedCount = app->selectedCount();
        m_cleanedSize = app->deletedSize();
        m_cleanedCount = app->deletedCount();
        m_btnProcess->setTitle(tr_("Button_Id11"));
        showFigures();
        break;
    }
}

// ---- buttons ----

bool AppRemoveViewController::askVendorGroup()
{
    const QString name = m_currApp->appDisplayName();
    if (name != QLatin1String("Microsoft Office") && name != QLatin1String("Adobe"))
        return true;
    return m_alerts.showAlert(this, tr_("Alert_AppGroup_Remove_Title"),
               tr_("Alert_AppGroup_Remove").replace(QStringLiteral("%@"), name), tr_("Button_Agree"), tr_("Button_Id2"))
        != 0;
}

void AppRemoveViewController::onProcessClick(QObject*)
{
    if (!m_currApp)
        return;
    m_currApp->setScanDelegate(m_scanBridge.get());
    m_currApp->setRemoveDelegate(m_removeBridge.get());
    switch (m_currApp->processState()) {
    case 2:
    case 4:
        m_run->togglePause(m_btnProcess, m_btnStop);
        return;
    case 3:
        if (m_selectedCount == 0) {
            m_alerts.showAlert(this, tr_("Alert_Remove_Warning_Title"), tr_("Alert_Remove_Warning"), tr_("Button_Id1"));
            return;
        }
        startRemoval(false);
        return;
    case 5:
        if (m_currApp->totalCount() != 0)
            setProcessStep(3);
        else
            UpCall::send(m_delegate, "removedApp", QVariant::fromValue(m_currApp));
        return;
    default:
        if (!askVendorGroup())
            return;
        startScan();
        return;
    }
}

void AppRemoveViewController::startScan()
{
    m_progressBar->setProgressMode(0);
    m_progressBar->setProgress(0);
    setProcessStep(2);
    m_run->prepare();
    m_run->scanRecordLater(1050, currentRecord());
}

std::function<AppRemoveViewController::Record()> AppRemoveViewController::currentRecord()
{
    return [self = QPointer(this)] { return self ? self->m_currApp : nullptr; };
}

void AppRemoveViewController::applyStopRule()
{
    // Stop is offered whenever a removal runs: the executables spared or not,
    // the user may still want to stop before the leftovers go.
    m_allowRemoveCancel = true;
}

void AppRemoveViewController::startRemoval(bool fromRemoveButton)
{
    applyStopRule();
    m_run->prepare();
    m_progressBar->setProgressMode(0);
    m_progressBar->setProgress(0);
    setProcessStep(4);
    m_run->removeRecordLater(fromRemoveButton ? 1050 : 1000, currentRecord(), fromRemoveButton);
}

void AppRemoveViewController::onStartRemove(QObject*)
{
    if (!m_currApp)
        return;
    if (m_selectedCount == 0) {
        m_alerts.showAlert(this, tr_("Alert_Remove_Warning_Title"), tr_("Alert_Remove_Warning"), tr_("Button_Id1"));
        return;
    }
    startRemoval(true);
}

void AppRemoveViewController::onStopClick(QObject*)
{
    if (!m_currApp)
        return;
    const qint64 step = m_currApp->processState();
    if (step != 2 && step != 4)
        return;
    const bool scanning = step == 2;
    // The step changes only once the worker has returned, so nothing of the
    // stopped run reaches the record's lists afterwards.
    if (!m_run->confirmStop(m_alerts, this, scanning))
        return;
    if (scanning) {
        m_currApp->emptyData();
        setProcessStep(1);
    } else {
        setProcessStep(3);
    }
}

void AppRemoveViewController::onDetailClick(QObject*)
{
    if (!m_currApp)
        return;
    m_btnRemove->setTitle(tr_("Button_Id15"));
    if (m_currApp->processState() == 3) {
        showContent(m_detailPanel);
        refreshDetailPanel();
    }
}

void AppRemoveViewController::onBackClick(QObject*)
{
    if (m_contentShown == m_processPanel)
        return;
    showContent(m_processPanel);
    layoutTitleView();
    layoutDetailView();
    showSelectedLine(2, 24);
}

bool AppRemoveViewController::textViewClickedOnLink(TextView* textView, const QString& link, qsizetype)
{
    if (link != tr_("Text_Shared"))
        return false;
    if (textView == m_tvResult)
        FeedLink::open(tr_("Share_URL"));
    return true;
}

} // namespace RovoRodozoz
