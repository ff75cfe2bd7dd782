#pragma once
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace RovoRodozoz {

class GuideWindowController;
class MainWindowController;
class StartViewController;

// A borderless start window that fades in with the welcome panel while the
// main window's pages are made ahead of time, and fades out before the main
// window comes forward.
class StartWindowController : public QObject {
    Q_OBJECT
public:
    explicit StartWindowController(QObject* parent = nullptr);
    ~StartWindowController() override;

    QWidget* window() const { return m_window; }
    MainWindowController* mainWC() const { return m_mainWC.get(); }
    // Never filled: nothing opens the guide window from here.
    GuideWindowController* guideWC() const;
    StartViewController* welcome() const { return m_welcome; }

    void showMainWindow();

private:
    void windowDidLoad();
    void fade(double from, double to, double seconds, std::function<void()> done);

    QPointer<QWidget> m_window;
    QPointer<QObject> m_guideWC;
    std::unique_ptr<MainWindowController> m_mainWC;
    QPointer<StartViewController> m_welcome;
};

} // namespace RovoRodozoz
