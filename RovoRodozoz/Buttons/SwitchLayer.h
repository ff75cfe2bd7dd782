#pragma once
#include "RovoRodozoz/Buttons/ColorPalette.h"
#include "RovoRodozoz/Buttons/RippleLayer.h"

#include "Platform/AppKit/Layer.h"
#include "Platform/AppKit/ShapeLayer.h"

#include <QPointer>

namespace Platform::AppKit {
class Control;
}

namespace RovoRodozoz {

// The layer that draws and runs a material switch: a 34 x 12 capsule track and
// a 20-point thumb at the left (off) or right (on) end, with a ripple around
// the thumb and a shadow under it while pressed. Points are in its own
// coordinates (40 x 20).
class SwitchLayer : public Platform::AppKit::Layer {
public:
    static std::shared_ptr<SwitchLayer> initWithParent(Platform::AppKit::Control* parent);
    SwitchLayer() = default;

    bool isOn() const { return m_on; }
    // Stores the state, moves the thumb and sends the parent's action, every time.
    void setOn(bool on);
    // A value shown from the model: the state and look change, no action is sent.
    void showOn(bool on)
    {
        m_on = on;
        switchState(on);
    }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    void setOnColorPalette(const ColorPalette& p);
    void setOffColorPalette(const ColorPalette& p);
    void setDisableColorPalette(const ColorPalette& p);
    ColorPalette onColorPalette() const { return m_onPalette; }
    ColorPalette offColorPalette() const { return m_offPalette; }
    ColorPalette disableColorPalette() const { return m_disabledPalette; }
    void setThumbOn(const QColor& c);
    void setTrackOn(const QColor& c);
    void setThumbOff(const QColor& c);
    void setTrackOff(const QColor& c);
    void setThumbDisabled(const QColor& c);
    void setTrackDisabled(const QColor& c);

    // Lays the switch out in the middle of the view's bounds.
    void updateSuperBounds(const QRectF& r);
    void onTouchDown(const QPointF& p);
    void onTouchMoved(const QPointF& p);
    void onTouchUp(const QPointF& p);
    static bool checkPoint(const QPointF& a, const QPointF& b);

    Platform::AppKit::ShapeLayer* trackLayer() const { return m_trackLayer.get(); }
    Platform::AppKit::ShapeLayer* thumbLayer() const { return m_thumbLayer.get(); }
    Platform::AppKit::Layer* thumbHolder() const { return m_thumbHolder.get(); }
    RippleLayer* rippleLayer() const { return m_rippleLayer.get(); }
    RippleLayer* shadowLayer() const { return m_shadowLayer.get(); }

private:
    void initLayers();
    void updateTrackLayer();
    void updateThumbLayer();
    void updateColor();
    void switchState(bool on);
    QRectF thumbFrame() const { return QRectF(m_on ? 20 : 0, 0, 20, 20); }

    bool m_on = false;
    bool m_enabled = false;
    QPointer<Platform::AppKit::Control> m_parent;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_trackLayer;
    std::shared_ptr<Platform::AppKit::Layer> m_thumbHolder;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_thumbLayer;
    std::shared_ptr<Platform::AppKit::Layer> m_thumbBackground;
    std::shared_ptr<RippleLayer> m_rippleLayer;
    std::shared_ptr<RippleLayer> m_shadowLayer;
    bool m_touchInside = false;
    QPointF m_touchDownLocation;
    ColorPalette m_onPalette, m_offPalette, m_disabledPalette;
};

} // namespace RovoRodozoz
