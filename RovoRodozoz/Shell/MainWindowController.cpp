/*
 * Owns the main window and decides which panel appears over it and when. The constructor builds
 * content and window, windowDidLoad joins them, and awakeFromNib schedules the launch panels:
 * welcome or start advert first, then the helper's panel if the helper is missing. Panels that
 * must follow one another are chained by a semaphore: a worker waits on it while the main thread
 * shows the panel. Update checks also run on a worker, and their outcome comes in through
 * updaterStatus. Blocks that touch the controller later hold a QPointer to it and test it, because
 * it may be gone by then.
 */
#include "RovoRodozoz/Shell/MainWindowController.h"

#include "RovoRodozoz/Feeds/CheckUpdater.h"
#include "RovoRodozoz/Feeds/NoticeFeed.h"
#include "RovoRodozoz/PageHost/ContentViewController.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"
#include "RovoRodozoz/Palette/AlertSuperView.h"
#include "RovoRodozoz/Panels/AboutViewController.h"
#include "RovoRodozoz/Panels/AdvertViewController.h"
#include "RovoRodozoz/Panels/DialogViewController.h"
#include "RovoRodozoz/Panels/FreeAlertView.h"
#include "RovoRodozoz/Panels/FullDiskAccessViewController.h"
#include "RovoRodozoz/Panels/HUDView.h"
#include "RovoRodozoz/Panels/PicturePanel.h"
#include "RovoRodozoz/Panels/UpgradeViewController.h"
#include "RovoRodozoz/Shell/MainWindowUpdateListener.h"
#include "RovoRodozoz/Window/NoTitleBarContentView.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Platform/Bundle.h"
#include "Platform/Dispatch.h"
#include "Platform/Workspace.h"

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
    // The content controller has to exist before windowDidLoad, which puts its view into the
    // window. awakeFromNib has to come last because it may show the start advert over that content
    // at once.
    m_contentVC = new ContentViewController(this);
    m_contentVC->setDelegate(this);
    m_window = new NoTitleBarWindow();
    m_window->setObjectName(QStringLiteral("MainWindow"));
    m_window->setWindowTitle(QStringLiteral("RovoRodozoz"));
    m_window->resize(1000, 660);
    // Smaller than this the sidebar's entries and tips and the pages' fixed rows no longer fit.
    m_window->setMinimumSize(900, 580);
    m_window->setDelegate(this);
    windowDidLoad();
    awakeFromNib();
}

