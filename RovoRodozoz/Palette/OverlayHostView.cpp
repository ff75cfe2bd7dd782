/*
 * Lays an overlay with its panel over a parent view and takes both away again. coverParent needs
 * m_parentView to be set; addMask also needs the overlay to be in that parent already, since it
 * stacks the mask beneath it. finishHideView detaches panel, overlay and mask and clears the state
 * for the next showing.
 */
#include "RovoRodozoz/Palette/OverlayHostView.h"

#include <QVariant>

#include <algorithm>

namespace RovoRodozoz {

OverlayHostView::OverlayHostView()
    : BackgroundView(QRectF(), nullptr)
{
}

OverlayHostView::~OverlayHostView()
{
    // The mask lives in the parent view, not in the overlay.
    delete m_backgroundMask;
}

void OverlayHostView::popActivity()
{
    // The count is unsigned, so a pop at 0 would wrap round to a huge number.
    if (m_activityCount == 0)
        return;
    // Compares the count before it drops: 2 to 1 keeps the panel, 1 to 0 hides it.
    if (m_activityCount-- == 1)
        hideViewAnimated();
}

QRectF OverlayHostView::getCenterWithInRect(const QRectF& rect, double withScale) const
{
    const QSizeF size = m_pSize * withScale;
    return QRectF(m_pOffset + QPointF((rect.width() - size.width()) / 2, (rect.height() - size.height()) / 2), size);
}

QRectF OverlayHostView::panelFrame() const
{
    const QRectF parent = m_parentView ? QRectF(m_parentView->rect()) : QRectF();
    QRectF frame = getCenterWithInRect(parent, 1.0);
    double clear = 0;
    // Goes from the parent up to its window; of several strips, the one reaching furthest into the
    // parent counts.
    for (const QWidget* w = m_parentView; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QVariant strip = w->property(kClearLeftProperty);
        if (strip.isValid())
            clear = std::max(clear, double(m_parentView->mapFrom(w, QPoint(qRound(strip.toDouble()), 0)).x()));
    }
    // A parent of 800 with 200 kept clear leaves 600; a panel of 300 fits and, without an offset,
    // starts at 200 + 150 = 350.
    const double rest = parent.width() - clear;
    // Every panel in the same place at every size: over the rest of the parent whenever it fits.
    if (clear > 0 && m_pSize.width() + 2 * m_pPadding <= rest)
        frame.moveLeft(clear + (rest - m_pSize.width()) / 2 + m_pOffset.x());
    return frame;
}

void OverlayHostView::dismissShowing()
{
    if (m_keepActivityCount)
        popActivity();
    else
        hideViewAnimated();
}

void OverlayHostView::applyBackgroundAlpha(double alpha, bool disableActions)
{
    m_backgroundAlpha = alpha;
    m_actionsEnabled = disableActions;
    setBackground();
}

void OverlayHostView::reparentOver(QWidget* parent)
{
    setParent(parent);
    followParent(parent);
}

void OverlayHostView::coverParent()
{
    updateLayout();
    if (parentWidget() != m_parentView)
        reparentOver(m_parentView);
    setFrame(QRectF(m_parentView->rect()));
    // Qt hides a widget when its parent changes, so it has to be shown again.
    setHidden(false);
    raise();
    m_mainHUD->setParent(this);
    m_mainHUD->setFrame(panelFrame());
    m_mainHUD->setHidden(false);
}

void OverlayHostView::finishHideView()
{
    if (m_mainHUD)
        m_mainHUD->setParent(nullptr);
    followParent(nullptr);
    setParent(nullptr);
    setHidden(true);
    m_parentView = nullptr;
    m_displaying = false;
    removeMask();
}

void OverlayHostView::attachMask() { m_backgroundMask->setParent(m_parentView); }

void OverlayHostView::addMask()
{
    if (!m_backgroundMask)
        m_backgroundMask = new MaskView();
    attachMask();
    m_backgroundMask->setFrame(QRectF(m_parentView->rect()));
    m_backgroundMask->setEnabled(!m_actionsEnabled);
    m_backgroundMask->setHidden(false);
    m_backgroundMask->stackUnder(this);
}

void OverlayHostView::removeMask()
{
    if (m_backgroundMask) {
        // Kept for the next addMask; while it has no parent, the destructor is what frees it.
        m_backgroundMask->setParent(nullptr);
        m_backgroundMask->setHidden(true);
    }
}

void OverlayHostView::followParent(QWidget* parent)
{
    // Taken off first, so that a former parent's events no longer arrive here.
    if (m_observed)
        m_observed->removeEventFilter(this);
    m_observed = parent;
    if (parent)
        parent->installEventFilter(this);
}

} // namespace RovoRodozoz
