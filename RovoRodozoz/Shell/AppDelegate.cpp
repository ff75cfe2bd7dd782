#include "RovoRodozoz/Shell/AppDelegate.h"
#include "RovoRodozoz/PageKit/Helper.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/PageKit/SocketClient.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"
#include "RovoRodozoz/Shell/AnalyticsClient.h"
#include "RovoRodozoz/Shell/MainWindowController.h"
#include "RovoRodozoz/Shell/SendLogFile.h"

#include "Corvath/c/dev_file_globals.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/RuntimeVar.h"
#include "Platform/Bundle.h"
#include "Platform/Dispatch.h"
#include "Platform/Doors/OwnFolder.h"
#include "Platform/Localization.h"
#include "Platform/Paths.h"
#include "Platform/URLOpener.h"
#include "Platform/Workspace.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>

namespace RovoRodozoz {

namespace {
// A heap copy of the path as a NUL-terminated UTF-8 text, or null for an empty path.
char* heapCopy(const QString& path, bool nullWhenEmpty)
{
    if (nullWhenEmpty && path.isEmpty())
        return nullptr;
    const QByteArray bytes = GeneralUtility::convertStringToCstring(path);
    char* copy = static_cast<char*>(std::calloc(size_t(bytes.size()) + 1, 1));
    if (copy)
        std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
    return copy;
}

// Globals the library starts with point at its own empty text, which is never freed.
char* g_libraryDefaults[4] = { nullptr, nullptr, nullptr, nullptr };
char** const g_globals[4]
    = { &dev_file_home_domain_key, &dev_file_app_support_folder, &dev_file_app_support_temp_folder, &lipo_path };
bool g_globalsOwned = false;
}

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() { applicationWillTerminate(); }

void AppDelegate::awakeFromNib()
{
    SoftwareInfo::shared();
    const QString product = Platform::localized(QStringLiteral("MainWindow_Product_Name"));
    m_menu = std::make_unique<QMenu>(product);
    m_softwareMenu = m_menu->menuAction();
    m_softwareMenu->setText(product);
    m_aboutMenu = m_menu->addAction(
        Platform::localized(QStringLiteral("MenuItem_About")).replace(QStringLiteral("%@"), product));
    m_checkUpdateMenu = m_menu->addAction(Platform::localized(QStringLiteral("MenuItem_CheckUpdate")));
    m_sendLogFileMenu = m_menu->addAction(Platform::localized(QStringLiteral("MenuItem_SendLogFile")));
    m_guidMenu = m_menu->addAction(
        Platform::localized(QStringLiteral("MenuItem_Guid")).replace(QStringLiteral("%@"), product));
    m_menu->addSeparator();
    m_hideSoftwareMenu = m_menu->addAction(
        Platform::localized(QStringLiteral("MenuItem_HideSoftware")).replace(QStringLiteral("%@"), product));
    m_quitMenu = m_menu->addAction(
        Platform::localized(QStringLiteral("MenuItem_Quit")).replace(QStringLiteral("%@"), product));
    m_hideSoftwareMenu->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    m_quitMenu->setShortcut(QKeySequence::Quit);
    connect(m_aboutMenu, &QAction::triggered, this, &AppDelegate::onAboutClick);
    connect(m_checkUpdateMenu, &QAction::triggered, this, &AppDelegate::onCheckUpdateClick);
    connect(m_sendLogFileMenu, &QAction::triggered, this, [] { SendLogFile::exportToDocuments(); });
    connect(m_guidMenu, &QAction::triggered, this, &AppDelegate::onGuideClick);
    connect(m_hideSoftwareMenu, &QAction::triggered, this, [this] {
        if (m_mainWindow && m_mainWindow->window())
            m_mainWindow->window()->showMinimized();
    });
    connect(m_quitMenu, &QAction::triggered, this, [] { QApplication::closeAllWindows(); });
}

void AppDelegate::applicationDidFinishLaunching()
{
    AnalyticsClient::shared().start(
        AnalyticsClient::appSecretSetting(), { QStringLiteral("Analytics"), QStringLiteral("Crashes") });
    const SoftwareInfo& info = SoftwareInfo::shared();
    initialGlobalVariable();
    RuntimeVar::shared().setProductVersion(info.productVersion);
    // The engine empties and fills its working folder: it is ours only when
    // reached through real folders, never where a link there leads.
    // It is handed on as the folder that was opened, so later acts never go by its path.
    const Platform::OwnFolder temp = Helper::appTempFolder();
    if (temp.isOpen())
        RuntimeVar::shared().setCacheFolder(
            Helper::getAppTempPath(), DescriptorWalk::Folder(::fcntl(temp.fd(), F_DUPFD_CLOEXEC, 0)));
    else
        RuntimeVar::shared().setCacheFolder(QString(), DescriptorWalk::Folder());
    // The move into the Applications folder has no meaning for a tree that is not a Mac.
    m_helperAnswered = GeneralUtility::checkHelperConnect();
    m_mainWindow = std::make_unique<MainWindowController>(!m_helperAnswered);
    if (m_menu)
        m_mainWindow->setApplicationMenu(m_menu.get());
    m_mainWindow->showWindow();
    QPointer<MainWindowController> controller(m_mainWindow.get());
    // On the main queue: the window may go meanwhile, and only the main thread may
    // ask whether it still exists. The gate only reads configuration; only a build
    // that passes it asks for updates, silently (on a global queue).
    Platform::Dispatch::after(1000, [controller] {
        if (controller && !controller->updateSoftworeLimit())
            controller->checkForUpdateWithManual(false);
    });
}

void AppDelegate::onAboutClick()
{
    if (m_mainWindow)
        m_mainWindow->showAboutPanel();
}

void AppDelegate::onCheckUpdateClick()
{
    if (m_mainWindow)
        m_mainWindow->checkForUpdateWithManual(true);
}

void AppDelegate::initialGlobalVariable()
{
    if (!g_globalsOwned)
        for (int i = 0; i < 4; ++i)
            g_libraryDefaults[i] = *g_globals[i];
    else
        freeGlobalVariable();
    dev_file_home_domain_key = heapCopy(Platform::homeDirectory(), false);
    dev_file_app_support_folder = heapCopy(Helper::getAppSupportPath(), false);
    dev_file_app_support_temp_folder = heapCopy(Helper::getAppTempPath(), false);
    lipo_path = heapCopy(Platform::Bundle::main().pathForResource(QStringLiteral("lipo")), true);
    g_globalsOwned = true;
}

void AppDelegate::freeGlobalVariable()
{
    if (!g_globalsOwned)
        return;
    for (int i = 0; i < 4; ++i) {
        std::free(*g_globals[i]);
        // Back to the library's empty text, so a late reader sees "" rather than freed memory.
        *g_globals[i] = g_libraryDefaults[i];
    }
    g_globalsOwned = false;
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed()
{
    // The path texts stay until termination: workers may still be reading them.
    if (SocketClient* client = RuntimeStatus::shared().client(); client && client->isConnect())
        client->quit();
    for (const Platform::Workspace::RunningApplication& app : Platform::Workspace::runningApplications())
        if (app.bundleIdentifier == QLatin1String("com.zidezozi.Dazevavazaz"))
            Platform::Workspace::terminate(app);
    return true;
}

void AppDelegate::applicationWillTerminate()
{
    // The window goes first: its panels release any step still waiting for them.
    m_mainWindow.reset();
    // Engine work on the global queues ends before the texts it reads are freed;
    // the count of the applications, which no screen owns, is stopped first.
    AppOperation::shared().stopStatistics();
    Platform::Dispatch::waitForGlobal();
    // Notices still queued for the main thread run now: records they hold must not be
    // released while the application object is being torn down.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    freeGlobalVariable();
    SoftwareInfo::releaseShared();
}

void AppDelegate::onGuideClick()
{
    Platform::URLOpener::openURL(QUrl(Platform::localized(QStringLiteral("Guide_URL"))));
}

} // namespace RovoRodozoz
