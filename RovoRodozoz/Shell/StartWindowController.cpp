/*
 * Runs a timed start sequence ahead of the main window. The constructor makes the main controller
 * and the start window, and windowDidLoad preloads the pages, places the welcome panel and
 * schedules the fade-in. showMainWindow fades out and closes the start window on a first run, then
 * brings the main window forward. Fades run on the Animator's ticks, so these methods return
 * before the motion ends.
 */
#include "RovoRodozoz/Shell/StartWindowController.h"

#include "RovoRodozoz/PageKit/SoftwareInfo.h"
#include "RovoRodozoz/Panels/PicturePanel.h"
#include "RovoRodozoz/Shell/GuideWindowController.h"
#include "RovoRodozoz/Shell/MainWindowController.h"

#include "Platform/AppKit/Animator.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace RovoRodozoz {

using Platform::AppKit::Animator;

StartWindowController::StartWindowController(QObject* parent)
    : QObject(parent)
    , m_mainWC(std::make_unique<MainWindowController>(false))
{
    m_window = new QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    m_window->resize(640, 420);
    windowDidLoad();
}

GuideWindowController* StartWindowController::guideWC() const
{
    return qobject_cast<GuideWindowController*>(m_guideWC.data());
}

StartWindowController::~StartWindowController()
{
    if (m_window)
        delete m_window.data();
}

void StartWindowController::windowDidLoad()
{
    m_window->setAttribute(Qt::WA_TranslucentBackground);
    // Transparent before show, so the window does not flash up ahead of the fade.
    m_window->setWindowOpacity(0);
    // On an available area of 1440 by 900 at the origin the centres are (719, 449) and (319, 209),
    // so the window moves to (400, 240).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m_window->move(screen->availableGeometry().center() - m_window->rect().center());
    // The flag is set just before it is read: the first-run branch is always taken.
    SoftwareInfo::shared().isFirstRun = true;
    m_mainWC->preLoadData();
    m_welcome = new StartViewController(this);
    QWidget* view = m_welcome->view();
    view->setParent(m_window);
    view->setGeometry(m_window->rect());
    view->show();
    m_window->show();
    // A 0.4 s wait, a 2 s fade and a 1 s hold: the panel gets its delegate about 3.4 s after
    // loading.
    Animator::shared().after(0.4, this, [this] {
        fade(0, 1, 2.0, [this] {
            // A second second at full opacity, then the panel answers to this window.
            Animator::shared().after(1.0, this, [this] {
                if (m_welcome)
                    m_welcome->setDelegate(this);
            });
        });
    });
}

void StartWindowController::fade(double from, double to, double seconds, std::function<void()> done)
{
    const double start = Animator::shared().now();
    Animator::shared().drive(this, [this, from, to, seconds, start, done](double now) {
        // Progress comes from elapsed time, so missed ticks do not slow the fade: 0.5 s into 2 s
        // gives 0.25. The clamp makes a late last tick land on the end value.
        const double f = std::clamp((now - start) / seconds, 0.0, 1.0);
        if (m_window)
            m_window->setWindowOpacity(from + (to - from) * f);
        if (f < 1.0)
            return true;
        if (done)
            done();
        return false;
    });
}

void StartWindowController::showMainWindow()
{
    if (!SoftwareInfo::shared().isFirstRun) {
        m_mainWC->showWindow();
        return;
    }
    // With the window gone the fade still runs its 2 s as a plain delay, and the main window is
    // shown after it.
    fade(m_window ? m_window->windowOpacity() : 1.0, 0, 2.0, [this] {
        if (m_window)
            m_window->close();
        m_mainWC->showWindow();
    });
}

} // namespace RovoRodozoz
