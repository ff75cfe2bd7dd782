/*
 * Hosts a SwitchLayer in a widget: it gives the layer its default colours, centres it on resize
 * and passes mouse events on to it. Positions go through toSwitch first, and nothing is passed on
 * while the layer is disabled. The on state and the enabled state live in the layer, which sends
 * its action through this control.
 */
#include "RovoRodozoz/Buttons/SwitchView.h"

#include "RovoRodozoz/Palette/CommonColors.h"

#include <QMouseEvent>

namespace RovoRodozoz {

SwitchView::SwitchView(const QRectF& frame, QWidget* parent)
    : Control(frame, parent)
{
    initContent();
}

void SwitchView::initContent()
{
    setWantsLayer(true);
    // The calls below use m_switchLayer, so it has to exist first. It starts disabled, which is
    // why it is enabled explicitly.
    m_switchLayer = SwitchLayer::initWithParent(this);
    setSwitchEnabled(true);
    const CommonColors& c = CommonColors::shared();
    setThumbDisabled(c.switchThumbDisabledColor());
    m_switchLayer->setOnColorPalette({ c.switchThumbOnColor(), c.switchTrackOnColor() });
    m_switchLayer->setOffColorPalette({ c.switchThumbOffColor(), c.switchTrackOffColor() });
    m_switchLayer->setDisableColorPalette({ c.switchThumbDisabledColor(), c.switchTrackDisabledColor() });
    layer()->addSublayer(m_switchLayer);
}

void SwitchView::setSwitchEnabled(bool enabled)
{
    setEnabled(true); // Qt's flag stays on so presses still arrive; the layer decides
    m_switchLayer->setEnabled(enabled);
}

// Each setter compares with the view's own copy of the colour, then stores it and hands it to the
// layer's method of the same name.
#define RRZ_SWITCH_COLOR(Name, member)                                                                                 \
    void SwitchView::set##Name(const QColor& c)                                                                        \
    {                                                                                                                  \
        if (c == member)                                                                                               \
            return;                                                                                                    \
        member = c;                                                                                                    \
        m_switchLayer->set##Name(c);                                                                                   \
    }
RRZ_SWITCH_COLOR(ThumbOn, m_thumbOn)
RRZ_SWITCH_COLOR(TrackOn, m_trackOn)
RRZ_SWITCH_COLOR(ThumbOff, m_thumbOff)
RRZ_SWITCH_COLOR(TrackOff, m_trackOff)
RRZ_SWITCH_COLOR(ThumbDisabled, m_thumbDisabled)
RRZ_SWITCH_COLOR(TrackDisabled, m_trackDisabled)
#undef RRZ_SWITCH_COLOR

void SwitchView::resizeEvent(QResizeEvent* event)
{
    Control::resizeEvent(event);
    m_switchLayer->updateSuperBounds(QRectF(QPointF(0, 0), QSizeF(size())));
}

QPointF SwitchView::toSwitch(const QPointF& viewPoint) const
{
    QPointF p = viewPoint;
    // Qt counts y down from the top, an unflipped view up from the bottom. In an unflipped 100 by
    // 40 view with the layer at (30, 10), the point (45, 12) becomes (45, 28) and then (15, 18).
    if (!isFlipped())
        p.setY(height() - p.y());
    return p - m_switchLayer->frame().topLeft();
}

void SwitchView::mousePressEvent(QMouseEvent* event)
{
    if (m_switchLayer->isEnabled())
        m_switchLayer->onTouchDown(toSwitch(event->position()));
    // Accepted even while the switch is disabled, so the press does not go on to the parent
    // widget.
    event->accept();
}

void SwitchView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_switchLayer->isEnabled())
        m_switchLayer->onTouchMoved(toSwitch(event->position()));
    event->accept();
}

void SwitchView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_switchLayer->isEnabled())
        m_switchLayer->onTouchUp(toSwitch(event->position()));
    event->accept();
}

} // namespace RovoRodozoz
