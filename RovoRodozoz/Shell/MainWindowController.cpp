#include "RovoRodozoz/Shell/MainWindowController.h"

#include "RovoRodozoz/Feeds/CheckUpdater.h"
#include "RovoRodozoz/Feeds/NoticeFeed.h"
#include "RovoRodozoz/PageHost/ContentViewController.h"
#include "RovoRodozoz/Palette/AlertSuperView.h"
#include "RovoRodozoz/Panels/AboutViewController.h"
#include "RovoRodozoz/Panels/DialogViewController.h"
#include "RovoRodozoz/Panels/FreeAlertView.h"
#include "RovoRodozoz/Panels/FullDiskAccessViewController.h"
#include "RovoRodozoz/Panels/HUDView.h"
#include "RovoRodozoz/Panels/PicturePanel.h"
#include "RovoRodozoz/Shell/RuntimeStatus.h"
#include "RovoRodozoz/Shell/SoftwareInfo.h"
#include "RovoRodozoz/Window/NoTitleBarContentView.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Platform/Bundle.h"
#include "Platform/Dispatch.h"
#include "Platform/Workspace.h"
#include "Zazediz/Zazediz.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>

namespace RovoRodozoz {

MainWindowController::MainWindowController(bool installHelper, QObject* parent)
    : QObject(parent)
    , m_waitMainlock(std::make_shared<QSemaphore>(0))
    , m_installHelper(installHelper)
{
    m_contentVC = new ContentViewController(this);
    m_contentVC->setDelegate(this);
    m_window = new NoTitleBarWindow();
    m_window->setObjectName(QStringLiteral("MainWindow"));
    m_window->setWindowTitle(QStringLiteral("RovoRodozoz"));
    m_window->resize(1000, 660);
    m_window->setDelegate(this);
    windowDidLoad();
    awakeFromNib();
}

MainWindowController::~MainWindowController()
{
    // Panels still up release whoever waits for them as they go.
    delete m_startVC;
    delete m_raiseAuthorityVC;
    delete m_dialogVC;
    if (m_window) {
        m_window->setDelegate(nullptr);
        m_window->contentView()->removeEventFilter(this);
    }
    delete m_contentVC;
    delete m_window;
}

void MainWindowController::windowDidLoad()
{
    m_window->setButtonEnabled(7);
    m_window->maxButton()->setHidden(true);
    NoTitleBarContentView* content = m_window->contentView();
    content->setRadius(4);
    content->setBackgroundColor(ExtendTool::colorWithRGBA(QStringLiteral("#F9F9FbFF")));
    QWidget* page = m_contentVC->view();
    page->setParent(content);
    page->setGeometry(content->rect());
    page->lower();
    content->installEventFilter(this);
    auto* alert = new AlertSuperView(QRectF(), content);
    alert->setObjectName(QStringLiteral("windowAlertSuperView"));
    alert->setHidden(true);
}

void MainWindowController::awakeFromNib()
{
    const bool helperMissing = m_installHelper;
    QPointer<MainWindowController> self(this);
    std::shared_ptr<QSemaphore> lock = m_waitMainlock;
    if (SoftwareInfo::shared().isFirstRun) {
        if (helperMissing) {
            Platform::Dispatch::after(
                1500,
                [self, lock] {
                    Platform::Dispatch::main([self, lock] {
                        if (self)
                            self->showWelcomePanel(lock);
                        else
                            lock->release();
                    });
                    lock->acquire();
                    Platform::Dispatch::main([self, lock] {
                        if (self)
                            self->showRaiseAuthorityPanel(lock);
                    });
                },
                false);
        } else {
            Platform::Dispatch::after(1500, [self] {
                if (self)
                    self->showWelcomePanel(nullptr);
            });
        }
        return;
    }
    // Later runs: the start advert comes with the notices; without it only a missing helper is asked for.
    if (helperMissing)
        Platform::Dispatch::after(200, [self, lock] {
            if (self)
                self->showRaiseAuthorityPanel(lock);
        });
}

void MainWindowController::showWindow()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void MainWindowController::setApplicationMenu(QMenu* menu)
{
    // A borderless window has no menu bar: the application menu opens on the window's background.
    m_menu = menu;
}

void MainWindowController::preLoadData()
{
    m_contentVC->preLoadAppUninstallData();
    m_contentVC->preLoadExtensionData();
    m_contentVC->preLoadSpecialAppUninstallData();
}

AboutViewController* MainWindowController::aboutVC() const { return m_aboutVC; }

FullDiskAccessViewController* MainWindowController::fullDiskAccessVC() const { return m_fullDiskAccessVC; }

void MainWindowController::showAboutPanel()
{
    if (m_aboutVC) {
        if (HUDView::showedVC() == m_aboutVC)
            return;
        delete m_aboutVC;
    }
    m_aboutVC = new AboutViewController(this);
    HUDView::showViewController(m_aboutVC, true, m_window->contentView());
}

void MainWindowController::showFullDiskAccessPanel()
{
    if (m_fullDiskAccessVC) {
        if (HUDView::showedVC() == m_fullDiskAccessVC)
            return;
        delete m_fullDiskAccessVC;
    }
    m_fullDiskAccessVC = new FullDiskAccessViewController(this);
    HUDView::showViewController(m_fullDiskAccessVC, true, m_window->contentView());
}

void MainWindowController::showWelcomePanel(std::shared_ptr<QSemaphore> lock)
{
    if (m_startVC) {
        if (HUDView::showedVC() == m_startVC)
            return;
        delete m_startVC;
    }
    m_startVC = new StartViewController(this);
    m_startVC->setLock(std::move(lock));
    HUDView::showViewController(m_startVC, true, m_window->contentView());
}

void MainWindowController::showRaiseAuthorityPanel(std::shared_ptr<QSemaphore> lock)
{
    if (m_raiseAuthorityVC) {
        if (HUDView::showedVC() == m_raiseAuthorityVC)
            return;
        delete m_raiseAuthorityVC;
    }
    m_raiseAuthorityVC = new RaiseAuthorityViewController(this);
    m_raiseAuthorityVC->setRaiseAuthorityDelegate(this);
    m_raiseAuthorityVC->setLock(std::move(lock));
    HUDView::showViewController(m_raiseAuthorityVC, false, m_window->contentView());
}

void MainWindowController::raiseAuthority()
{
    const QString installer = QDir(Platform::Bundle::main().resourcePath()).filePath(QStringLiteral("ZEDozezazod.app"));
    if (!QFileInfo(installer).isDir())
        return;
    if (m_installerRunner) {
        m_installerRunner(installer);
        return;
    }
    const QString executable = installer + QStringLiteral("/Contents/Resources/ZEDozezazod");
    Platform::Dispatch::global([executable] {
        if (!QProcess::startDetached(executable, {}))
            return;
        // The installer is its own program: we only wait, every 2 s, for it to end.
        do
            Platform::Dispatch::sleepFor(2000);
        while (Platform::Workspace::runningApplicationAtPath(executable));
    });
}

bool MainWindowController::windowShouldClose()
{
    // The closing advert comes with the notices; without one the window closes at once.
    return true;
}

int32_t MainWindowController::showDialogWithTitle(
    const QString& title, const QString& withMessage, const QString& withOKButton)
{
    AlertSuperView* host = freeAlertSuperView(m_window ? m_window->contentView() : nullptr);
    if (!host)
        return -1;
    host->setHidden(false);
    host->setFrame(QRectF(m_window->contentView()->rect()));
    if (!m_dialogVC)
        m_dialogVC = new DialogViewController();
    host->raise();
    const int32_t answer = m_dialogVC->showConfirmDialog(title, withMessage, QString(), withOKButton, host);
    if (alertSuperViewIsFree(host))
        host->setHidden(true);
    return answer;
}

int32_t MainWindowController::showDialogWithTitle(
    const QString& title, const QString& withMessage, const QString& withOKButton, const QString& withCancelButton)
{
    AlertSuperView* host = freeAlertSuperView(m_window ? m_window->contentView() : nullptr);
    if (!host)
        return -1;
    host->setHidden(false);
    host->setFrame(QRectF(m_window->contentView()->rect()));
    if (!m_dialogVC)
        m_dialogVC = new DialogViewController();
    host->raise();
    const int32_t answer
        = m_dialogVC->showChooseDialog(title, withMessage, QString(), withCancelButton, withOKButton, host);
    if (alertSuperViewIsFree(host))
        host->setHidden(true);
    return answer;
}

bool MainWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (m_window && watched == static_cast<QObject*>(m_window->contentView())) {
        if (event->type() == QEvent::Resize && m_contentVC)
            m_contentVC->view()->setGeometry(m_window->contentView()->rect());
        else if (event->type() == QEvent::ContextMenu && m_menu)
            m_menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    }
    return QObject::eventFilter(watched, event);
}

