#include "RovoRodozoz/Uninstall/CustomUninstallViewController.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Bridge/AppsDelegateBridge.h"
#include "RovoRodozoz/Buttons/BlockClickView.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Feeds/FeedLink.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/Uninstall/DropCheck.h"
#include "RovoRodozoz/Uninstall/UninstallRun.h"

#include <QFileInfo>

namespace RovoRodozoz {

using namespace Platform::AppKit;
using Platform::localized;

static QString tr_(const char* key) { return localized(QLatin1String(key)); }

namespace {

// The driver clears its pause when a run begins, so a pause asked for between
// the click and the worker's start would be lost. The page's adapter asks for
// it again on the worker, right after the run began and before its first item.
class HeldPauseBridge : public AppsDelegateBridge {
public:
    static std::shared_ptr<HeldPauseBridge> create(std::weak_ptr<UninstallOperation> op)
    {
        auto bridge = share(new HeldPauseBridge);
        bridge->m_op = std::move(op);
        return bridge;
    }
    void setHeld(bool held) { m_held = held; }
    void appsScanStart() override
    {
        holdIfAsked();
        AppsDelegateBridge::appsScanStart();
    }
    void appsRemoveStart() override
    {
        holdIfAsked();
        AppsDelegateBridge::appsRemoveStart();
    }

private:
    void holdIfAsked()
    {
        if (m_held)
            if (auto op = m_op.lock())
                op->pause();
    }
    std::weak_ptr<UninstallOperation> m_op;
    std::atomic<bool> m_held { false };
};

} // namespace

CustomUninstallViewController::CustomUninstallViewController(
    std::function<void(bool)> junkCleanHandler, std::function<void()> uninstallHandler, QWidget* parent)
    : View(QRectF(0, 0, 750, 620), parent)
    , m_updateJunkClean(std::move(junkCleanHandler))
    , m_updateAppUninstall(std::move(uninstallHandler))
    , m_uninstallOP(std::make_shared<UninstallOperation>())
{
    // The drop area's picture, centred on the banner's disc.
    m_dragImage = ExtendTool::getImage(QStringLiteral("DragApplication"));
    m_checkImage = ExtendTool::getSVGImage(QStringLiteral("Checked"), { 128, 128 });
    static const char* const marks[3] = { "One_Step", "Two_Step", "Three_Step" };
    static const char* const pale[3] = { "One_Step_pale", "Two_Step_Pale", "Three_Step_Pale" };
    for (int i = 0; i < 3; ++i) {
        m_stepImages[i] = ExtendTool::getImage(QLatin1String(marks[i]));
        m_stepPaleImages[i] = ExtendTool::getImage(QLatin1String(pale[i]));
    }
    m_lightImage = ExtendTool::getImage(QStringLiteral("Light"));

    m_bridge = HeldPauseBridge::create(m_uninstallOP);
    m_bridge->setScanDetail(true);
    // The worker's pauses after its notices, so the page's lines keep pace.
    m_bridge->setPauseAfter(AppsDelegate::Op::AppsScanStart, 1000);
    m_bridge->setPauseAfter(AppsDelegate::Op::AppsScanWithProgress, 500);
    m_bridge->setPauseAfter(AppsDelegate::Op::AppsRemoveStart, 1000);
    m_bridge->setPauseAfter(AppsDelegate::Op::AppsRemove, 50000);
    connect(m_bridge.get(), &AppsDelegateBridge::refused, this, &CustomUninstallViewController::onRefused);
    connect(m_bridge.get(), &AppsDelegateBridge::scanHadNoApps, this, [this] { setStep(1); });
    connect(m_bridge.get(), &AppsDelegateBridge::scanStarted, this, &CustomUninstallViewController::onScanStarted);
    connect(m_bridge.get(), &AppsDelegateBridge::scanItemFound, this, &CustomUninstallViewController::onItemFound);
    connect(m_bridge.get(), &AppsDelegateBridge::scanProgressed, this,
        [this](const Record&, double progress) { onScanProgress(progress); });
    connect(m_bridge.get(), &AppsDelegateBridge::recordListed, this,
        [this](const Record& record, qint64) { onRecordListed(record); });
    connect(m_bridge.get(), &AppsDelegateBridge::scanFinished, this, &CustomUninstallViewController::onScanFinished);
    connect(m_bridge.get(), &AppsDelegateBridge::removeStarted, this, &CustomUninstallViewController::onRemoveStarted);
    connect(m_bridge.get(), &AppsDelegateBridge::itemRemoved, this, &CustomUninstallViewController::onItemRemoved);
    connect(
        m_bridge.get(), &AppsDelegateBridge::removeProgressed, this, &CustomUninstallViewController::onRemoveProgress);
    connect(
        m_bridge.get(), &AppsDelegateBridge::removeFinished, this, &CustomUninstallViewController::onRemoveFinished);
    // Ticks in the tree reach the records' driver, which hands them on here.
    connect(m_bridge.get(), &DataChangeBridge::rowsChanged, this, [this] { dataChanged(); });
    m_uninstallOP->setDelegate(std::static_pointer_cast<AppsDelegate>(m_bridge));
    m_run = std::make_unique<UninstallRun>(m_uninstallOP, m_bridge);
    buildViews();
}

CustomUninstallViewController::~CustomUninstallViewController()
{
    // The records point at the driver: no worker may run past here.
    m_run->stopWorkers();
    m_uninstallOP->setDelegate(static_cast<AppsDelegate*>(nullptr));
}

bool CustomUninstallViewController::isWorking() const { return m_run->isWorking(); }

void CustomUninstallViewController::waitForWorker() { m_run->waitForWorker(); }

void CustomUninstallViewController::setStep(qint64 step)
{
    if (step == m_step)
        return;
    m_step = step;
    Platform::Dispatch::main([self = QPointer(this)] {
        if (self)
            self->showStepLook();
    });
}

void CustomUninstallViewController::setPaused(bool paused)
{
    m_paused = paused;
    static_cast<HeldPauseBridge*>(m_bridge.get())->setHeld(paused);
}

// ---- dialogs and the drop ----

void CustomUninstallViewController::alertLater(const char* messageKey)
{
    Platform::Dispatch::after(100, [self = QPointer(this), messageKey] {
        if (self)
            self->m_alerts.showAlert(self, tr_("Alert_Drag_Title"), tr_(messageKey), tr_("Button_Id1"));
    });
}

bool CustomUninstallViewController::dropFilter(const std::optional<QStringList>& dropped)
{
    if (!dropped) {
        alertLater("Alert_Drag_Null_AppFile");
        return false;
    }
    const QStringList& paths = *dropped;
    if (paths.size() >= 2) {
        alertLater("Alert_Drag_One_AppFile");
        return false;
    }
    const QString self = DragSelectView::ownBundlePath();
    for (const QString& path : paths) {
        switch (DropCheck::judge(path)) {
        case DropCheck::Verdict::OtherVolume:
            return false;
        case DropCheck::Verdict::NotApplication:
        case DropCheck::Verdict::Hostile:
            alertLater("Alert_Drag_Not_AppFile");
            return false;
        case DropCheck::Verdict::Accept:
            if (path != self)
                return true;
            break;
        }
    }
    return false;
}

void CustomUninstallViewController::selfNotAllowUninstall()
{
    m_alerts.showAlert(this, tr_("Alert_NotAllow_Uninstall_Title"), tr_("Alert_NotAllow_Uninstall"), tr_("Button_Id1"));
    showContent(m_dragPanel);
}

void CustomUninstallViewController::onRefused(const QString&, const QString& appName)
{
    m_alerts.showAlert(this, tr_("Alert_Scan_NotAllow_Uninstall_Title"),
        tr_("Alert_Scan_NotAllow_Uninstall").replace(QStringLiteral("%@"), appName), tr_("Button_Id1"));
    showContent(m_dragPanel);
}

void CustomUninstallViewController::dragSelectFile(const QStringList& paths)
{
    if (paths.isEmpty() || !m_uninstallOP)
        return;
    // A drop lands only on the drop area; a worker of an earlier run has
    // returned before the driver is reset for the check.
    m_run->stopWorkers();
    clearRun();
    m_validApps.clear();
    setStep(1);
    m_validApps = m_uninstallOP->preCheckValid(paths);
    if (m_validApps.isEmpty())
        return;
    showContent(m_steps.processPanel);
    showDroppedApp(m_validApps.first());
    showProcessBox(m_steps.infoPanel);
}

// ---- buttons ----

void CustomUninstallViewController::clearRun()
{
    m_run->renewTicket();
    m_scannedSize = m_scannedCount = m_selectedSize = m_selectedCount = m_cleanedSize = m_cleanedCount = 0;
}

void CustomUninstallViewController::onProcessClick(QObject*)
{
    switch (m_step) {
    case 2:
    case 4:
        // The page's own word, not the driver's: a worker that has not begun
        // yet clears the driver's pause when it does (see HeldPauseBridge).
        setPaused(!m_paused);
        if (m_paused)
            m_uninstallOP->pause();
        else
            m_uninstallOP->resume();
        m_steps.btnProcess->setTitle(tr_(m_paused ? "Button_Id5" : "Button_Id9"));
        m_steps.btnStop->setEnabled(!m_paused);
        return;
    case 3:
        startRemoval(false);
        return;
    case 5:
        setStep(1);
        showContent(m_dragPanel);
        return;
    default:
        startScan();
        return;
    }
}

void CustomUninstallViewController::startScan()
{
    m_bindData.clear();
    m_steps.ovAppDetail->reloadData();
    m_run->renewTicket();
    m_scannedSize = m_scannedCount = m_selectedSize = m_selectedCount = 0;
    setStep(2);
    m_run->prepare();
    setPaused(false);
    m_run->runScan([op = m_uninstallOP, apps = m_validApps] { op->queryApplications(apps); });
}

void CustomUninstallViewController::onHomeClick(QObject*)
{
    // Hidden while a worker runs (steps 2 and 4) and after the result.
    if (m_step != 1 && m_step != 3)
        return;
    if (m_alerts.showAlert(
            this, tr_("Alert_Giveup_Confirm_Title"), tr_("Alert_Giveup_Confirm"), tr_("Button_Id1"), tr_("Button_Id2"))
        == 0)
        return;
    m_run->stopWorkers();
    clearRun();
    m_bindData.clear();
    m_steps.ovAppDetail->reloadData();
    m_uninstallOP->clearAllData();
    setStep(1);
    showContent(m_dragPanel);
}

void CustomUninstallViewController::onStopClick(QObject*)
{
    if (m_step != 2)
        return;
    m_uninstallOP->pause();
    const int32_t answer = m_alerts.showAlert(
        this, tr_("Alert_Stop_Scan_Title"), tr_("Alert_Stop_Scan"), tr_("Button_Id1"), tr_("Button_Id2"));
    if (answer == 0 || m_step != 2) {
        // Cancelled: the scan runs on, whatever Process had said before.
        setPaused(false);
        m_uninstallOP->resume();
        m_steps.btnProcess->setTitle(tr_("Button_Id9"));
        m_steps.btnStop->setEnabled(true);
        return;
    }
    // Returns once the worker has: nothing of the stopped scan reaches the
    // page afterwards, and the next Process starts on a quiet driver.
    m_run->stopWorkers();
    clearRun();
    m_bindData.clear();
    m_steps.ovAppDetail->reloadData();
    m_uninstallOP->clearAllData();
    setPaused(false);
    setStep(1);
    m_uninstallOP->resume();
}

void CustomUninstallViewController::onSelectClick(QObject*)
{
    if (m_dragSelectView && m_dragSelectView->metaObject()->indexOfMethod("openPanel()") >= 0)
        QMetaObject::invokeMethod(m_dragSelectView, "openPanel", Qt::DirectConnection);
}

// ---- adverts ----

void CustomUninstallViewController::changeAds(const QList<AdModel>& ads)
{
    Platform::Dispatch::main([self = QPointer(this), ads] {
        if (self)
            self->fillAds(ads);
    });
}

void CustomUninstallViewController::fillAds(const QList<AdModel>& ads)
{
    for (int i = 0; i < 4 && i < ads.size(); ++i) {
        const AdModel& ad = ads.at(i);
        BlockClickView* tile = m_blocks[i];
        if (!ad.backgroundPath.isEmpty() && QFileInfo(ad.backgroundPath).isFile()) {
            const QImage image(ad.backgroundPath);
            if (!image.isNull()) {
                tile->setNormalImage(image);
                tile->setHoverImage(image);
                tile->setPressImage(image);
            }
        }
        tile->textField()->setStringValue(ad.title);
        tile->tipField()->setStringValue(ad.describe);
        tile->setObj(QVariant::fromValue(ad));
        tile->show();
    }
}

void CustomUninstallViewController::onAdClick(const QVariant& advert)
{
    if (advert.metaType() != QMetaType::fromType<AdModel>())
        return;
    const AdModel ad = advert.value<AdModel>();
    if (m_alerts.showAlert(
            this, tr_("Alert_Help_Article_Title"), tr_("Alert_Help_Article"), tr_("Button_Read"), tr_("Button_Id2"))
        == 0)
        return;
    // A feed's address opens in the browser only as a web address.
    FeedLink::open(ad.url);
}

bool CustomUninstallViewController::textViewClickedOnLink(TextView* textView, const QString& link, qsizetype)
{
    if (link != tr_("Text_Shared"))
        return false;
    if (textView == m_steps.tvResult)
        FeedLink::open(tr_("Share_URL"));
    return true;
}

} // namespace RovoRodozoz
