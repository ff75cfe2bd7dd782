#pragma once
#include "RovoRodozoz/Config/AdModel.h"
#include "RovoRodozoz/Config/Advert.h"
#include "RovoRodozoz/Config/UpdateInfo.h"
#include "RovoRodozoz/Panels/PicturePanel.h"
#include "RovoRodozoz/Window/NoTitleBarWindow.h"

#include <QObject>
#include <QPointer>
#include <QSemaphore>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QMenu;

namespace RovoRodozoz {

class AboutViewController;
class AdvertViewController;
class ContentViewController;
class UpgradeViewController;
class FullDiskAccessViewController;
class DialogViewController;

// Owns the one main window: puts the page host into it, shows the panels of
// the first and later runs in their order (a step that follows a panel waits
// for the panel's lock on a worker, never on the main thread), hosts the
// window's dialogs and passes requests on to the page host.
class MainWindowController : public QObject, public NoTitleBarWindowDelegate {
    Q_OBJECT
public:
    // installHelper: the privileged helper did not answer at start.
    explicit MainWindowController(bool installHelper, QObject* parent = nullptr);
    ~MainWindowController() override;

    NoTitleBarWindow* window() const { return m_window; }
    ContentViewController* contentVC() const { return m_contentVC; }
    bool installHelper() const { return m_installHelper; }
    std::shared_ptr<QSemaphore> waitMainlock() const { return m_waitMainlock; }
    StartViewController* startVC() const { return m_startVC; }
    RaiseAuthorityViewController* raiseAuthorityVC() const { return m_raiseAuthorityVC; }
    DialogViewController* dialogVC() const { return m_dialogVC; }

    void showWindow();
    void setApplicationMenu(QMenu* menu);
    void preLoadData();

    void showWelcomePanel(std::shared_ptr<QSemaphore> lock);
    void showRaiseAuthorityPanel(std::shared_ptr<QSemaphore> lock);
    // A new panel each time, unless that panel is the one already shown.
    void showAboutPanel();
    void showFullDiskAccessPanel();
    AboutViewController* aboutVC() const;
    FullDiskAccessViewController* fullDiskAccessVC() const;
    // Starts the helper's installer from the application's resources and waits, off the main thread, for it to end.
    Q_INVOKABLE void raiseAuthority();
    // Tests put a recorder here instead of starting the installer.
    void setInstallerRunner(std::function<void(const QString& installer)> runner)
    {
        m_installerRunner = std::move(runner);
    }

    bool windowShouldClose() override;

    int32_t showDialogWithTitle(const QString& title, const QString& withMessage, const QString& withOKButton);
    int32_t showDialogWithTitle(
        const QString& title, const QString& withMessage, const QString& withOKButton, const QString& withCancelButton);

    // The minimum-version gate of the page host; false without one.
    bool updateSoftworeLimit();
    // Runs the update check and then the notice feed on a worker; a manual
    // check shows the update panel at once and hands it the outcome 1 s after it.
    Q_INVOKABLE void checkForUpdateWithManual(bool manual);

    // An advert of the notice feed; a lock, when given, is released once the panel closes.
    void showAdvert(const Advert& advert, std::shared_ptr<QSemaphore> lock);
    // The pages' request after a removal (an Advert in the variant; no lock is ever passed).
    Q_INVOKABLE void showAdvertPanel(const QVariant& advert, QObject* lock);
    // The update panel: on the offered version, or on the checking text without one.
    void showUpgradePanel(const std::optional<UpdateInfo>& info);
    AdvertViewController* advertVC() const;
    UpgradeViewController* upgradeVC() const;
    // The update check's outcome on the main thread; mustUpdate as the check left it.
    void updaterStatus(qint64 status, const std::optional<UpdateInfo>& info, bool isManual, bool mustUpdate);
    // What the update check learned for the pages.
    void updateAds(const QList<AdModel>& ads);
    void updatePlan();
    void updateNewAdd();
    void updateSpecial();
    void updateDefineApps();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Puts the dialog over the window on a free alert host and asks; -1 when none is free.
    int32_t askOverWindow(const std::function<int32_t(DialogViewController*, QWidget*)>& ask);
    void awakeFromNib();
    void windowDidLoad();
    // Until the panel due at start is up, a click on the window lands on nothing: what lies
    // there now is not what the user will see there.
    void holdClicks(bool hold);

    std::shared_ptr<QSemaphore> m_waitMainlock;
    bool m_installHelper;
    bool m_clicksHeld = false;
    QPointer<NoTitleBarWindow> m_window;
    ContentViewController* m_contentVC = nullptr;
    QPointer<StartViewController> m_startVC;
    QPointer<RaiseAuthorityViewController> m_raiseAuthorityVC;
    DialogViewController* m_dialogVC = nullptr;
    QPointer<AboutViewController> m_aboutVC;
    QPointer<FullDiskAccessViewController> m_fullDiskAccessVC;
    QPointer<AdvertViewController> m_advertVC;
    QPointer<UpgradeViewController> m_upgradeVC;
    // Set once the closing advert is gone: the next close is let through.
    bool m_closeAfterAdvert = false;
    QPointer<QMenu> m_menu;
    std::function<void(const QString&)> m_installerRunner;
    // One update check and notice fetch at a time: both write the same files.
    std::shared_ptr<std::mutex> m_checkLock = std::make_shared<std::mutex>();
};

} // namespace RovoRodozoz
