/*
 * Makes a panel's view on demand, releases its waiter once and forwards closing to the delegate by
 * method name.
 */
#include "RovoRodozoz/Panels/OverlayPanel.h"

#include <QWidget>

namespace RovoRodozoz {

OverlayPanel::OverlayPanel(QObject* parent)
    : QObject(parent)
{
}

OverlayPanel::~OverlayPanel()
{
    signalLock();
    delete m_view;
}

QWidget* OverlayPanel::view()
{
    if (!m_view)
        m_view = loadView();
    return m_view;
}

void OverlayPanel::signalLock()
{
    // Without a lock the flag stays clear, so an early call spends nothing.
    if (m_lock && !m_signalled.exchange(true))
        m_lock->release();
}

void OverlayPanel::closeThroughDelegate()
{
    QObject* d = m_delegate.data();
    if (d && d->metaObject()->indexOfMethod("close()") >= 0)
        QMetaObject::invokeMethod(d, "close", Qt::DirectConnection);
}

} // namespace RovoRodozoz
