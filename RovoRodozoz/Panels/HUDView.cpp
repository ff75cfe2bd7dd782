#include "RovoRodozoz/Panels/HUDView.h"
#include "RovoRodozoz/Panels/OverlayPanel.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainterPath>

#include <utility>

namespace RovoRodozoz {

namespace {
QPointer<HUDView> g_host;
}

HUDView& HUDView::shared()
{
    // The host lives inside whatever view it covers; when that view goes, a new host is made.
    if (!g_host)
        g_host = new HUDView();
    return *g_host;
}

HUDView::HUDView() { initializePopup(); }

HUDView::~HUDView()
{
    // The view it covers is going away: the panel keeps its own view, and whoever waits for it is released.
    if (m_contentVC) {
        if (m_contentVC->isViewLoaded()) {
            m_contentVC->view()->hide();
            m_contentVC->view()->setParent(nullptr);
        }
        m_contentVC->panelDisplaced();
    }
}

void HUDView::initializePopup()
{
    setHasArcOptions(15);
    m_mainHUD = new BackgroundView(QRectF(), this);
    m_backgroundMask = new MaskView(QRectF(), nullptr);
    m_backgroundAlpha = 0.2;
    m_actionsEnabled = false;
    m_pOffset = QPointF(0, 0);
    m_pAlpha = 1.0;
    m_pPadding = 10.0;
    m_hasMask = true;
    setHidden(true);
}

OverlayPanel* HUDView::showedVC() { return g_host ? g_host->m_contentVC.data() : nullptr; }

void HUDView::showViewController(OverlayPanel* controller, bool withMask, QWidget* withFromView)
{
    HUDView& host = shared();
    host.setHasMask(withMask);
    host.showViewController(controller, withFromView);
    if (controller)
        controller->setDelegate(&host);
}

void HUDView::dismiss()
{
    if (g_host)
        g_host->dismissShowing();
}

void HUDView::setBackgroundAlpha(double alpha, bool disableActions)
{
    shared().applyBackgroundAlpha(alpha, disableActions);
}

void HUDView::close() { dismiss(); }

void HUDView::setHasMask(bool mask)
{
    if (mask == m_hasMask)
        return;
    m_hasMask = mask;
    if (mask)
        m_mainHUD->setParent(this);
    else
        m_mainHUD->setParent(nullptr);
}

void HUDView::showViewController(OverlayPanel* controller, QWidget* withFromView)
{
    m_parentView = withFromView;
    OverlayPanel* previous = m_contentVC.data();
    if (previous && previous != controller) {
        if (previous->isViewLoaded())
            previous->view()->setParent(nullptr);
        // The panel it replaces will never be clicked away: release whoever waits for it.
        previous->panelDisplaced();
    }
    m_contentVC = controller;
    if (!controller)
        return;
    if (m_displaying)
        replaceViewQuick();
    else
        showViewAnimated();
}

void HUDView::showViewAnimated()
{
    beginShowView();
    m_mainHUD->setAlphaValue(m_pAlpha);
}

void HUDView::replaceViewQuick()
{
    beginShowView();
    m_mainHUD->setAlphaValue(m_pAlpha);
}

void HUDView::hideViewAnimated()
{
    if (m_mainHUD)
        m_mainHUD->setAlphaValue(0);
    finishHideView();
    if (m_contentVC && m_contentVC->isViewLoaded())
        m_contentVC->view()->setParent(nullptr);
    m_contentVC = nullptr;
}

void HUDView::updateLayout()
{
    setBackground();
    if (m_contentVC)
        m_pSize = m_contentVC->view()->size();
    setNeedsDisplay();
}

void HUDView::setBackground()
{
    if (!m_hasMask || !m_parentView)
        return;
    setRadius(4);
    setFrame(QRectF(m_parentView->rect()));
    m_dimColor = QColor(0, 0, 0, qRound(255 * m_backgroundAlpha));
    setNeedsDisplay();
}

void HUDView::drawRect(QPainter& painter, const QRectF&)
{
    // The dimming lies over the parent's own drawing, which must stay visible below it.
    if (!m_dimColor.isValid())
        return;
    QPainterPath path;
    path.addRoundedRect(bounds(), radius(), radius());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, m_dimColor);
}

void HUDView::beginShowView()
{
    std::lock_guard<std::recursive_mutex> lock(m_layoutMutex);
    if (!m_parentView || !m_contentVC)
        return;
    // The panel takes Escape and Return wherever the window's focus is.
    qApp->installEventFilter(this);
    coverParent();
    QWidget* panel = m_contentVC->view();
    panel->setParent(m_mainHUD);
    panel->setGeometry(QRect(QPoint(0, 0), m_mainHUD->size()));
    panel->show();
    m_displaying = true;
    ++m_activityCount;
    addMask();
}

void HUDView::finishHideView()
{
    qApp->removeEventFilter(this);
    OverlayHostView::finishHideView();
    restoreBranchOrder();
}

void HUDView::reparentOver(QWidget* parent)
{
    restoreBranchOrder();
    OverlayHostView::reparentOver(parent);
    bringBranchToFront();
}

void HUDView::bringBranchToFront()
{
    // A parent nested in the window (a free alert view of a page) would leave the views above its
    // branch, such as the window's own buttons, bright and clickable: the whole window content is
    // covered instead, until the panel goes.
    for (QWidget* w = m_parentView; w && !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        const QObjectList siblings = w->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i)
            if (auto* above = qobject_cast<QWidget*>(siblings[i]); above && !above->isWindow())
                m_coveredSiblings.append(above);
        w->raise();
    }
}

void HUDView::restoreBranchOrder()
{
    const QList<QPointer<QWidget>> covered = std::exchange(m_coveredSiblings, {});
    for (const QPointer<QWidget>& w : covered)
        if (w)
            w->raise();
}

bool HUDView::panelKey(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool cancel = key->key() == Qt::Key_Escape;
    const bool confirm = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if ((!cancel && !confirm) || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // Only keys meant for the window the panel covers, not for a menu or another window over it.
    auto* target = qobject_cast<QWidget*>(watched);
    if (!m_displaying || !m_contentVC || !target || target->window() != window() || window() == this
        || QApplication::activePopupWidget())
        return false;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window())
        return false;
    // Claimed before the window's shortcuts see it; answered on the press itself, once.
    event->accept();
    if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
        const QPointer<OverlayPanel> panel = m_contentVC;
        cancel ? panel->cancelFromKeyboard() : panel->acceptFromKeyboard();
    }
    return true;
}

bool HUDView::eventFilter(QObject* watched, QEvent* event)
{
    if (panelKey(watched, event))
        return true;
    if (watched == m_observed && event->type() == QEvent::Resize && m_displaying && m_contentVC)
        replaceViewQuick();
    return BackgroundView::eventFilter(watched, event);
}

} // namespace RovoRodozoz