bool MainWindowController::updateSoftworeLimit() { return m_contentVC ? m_contentVC->checkSoftworeLimit() : false; }

namespace {
// Hands the update check's questions to the window on the main queue.
class UpdateListener : public CheckUpdaterListener {
public:
    explicit UpdateListener(QPointer<MainWindowController> controller)
        : m_controller(std::move(controller))
    {
    }
    void updaterStatus(qint64 status, const UpdateInfo* info, bool isManual) override
    {
        Zazediz::shared().writeInfoLog(QStringLiteral("Update check: status %1%2 (%3)")
                                           .arg(status)
                                           .arg(info ? QStringLiteral(", build ") + info->buildDate : QString())
                                           .arg(isManual ? QStringLiteral("manual") : QStringLiteral("silent")));
    }
    // Asked on the check's worker: the answer comes from configuration alone, and
    // the window is reached only on the main queue. A worker that waited for the
    // main thread would hang a shutdown that waits for the workers.
    bool updateSoftworeLimit() override
    {
        const QString message = ContentViewController::softwareLimitMessage();
        if (message.isEmpty())
            return false;
        const QPointer<MainWindowController> controller = m_controller;
        Platform::Dispatch::main([controller, message] {
            if (controller && controller->contentVC())
                controller->contentVC()->showSoftwareLimit(message);
        });
        return true;
    }

private:
    QPointer<MainWindowController> m_controller;
};
} // namespace

void MainWindowController::checkForUpdateWithManual(bool manual)
{
    // Both fetches block on the network: never on the main thread.
    const QPointer<MainWindowController> self(this);
    const auto lock = m_checkLock;
    Platform::Dispatch::global([self, lock, manual] {
        std::lock_guard g(*lock);
        const auto updater = CheckUpdater::create();
        updater->setListener(std::make_shared<UpdateListener>(self));
        updater->setIsManual(manual);
        updater->checkUpdate();
        NoticeFeed::create()->fetch();
    });
}

} // namespace RovoRodozoz
