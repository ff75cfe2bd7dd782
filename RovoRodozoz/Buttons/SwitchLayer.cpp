/*
 * Draws a switch as a small tree of layers and turns press, move and release points into its on or
 * off state. The factory builds the layers, and updateSuperBounds then places them. A press starts
 * the effects and records where it began, moves only slide the thumb, and the release decides the
 * state. m_on picks both the thumb's resting place and the palette, so setOn and showOn follow it
 * with switchState.
 */
#include "RovoRodozoz/Buttons/SwitchLayer.h"

#include "Platform/AppKit/Control.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

namespace AK = Platform::AppKit;

std::shared_ptr<SwitchLayer> SwitchLayer::initWithParent(AK::Control* parent)
{
    // initLayers runs only here; a layer made with the bare constructor has null sublayers, which
    // updateSuperBounds uses without a check.
    auto layer = std::make_shared<SwitchLayer>();
    layer->m_parent = parent;
    layer->initLayers();
    return layer;
}

void SwitchLayer::initLayers()
{
    m_trackLayer = AK::ShapeLayer::make();
    m_thumbLayer = AK::ShapeLayer::make();
    m_thumbBackground = AK::Layer::make();
    m_thumbHolder = AK::Layer::make();
    // The layers need their place in the tree before the effects attach.
    addSublayer(m_trackLayer);
    addSublayer(m_thumbHolder);
    m_thumbHolder->addSublayer(m_thumbBackground);
    m_thumbHolder->addSublayer(m_thumbLayer);
    m_shadowLayer = RippleLayer::initWithSuperLayer(m_thumbLayer.get());
    m_shadowLayer->setRippleScaleRatio(0);
    m_rippleLayer = RippleLayer::initWithSuperLayer(m_thumbBackground.get());
    m_rippleLayer->setRippleScaleRatio(1.7);
    m_rippleLayer->setEnableMask(false);
    m_rippleLayer->setEnableElevation(false);
}

void SwitchLayer::setOn(bool on)
{
    // m_on is stored first because switchState ends in updateColor, which reads it. The action
    // goes last, so its receiver finds the new state.
    m_on = on;
    switchState(on);
    if (m_parent)
        m_parent->sendAction();
}

void SwitchLayer::switchState(bool on)
{
    m_thumbHolder->setFrame(QRectF(on ? 20 : 0, 0, 20, 20));
    updateColor();
}

void SwitchLayer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    updateColor();
}

void SwitchLayer::setOnColorPalette(const ColorPalette& p)
{
    if (p == m_onPalette)
        return;
    m_onPalette = p;
    updateColor();
}

void SwitchLayer::setOffColorPalette(const ColorPalette& p)
{
    if (p == m_offPalette)
        return;
    m_offPalette = p;
    updateColor();
}

void SwitchLayer::setDisableColorPalette(const ColorPalette& p)
{
    if (p == m_disabledPalette)
        return;
    m_disabledPalette = p;
    updateColor();
}

void SwitchLayer::setThumbOn(const QColor& c)
{
    m_onPalette.thumbColor = c;
    updateColor();
}

void SwitchLayer::setTrackOn(const QColor& c)
{
    m_onPalette.trackColor = c;
    updateColor();
}

void SwitchLayer::setThumbOff(const QColor& c)
{
    m_offPalette.thumbColor = c;
    updateColor();
}

void SwitchLayer::setTrackOff(const QColor& c)
{
    m_offPalette.trackColor = c;
    updateColor();
}

void SwitchLayer::setThumbDisabled(const QColor& c)
{
    m_disabledPalette.thumbColor = c;
    updateColor();
}

void SwitchLayer::setTrackDisabled(const QColor& c)
{
    m_disabledPalette.trackColor = c;
    updateColor();
}

void SwitchLayer::updateSuperBounds(const QRectF& r)
{
    // For a 100 by 40 view the origin is (50 - 20, 20 - 10) = (30, 10). The frame has to come
    // first, because the track is centred in this layer's own bounds.
    setFrame(QRectF(r.center().x() - 20, r.center().y() - 10, 40, 20));
    updateTrackLayer();
    updateThumbLayer();
}

void SwitchLayer::updateTrackLayer()
{
    const QPointF m = bounds().center();
    m_trackLayer->setFrame(QRectF(m.x() - 17, m.y() - 6, 34, 12));
    QPainterPath capsule;
    capsule.addRoundedRect(m_trackLayer->bounds(), 6, 6);
    m_trackLayer->setPath(capsule);
}

void SwitchLayer::updateThumbLayer()
{
    m_thumbHolder->setFrame(thumbFrame());
    m_thumbBackground->setFrame(m_thumbHolder->bounds());
    m_thumbLayer->setFrame(m_thumbHolder->bounds());
    QPainterPath oval;
    oval.addEllipse(m_thumbLayer->bounds());
    m_thumbLayer->setPath(oval);
}

void SwitchLayer::updateColor()
{
    if (!m_trackLayer)
        return;
    if (m_enabled) {
        const ColorPalette& p = m_on ? m_onPalette : m_offPalette;
        m_trackLayer->setFillColor(p.trackColor);
        m_thumbLayer->setFillColor(p.thumbColor);
        m_rippleLayer->setEffectColor(p.thumbColor, 0.1, 0.1);
    } else {
        // The ripple colour is left alone here, since onTouchDown starts no effects while
        // disabled.
        m_trackLayer->setFillColor(m_disabledPalette.trackColor);
        m_thumbLayer->setFillColor(m_disabledPalette.thumbColor);
    }
}

bool SwitchLayer::checkPoint(const QPointF& a, const QPointF& b)
{
    return std::abs(a.x() - b.x()) <= 5 && std::abs(a.y() - b.y()) <= 5;
}

void SwitchLayer::onTouchDown(const QPointF& p)
{
    if (!m_enabled)
        return;
    // Subtracting the holder's origin gives a point in the thumb's coordinates: with the switch
    // on, (32, 10) becomes (12, 10).
    m_rippleLayer->startEffectsAtLocation(p - m_thumbHolder->frame().topLeft());
    m_shadowLayer->startEffectsAtLocation(p - m_thumbHolder->frame().topLeft());
    m_touchInside = bounds().contains(p);
    m_touchDownLocation = p;
}

void SwitchLayer::onTouchMoved(const QPointF& p)
{
    if (!m_enabled || !m_touchInside)
        return;
    const QRectF rest = thumbFrame();
    // The thumb moves by the distance from the press point, held between 0 and 40 - 20 = 20. From
    // off, a press at x 10 moved to 18 puts it at 8; m_on does not change yet.
    float x = float(p.x()) - float(m_touchDownLocation.x()) + float(rest.x());
    x = std::clamp(x, 0.0f, float(bounds().width() - rest.width()));
    m_thumbHolder->setFrame(QRectF(double(x), rest.y(), rest.width(), rest.height()));
}

void SwitchLayer::onTouchUp(const QPointF& p)
{
    if (!m_enabled)
        return;
    m_rippleLayer->stopEffects();
    m_shadowLayer->stopEffects();
    // A release within 5 points of the press on both axes is a click and toggles. Beyond that,
    // only a move towards the other end switches: when off, a press at x 10 released at 18 turns
    // it on, while a release at 2 changes nothing.
    if (!m_touchInside || checkPoint(p, m_touchDownLocation))
        setOn(!m_on);
    else if (m_on && p.x() < m_touchDownLocation.x())
        setOn(false);
    else if (!m_on && p.x() > m_touchDownLocation.x())
        setOn(true);
    m_touchInside = false;
}

} // namespace RovoRodozoz
