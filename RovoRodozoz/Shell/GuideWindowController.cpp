/*
 * Loads the guide window from its interface file when it is first asked for and keeps it for later
 * calls. showWindow goes through window(), which names this object as the file's owner, and does
 * nothing when the load gives null.
 */
#include "RovoRodozoz/Shell/GuideWindowController.h"

#include <QWidget>

namespace RovoRodozoz {

GuideWindowController::GuideWindowController(QObject* parent)
    : GuideWindowController(className(), nullptr, parent)
{
}

GuideWindowController::GuideWindowController(
    const QString& windowNibName, Platform::AppKit::InterfaceFileOwner*, QObject* parent)
    : QObject(parent)
    , m_nibName(windowNibName.isEmpty() ? className() : windowNibName)
{
}

GuideWindowController::~GuideWindowController() { delete m_window.data(); }

QWidget* GuideWindowController::window()
{
    // The QPointer empties itself if the window is deleted elsewhere, so the next call loads a new
    // one.
    if (m_window)
        return m_window;
    QWidget* loaded = Platform::AppKit::InterfaceFile::loadWindow(m_nibName, this);
    if (!loaded)
        return nullptr;
    // The loaded window is ours whatever the file's outlets said.
    m_window = loaded;
    windowDidLoad();
    return m_window;
}

void GuideWindowController::showWindow()
{
    if (QWidget* w = window()) {
        w->show();
        w->raise();
    }
}

void GuideWindowController::connectOutlet(const QString& outlet, QWidget* object)
{
    if (outlet == QLatin1String("window"))
        m_window = object;
}

} // namespace RovoRodozoz
