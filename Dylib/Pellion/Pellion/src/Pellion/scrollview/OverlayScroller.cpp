/*
 * Shows the knob at full opacity on a value change or pointer movement and fades it out
 * afterwards. A single-shot timer delays the fade after a value change, while the pointer leaving
 * starts it at once. All fades share one key and begin at the opacity now on screen, so one can
 * take over from another without a jump.
 */
#include "Pellion/scrollview/OverlayScroller.h"

#include "Platform/AppKit/Animation.h"
#include "Platform/Dispatch.h"

#include <typeinfo>

using namespace Platform::AppKit;

const QString OverlayScroller::FadeKey = QStringLiteral("fade");

OverlayScroller::OverlayScroller(const QRectF& frame, QWidget* parent)
    : Scroller(frame, parent)
{
    setWantsLayer(true);
    setMouseTracking(true);
    m_fadeTimer.setSingleShot(true);
    connect(&m_fadeTimer, &QTimer::timeout, this, &OverlayScroller::fadeOut);
}

bool OverlayScroller::isCompatibleWithOverlayScrollers() const { return typeid(*this) == typeid(OverlayScroller); }

double OverlayScroller::shownOpacity() const { return layer()->presentationDouble(QStringLiteral("opacity")); }

void OverlayScroller::fadeTo(double opacity, double seconds)
{
    auto fade = BasicAnimation::animationWithKeyPath(QStringLiteral("opacity"));
    fade->setFromValue(shownOpacity());
    fade->setToValue(opacity);
    fade->setDuration(seconds);
    // The layer itself takes the final value, because a finished animation is removed and the
    // layer's own opacity shows again.
    layer()->setOpacity(opacity);
    layer()->addAnimation(*fade, FadeKey);
}

void OverlayScroller::showNow()
{
    layer()->removeAnimationForKey(FadeKey);
    layer()->setOpacity(1.0);
    update();
}

void OverlayScroller::setDoubleValue(double value)
{
    Scroller::setDoubleValue(double(float(value)));
    showNow();
    // Starting a running timer restarts it, so a stream of changes keeps postponing the fade.
    m_fadeTimer.start(Platform::Dispatch::scaled(500));
}

void OverlayScroller::fadeOut() { fadeTo(0.0, 0.2); }

void OverlayScroller::mouseEntered(QEvent* event)
{
    if (m_mouseEntered)
        return;
    m_mouseEntered = true;
    Scroller::mouseEntered(event);
    // Setting the value to itself shows the knob but also starts the timer, so the stop has to
    // come last.
    setDoubleValue(doubleValue());
    fadeTo(1.0, 0.1);
    // Once shown it stays while the pointer is here.
    m_fadeTimer.stop();
}

void OverlayScroller::mouseMoved(QMouseEvent* event)
{
    Scroller::mouseMoved(event);
    showNow();
}

void OverlayScroller::mouseExited(QEvent* event)
{
    Scroller::mouseExited(event);
    m_fadeTimer.stop();
    fadeOut();
    m_mouseEntered = false;
}
