#pragma once
#include <QObject>
#include <QPointer>

#include <memory>

class QAction;
class QMenu;

namespace RovoRodozoz {

class MainWindowController;

// The application's delegate: the order in which state, the plain-function
// layer's path texts, the engine's values, the helper probe and the main
// window come into being, the application menu, and shutdown.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    AppDelegate();
    ~AppDelegate() override;

    // State and menu titles, before launching finishes.
    void awakeFromNib();
    // The launch sequence; the helper probe's answer decides the install flag.
    void applicationDidFinishLaunching();
    void initialGlobalVariable();
    void freeGlobalVariable();
    // Answers true after telling the menu-bar helper to quit.
    bool applicationShouldTerminateAfterLastWindowClosed();
    // Waits for engine work still running, then frees the path texts and the window.
    void applicationWillTerminate();

    void onGuideClick();
    void onAboutClick();
    // The menu's update check: the update panel follows it.
    void onCheckUpdateClick();

    MainWindowController* mainWindow() const { return m_mainWindow.get(); }
    QMenu* applicationMenu() const { return m_menu.get(); }
    QAction* checkUpdateMenu() const { return m_checkUpdateMenu; }
    bool helperAnswered() const { return m_helperAnswered; }

private:
    std::unique_ptr<MainWindowController> m_mainWindow;
    std::unique_ptr<QMenu> m_menu;
    QAction* m_softwareMenu = nullptr;
    QAction* m_aboutMenu = nullptr;
    QAction* m_checkUpdateMenu = nullptr;
    QAction* m_sendLogFileMenu = nullptr;
    QAction* m_hideSoftwareMenu = nullptr;
    QAction* m_quitMenu = nullptr;
    QAction* m_guidMenu = nullptr;
    bool m_helperAnswered = false;
};

} // namespace RovoRodozoz
