// The tool-box page's repair tool: the drop area that takes one application,
// the information panel with its version row, and the check and repair runs.
#include "RovoRodozoz/PageKit/PageStep.h"
#include "RovoRodozoz/ToolBox/ToolBoxViewController.h"

#include "Corvath/category/NSStringExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Dunmere/MacFileAccesss/AppFixOperation.h"
#include "Dunmere/model/app/AppClearEntity.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Bridge/BridgeJob.h"
#include "RovoRodozoz/Bridge/RemovalProgress.h"
#include "RovoRodozoz/Bridge/ToolBoxBridge.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/PageKit/LocalizedFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QTimer>

namespace RovoRodozoz {

using namespace Platform::AppKit;
using PageText::tr_;

// A real bundle folder named by a clean absolute path ("X.app/" names X.app).
static bool isRepairableBundle(QString path)
{
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QFileInfo info(path);
    const bool clean = QDir::isAbsolutePath(path) && QDir::cleanPath(path) == path && !path.contains(QChar(0))
        && !path.contains(QLatin1Char('\n')) && !path.contains(QStringLiteral("&|&"));
    return clean && info.suffix() == QLatin1String("app") && !info.isSymLink() && info.isDir();
}

void ToolBoxViewController::buildRepairViews()
{
    // The whole start panel takes drops; its title, text and button stay above it.
    m_dragSelectView = new DragSelectView(QRectF(), m_dragPanel);
    m_dragSelectView->setDelegate(this);
    m_dragSelectView->setDragIcon(ExtendTool::getImage(QStringLiteral("Tool_Box")));
    m_dragSelectView->setPanelTitle(tr_("App_Reset"));
    // A drag without a file list is refused without a word here.
    m_dragSelectView->setFilterType([this](const std::optional<QStringList>& paths) {
        // A drag that carries no file at all.
        if (!paths) {
            refuseDrop(Dialog::DropNothing);
            return false;
        }
        return dropFilter(*paths);
    });
    m_dragSelectView->lower();

    m_versionPanel = new View(QRectF(), m_infoPanel);
    m_versionTag = new ImageView(QRectF(), m_versionPanel);
    m_versionTag->setImage(ExtendTool::getImage(QStringLiteral("AppVersion")));
    m_lbVersion = new TextField(QRectF(), m_versionPanel);
    m_lbVersion->setEditable(false);
    m_lbVersion->setBordered(false);
    m_lbVersion->setDrawsBackground(false);
    m_lbVersion->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_lbVersion->setFont(PageText::pageFont(16));
    m_lbVersion->setTextColor(m_descColor);
}

void ToolBoxViewController::connectRepair()
{
    const ToolBoxBridge* b = m_bridge.get();
    connect(b, &ToolBoxBridge::fixFound, this, &ToolBoxViewController::onFixFound);
    connect(b, &ToolBoxBridge::fixStarted, this, &ToolBoxViewController::onScanStarted);
    connect(b, &ToolBoxBridge::appFixStarted, this, [this](const std::shared_ptr<AppClearEntity>& record) {
        if (record)
            m_appIcon->setImage(record->appIconImage());
    });
    connect(b, &ToolBoxBridge::fixedItemIncreased, this, &ToolBoxViewController::onFixedItemIncreased);
    connect(b, &ToolBoxBridge::fixProgressed, this, &ToolBoxViewController::setBarProgress);
    connect(b, &ToolBoxBridge::fixCompleted, this, &ToolBoxViewController::onFixCompleted);
}

void ToolBoxViewController::layoutRepairViews()
{
    if (!m_dragSelectView)
        return;
    // Its picture stands 84 points above its bottom edge: the drop circle then
    // sits between the description and the button. On a short page it keeps
    // below the description's two lines and reaches down to just above the button.
    m_dragSelectView->setGeometry(
        0, 0, m_dragPanel->width(), std::max(m_dragPanel->height() - 20, 160 + int(DragSelectView::kRingReach)));
    m_versionPanel->setGeometry(0, 72, m_infoPanel->width(), 30);
    layoutVersion();
}

// The version row: its icon and the version, centred as one line.
void ToolBoxViewController::layoutVersion()
{
    const QString text = m_lbVersion->stringValue();
    const QFontMetricsF metrics(m_lbVersion->font());
    const double w = text.isEmpty() ? 0 : std::min(std::ceil(metrics.horizontalAdvance(text)) + 4, 200.0);
    const double h = std::ceil(metrics.height());
    const double margin = (m_versionPanel->width() - (28 + w)) / 2;
    m_versionTag->setGeometry(int(margin), 4, 18, 18);
    m_lbVersion->setGeometry(int(margin + 18 + 4), 6 - int((h - 18) / 2), int(w), int(h));
}

// One application at a time, a real bundle named by a clean path: anything
// else never reaches the repair driver, which may hand paths to the helper.
bool ToolBoxViewController::dropFilter(const QStringList& paths)
{
    if (paths.size() >= 2) {
        refuseDrop(Dialog::DropOne);
        return false;
    }
    if (paths.isEmpty())
        return false;
    // The words fit the way it came: chosen in the panel, or dropped.
    const Dialog notApplication
        = m_dragSelectView && m_dragSelectView->choosing() ? Dialog::ChosenNotApplication : Dialog::DropNotApplication;
    QString path = paths.first();
    if (ExtendTool::contains(path, QStringLiteral("/Volumes/")))
        return false;
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (QFileInfo(path).suffix() != QLatin1String("app")) {
        refuseDrop(notApplication);
        return false;
    }
    const QString self = DragSelectView::ownBundlePath();
    if (!self.isEmpty() && path == self)
        return false;
    if (!isRepairableBundle(path)) {
        refuseDrop(notApplication);
        return false;
    }
    return true;
}

void ToolBoxViewController::refuseDrop(Dialog dialog)
{
    QTimer::singleShot(Platform::Dispatch::scaled(100), this, [this, dialog] { m_alerts.showAlert(this, dialog); });
}

void ToolBoxViewController::dragSelectFile(const QStringList& paths)
{
    // The driver is asked on this thread: never while one of its runs is going.
    if (paths.isEmpty() || !m_appFixOp || isWorking())
        return;
    // However the paths came, only what the drop filter lets in goes to the driver.
    if (paths.size() != 1 || !isRepairableBundle(paths.first()))
        return;
    zeroTotals();
    setStep(PageStep::Ready);
    m_fixCandidates = m_appFixOp->getCheckFixAppsForPaths(paths);
    if (m_fixCandidates.isEmpty())
        return;
    const std::shared_ptr<AppEntity>& app = m_fixCandidates.first();
    showContent(m_processPanel);
    m_appIcon->setImage(app->appIconImage());
    const QString name = app->appDisplayName();
    PageText::setTextView(m_tvAppTitle, localizedFormat("Text_App_Fix", { name }), m_titleColor, name, m_markColor,
        QString(), QColor(), 36, 2, nullptr);
    m_lbVersion->setStringValue(app->appVersion());
    layoutVersion();
    showProcess(m_infoPanel);
}

void ToolBoxViewController::startRepairCheck()
{
    if (m_fixCandidates.isEmpty())
        return;
    showContent(m_processPanel);
    showProcess(m_progressPanel);
    m_bindData.clear();
    m_progressBar->setProgressMode(0);
    m_progressBar->setProgress(0);
    setStep(PageStep::Scanning);
    m_appFixOp->clearAllData();
    m_appFixOp->reset();
    m_btnProcess->setTitle(tr_("Button_Id9"));
    const QList<std::shared_ptr<AppEntity>> apps = m_fixCandidates;
    std::weak_ptr<AppFixOperation> weak = m_appFixOp;
    startWork(
        [weak, apps] {
            if (auto op = weak.lock())
                op->checkAppWithApps(apps);
        },
        0, false);
}

void ToolBoxViewController::startRepair(int delayMs, bool highPriority)
{
    std::weak_ptr<AppFixOperation> weak = m_appFixOp;
    // Its data goes as a reset's does: what left the disk counts as it goes, Stop and Pause hold
    // inside an item, and what stays is noted with why.
    m_removal->begin();
    startWork(m_removal->counting([weak] {
        if (auto op = weak.lock())
            op->startFixApps();
    }),
        delayMs, highPriority);
}

// The check's end: false when it found nothing to repair (the user is told
// and the start panel comes back).
bool ToolBoxViewController::repairCheckCompleted()
{
    const auto found = m_appFixOp->fixApps();
    if (found.isEmpty()) {
        m_alerts.showAlert(this, Dialog::NothingToRepair);
        setStep(PageStep::Ready);
        showContent(m_dragPanel);
        return false;
    }
    m_bindData = found;
    return true;
}

void ToolBoxViewController::onFixFound(const std::shared_ptr<AppClearEntity>& record, qint64 fixType)
{
    if (fixType == -1) {
        if (record)
            m_appIcon->setImage(record->appIconImage());
        return;
    }
    m_scannedCount += 1;
    layoutTitleViewBySize(m_scannedCount);
}

void ToolBoxViewController::onFixedItemIncreased()
{
    // The title follows the bytes on the removal's poll; after a confirmed Stop nothing counts.
    if (m_step == PageStep::Removing && !isStopping())
        m_cleanedCount += 1;
}

void ToolBoxViewController::onFixCompleted()
{
    if (m_step != PageStep::Removing || isStopping())
        return;
    m_removal->end();
    m_cleanedSize = m_removal->removedSoFar();
    if (m_progressBar->progressMode() != 2) {
        m_progressBar->setProgressMode(2);
        m_progressBar->startAnimation();
    }
    quint64 fixed = 0;
    for (const auto& record : m_bindData)
        fixed += record->fixedCount();
    m_cleanedCount = fixed;
    const quint64 ticket = m_ticket;
    QTimer::singleShot(Platform::Dispatch::scaled(1000), this, [this, ticket] {
        if (ticket == m_ticket && m_step == PageStep::Removing)
            setStep(PageStep::Done);
    });
}

} // namespace RovoRodozoz