MainWindowController::~MainWindowController()
{
    // Panels still up release whoever waits for them as they go.
    delete m_startVC;
    delete m_raiseAuthorityVC;
    delete m_advertVC;
    delete m_upgradeVC;
    delete m_dialogVC;
    holdClicks(false);
    if (m_window) {
        // The window is cut off from this object first, so that nothing it does while being
        // deleted calls back into a half-destroyed controller.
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
    // The page goes to the bottom of the stack, so panels and dialogs placed in the same parent
    // lie above it. It is in no layout: eventFilter passes each resize of the content on to it.
    page->lower();
    content->installEventFilter(this);
    // Dialogs over the window stay clear of the sidebar when the window is narrow.
    content->setProperty(OverlayHostView::kClearLeftProperty, ContentViewController::kSidebarWidth);
    auto* alert = new AlertSuperView(QRectF(), content);
    alert->setObjectName(QStringLiteral("windowAlertSuperView"));
    alert->setHidden(true);
}

// On a first run the welcome panel comes after 1500 ms, followed by the helper's panel if the
// helper is missing. On later runs a start advert whose picture exists comes first, again followed
// by the helper's panel if needed. Without an advert, a missing helper's panel comes alone after
// 200 ms, and with neither nothing is shown.
void MainWindowController::awakeFromNib()
{
    const bool helperMissing = m_installHelper;
    QPointer<MainWindowController> self(this);
    // The copied shared pointer keeps the semaphore alive for a waiting worker even after the
    // controller is deleted.
    std::shared_ptr<QSemaphore> lock = m_waitMainlock;
    const std::optional<Advert> start = RuntimeStatus::shared().advertConfig().initAd;
    const bool hasStartAdvert = start && !start->adImagePath.isEmpty() && QFileInfo::exists(start->adImagePath);
    holdClicks(helperMissing);
    if (SoftwareInfo::shared().isFirstRun) {
        if (helperMissing) {
            // This block waits for the welcome panel to release the semaphore, so it must not run
            // on the main thread: the panel is shown from there and could never appear. The
            // semaphore starts at 0, so acquire() holds until the first release.
            Platform::Dispatch::after(
                1500,
                [self, lock] {
                    // If the controller is already gone, no panel will release the semaphore, so
                    // the posted block does it and the worker can go on.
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
    // Later runs: the stored start advert first, when its picture is still there.
    if (hasStartAdvert && helperMissing) {
        const Advert advert = *start;
        Platform::Dispatch::global([self, lock, advert] {
            Platform::Dispatch::main([self, lock, advert] {
                if (self)
                    self->showAdvert(advert, lock);
                else
                    lock->release();
            });
            lock->acquire();
            Platform::Dispatch::after(200, [self, lock] {
                if (self)
                    self->showRaiseAuthorityPanel(lock);
            });
        });
        return;
    }
    if (hasStartAdvert) {
        showAdvert(*start, nullptr);
        return;
    }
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
    // Its shortcuts (hide, quit) act only on actions a shown widget carries, so the window carries them.
    if (m_menu && m_window)
        for (QAction* action : m_menu->actions())
            m_window->removeAction(action);
    m_menu = menu;
    // The window takes the actions the menu has now; one added to the menu later is not carried
    // until this is called again.
    if (m_menu && m_window)
        m_window->addActions(m_menu->actions());
}

void MainWindowController::preLoadData()
{
    m_contentVC->preLoadAppUninstallData();
    m_contentVC->preLoadExtensionData();
    m_contentVC->preLoadSpecialAppUninstallData();
}

AboutViewController* MainWindowController::aboutVC() const { return m_aboutVC; }

FullDiskAccessViewController* MainWindowController::fullDiskAccessVC() const { return m_fullDiskAccessVC; }

// A panel shows once: while it is up a new request does nothing (null); an
// older one that is no longer shown gives way to a new one.
template <typename Panel, typename... Args>
static Panel* replacePanel(QPointer<Panel>& slot, MainWindowController* owner, Args&&... args)
{
    if (slot) {
        if (HUDView::showedVC() == slot)
            return nullptr;
        delete slot;
    }
    // The owner goes last, after the panel's own arguments: showUpgradePanel's info becomes the
    // first constructor argument and the controller the second.
    slot = new Panel(std::forward<Args>(args)..., owner);
    return slot;
}

void MainWindowController::showAboutPanel()
{
    auto* panel = replacePanel(m_aboutVC, this);
    if (!panel)
        return;
    HUDView::showViewController(panel, true, m_window->contentView());
}

void MainWindowController::showFullDiskAccessPanel()
{
    auto* panel = replacePanel(m_fullDiskAccessVC, this);
    if (!panel)
        return;
    HUDView::showViewController(panel, true, m_window->contentView());
}

void MainWindowController::showWelcomePanel(std::shared_ptr<QSemaphore> lock)
{
    auto* panel = replacePanel(m_startVC, this);
    if (!panel)
        return;
    panel->setLock(std::move(lock));
    HUDView::showViewController(panel, true, m_window->contentView());
    // With the helper missing, its panel comes after this one.
    if (!m_installHelper)
        holdClicks(false);
}

void MainWindowController::showRaiseAuthorityPanel(std::shared_ptr<QSemaphore> lock)
{
    auto* panel = replacePanel(m_raiseAuthorityVC, this);
    if (!panel)
        return;
    panel->setRaiseAuthorityDelegate(this);
    panel->setLock(std::move(lock));
    HUDView::showViewController(panel, false, m_window->contentView());
    // This is the last of the launch panels, so the hold set in awakeFromNib ends here, after the
    // panel is up and not before.
    holdClicks(false);
}

// Holds are not counted: a second hold changes nothing, and one release ends it. The filter goes
// on the application because clicks arrive at the window's child widgets, which this object does
// not watch one by one.
void MainWindowController::holdClicks(bool hold)
{
    if (hold == m_clicksHeld)
        return;
    m_clicksHeld = hold;
    if (hold)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

// Does nothing when the installer's bundle folder is absent. A runner set in m_installerRunner
// takes over the launch completely and gets the bundle's path, not the executable's.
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
    // The block carries just the path, so it can go on waiting after the controller is gone. It
    // sleeps before the first look, which gives the new process 2 s to show up among the running
    // programs.
    Platform::Dispatch::global([executable] {
        if (!QProcess::startDetached(executable, {}))
            return;
        // The installer is its own program: we only wait, every 2 s, for it to end.
        do
            Platform::Dispatch::sleepFor(2000);
        while (Platform::Workspace::runningApplicationAtPath(executable));
    });
}

// A close with a closing advert takes two passes. The first shows the advert and answers false;
// once the advert is dismissed, a block on the main thread sets m_closeAfterAdvert and calls
// close(), and the second pass answers true. Reading the flag also resets it, so it lets a single
// close through.
bool MainWindowController::windowShouldClose()
{
    if (std::exchange(m_closeAfterAdvert, false))
        return true;
    const std::optional<Advert> closing = RuntimeStatus::shared().advertConfig().destoryAd;
    if (!closing || closing->adImagePath.isEmpty() || !QFileInfo::exists(closing->adImagePath))
        return true;
    // The closing advert first; the window closes once it is gone. Nobody waits on the main thread.
    const auto dismissed = std::make_shared<QSemaphore>(0);
    // If an advert is already up, showAdvert releases the semaphore at once, and the close goes
    // ahead without waiting for the user.
    showAdvert(*closing, dismissed);
    const QPointer<MainWindowController> self(this);
    Platform::Dispatch::global([self, dismissed] {
        dismissed->acquire();
        Platform::Dispatch::main([self] {
            if (!self || !self->m_window)
                return;
            self->m_closeAfterAdvert = true;
            self->m_window->close();
        });
    });
    return false;
}

// Returns -1 without asking when no alert host is free, otherwise whatever ask returns. The host
// is shown, sized and raised before the dialog goes into it, and the dialog controller is made on
// first need and used again for later questions.
int32_t MainWindowController::askOverWindow(const std::function<int32_t(DialogViewController*, QWidget*)>& ask)
{
    AlertSuperView* host = freeAlertSuperView(m_window ? m_window->contentView() : nullptr);
    if (!host)
        return -1;
    host->setHidden(false);
    host->setFrame(QRectF(m_window->contentView()->rect()));
    if (!m_dialogVC)
        m_dialogVC = new DialogViewController();
    host->raise();
    const int32_t answer = ask(m_dialogVC, host);
    if (alertSuperViewIsFree(host))
        host->setHidden(true);
    return answer;
}

int32_t MainWindowController::showDialogWithTitle(
    const QString& title, const QString& withMessage, const QString& withOKButton)
{
    return askOverWindow([&](DialogViewController* dialog, QWidget* host) {
        return dialog->showConfirmDialog(title, withMessage, QString(), withOKButton, host);
    });
}

int32_t MainWindowController::showDialogWithTitle(
    const QString& title, const QString& withMessage, const QString& withOKButton, const QString& withCancelButton)
{
    return askOverWindow([&](DialogViewController* dialog, QWidget* host) {
        // The dialog takes cancel before OK, the reverse of this function's own order.
        return dialog->showChooseDialog(title, withMessage, QString(), withCancelButton, withOKButton, host);
    });
}

// Serves two installations: on the application while clicks are held, and on the content view for
// resizing the page and opening the menu. Returning true swallows the event; key presses pass even
// during a hold.
bool MainWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // A panel up over the window takes its clicks itself (the welcome before the helper's).
    if (m_clicksHeld && !HUDView::showedVC()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (auto* w = qobject_cast<QWidget*>(watched); w && m_window && w->window() == m_window)
                return true;
            break;
        default:
            break;
        }
    }
    if (m_window && watched == static_cast<QObject*>(m_window->contentView())) {
        if (event->type() == QEvent::Resize && m_contentVC)
            m_contentVC->view()->setGeometry(m_window->contentView()->rect());
        else if (event->type() == QEvent::ContextMenu && m_menu)
            m_menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    }
    return QObject::eventFilter(watched, event);
}

bool MainWindowController::updateSoftworeLimit() { return m_contentVC ? m_contentVC->checkSoftworeLimit() : false; }

void MainWindowController::checkForUpdateWithManual(bool manual)
{
    const QPointer<MainWindowController> self(this);
    // The user sees the check start; its outcome reaches the panel 1 s after it ends.
    if (manual)
        Platform::Dispatch::main([self] {
            if (self)
                self->showUpgradePanel(std::nullopt);
        });
    // Both fetches block on the network: never on the main thread.
    const auto lock = m_checkLock;
    Platform::Dispatch::global([self, lock, manual] {
        // Overlapping checks run one after another. The mutex is reached through a shared pointer,
        // so it outlives a controller deleted during a fetch.
        std::lock_guard g(*lock);
        const auto updater = CheckUpdater::create();
        updater->setListener(std::make_shared<MainWindowUpdateListener>(self));
        updater->setIsManual(manual);
        updater->checkUpdate();
        const auto notices = NoticeFeed::create();
        notices->setShowStartAdvert([self](const Advert& advert) {
            if (self)
                self->showAdvert(advert, nullptr);
        });
        notices->fetch();
    });
}

void MainWindowController::updaterStatus(
    qint64 status, const std::optional<UpdateInfo>& info, bool isManual, bool mustUpdate)
{
    if (isManual) {
        const QPointer<MainWindowController> self(this);
        // If the panel has been deleted by the time this runs, the outcome is dropped.
        Platform::Dispatch::after(1000, [self, status, info] {
            if (self && self->m_upgradeVC)
                self->m_upgradeVC->updaterStatus(status, info);
        });
        return;
    }
    // A silent check offers a newer build it may offer, and any outcome when the build must be replaced.
    const bool offered = status == 1 && ((info && info->isauto) || mustUpdate);
    // With status 1, isauto false and mustUpdate false nothing appears; with status 0 and
    // mustUpdate true the panel still opens.
    if (!offered && !mustUpdate)
        return;
    showUpgradePanel(info);
    // A failed check has no record to open on: the panel shows the failure instead of waiting.
    if (!info && m_upgradeVC)
        m_upgradeVC->updaterStatus(status, info);
}

void MainWindowController::showUpgradePanel(const std::optional<UpdateInfo>& info)
{
    auto* panel = replacePanel(m_upgradeVC, this, info);
    if (!panel)
        return;
    HUDView::showViewController(panel, true, m_window->contentView());
}

void MainWindowController::showAdvert(const Advert& advert, std::shared_ptr<QSemaphore> lock)
{
    auto* panel = replacePanel(m_advertVC, this);
    if (!panel) {
        // The one up already stands for this request: whoever waits is not left hanging.
        if (lock)
            lock->release();
        return;
    }
    panel->setAdvert(advert);
    panel->setLock(std::move(lock));
    HUDView::showViewController(panel, true, m_window->contentView());
    if (!m_installHelper)
        holdClicks(false);
}

// Accepts a variant that holds exactly an Advert; any other type is ignored, with no attempt at
// conversion.
void MainWindowController::showAdvertPanel(const QVariant& advert, QObject* lock)
{
    Q_UNUSED(lock)
    if (advert.metaType() != QMetaType::fromType<Advert>())
        return;
    showAdvert(advert.value<Advert>(), nullptr);
}

AdvertViewController* MainWindowController::advertVC() const { return m_advertVC; }

UpgradeViewController* MainWindowController::upgradeVC() const { return m_upgradeVC; }

// The content is asked only while it is there (it goes before the window while closing).
template <typename... Params, typename... Args>
static void toContent(ContentViewController* content, void (ContentViewController::*notice)(Params...), Args&&... args)
{
    // Params and Args are deduced separately, so an argument need not have exactly the type the
    // notice declares: a list can go to a const reference.
    if (content)
        (content->*notice)(std::forward<Args>(args)...);
}

void MainWindowController::updateAds(const QList<AdModel>& ads)
{
    toContent(m_contentVC, &ContentViewController::updateCustomUninstallAds, ads);
}

void MainWindowController::updatePlan() { toContent(m_contentVC, &ContentViewController::updateCustomUninstallTip); }

void MainWindowController::updateNewAdd() { toContent(m_contentVC, &ContentViewController::updateToolBoxTip); }

void MainWindowController::updateSpecial()
{
    toContent(m_contentVC, &ContentViewController::updateSpecialUninstallTip);
}

void MainWindowController::updateDefineApps() { toContent(m_contentVC, &ContentViewController::updateDefineApps); }

} // namespace RovoRodozoz
