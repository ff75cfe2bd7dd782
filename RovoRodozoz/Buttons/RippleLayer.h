#pragma once
#include "RovoRodozoz/Buttons/MouseEventGestureDelegate.h"

#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/Layer.h"
#include "Platform/AppKit/ShapeLayer.h"

#include <QColor>
#include <QPointer>

#include <memory>

namespace Platform::AppKit {
class View;
}

namespace RovoRodozoz {

class RippleLayer;

// Told when a ripple has finished growing while the user still holds.
class RippleLayerDelegate {
public:
    virtual ~RippleLayerDelegate() = default;
    virtual void layerDidFinishEffect(RippleLayer* layer, double duration) = 0;
};

// The press feedback of a material control on top of a host layer: a tint, a
// circle growing from the pressed point to the centre, and the host's shadow
// rising while pressed. It follows the host's size and corner radius.
class RippleLayer : public Platform::AppKit::Layer,
                    public Platform::AppKit::AnimationDelegate,
                    public MouseEventGestureDelegate {
public:
    using LayerPtr = Platform::AppKit::LayerPtr;

    static std::shared_ptr<RippleLayer> initWithSuperLayer(Platform::AppKit::Layer* host);
    // The view becomes layer-backed; its root layer is the host.
    static std::shared_ptr<RippleLayer> initWithSuperView(Platform::AppKit::View* view);
    RippleLayer() = default;
    ~RippleLayer() override;

    RippleLayerDelegate* layerDelegate() const { return m_layerDelegate; }
    void setLayerDelegate(RippleLayerDelegate* d) { m_layerDelegate = d; }
    bool enableRipple() const { return m_enableRipple; }
    void setEnableRipple(bool on) { m_enableRipple = on; }
    bool enableElevation() const { return m_enableElevation; }
    void setEnableElevation(bool on);
    bool enableMask() const { return m_enableMask; }
    void setEnableMask(bool on);
    double restingElevation() const { return m_restingElevation; }
    void setRestingElevation(double e);
    double rippleScaleRatio() const { return m_rippleScaleRatio; }
    void setRippleScaleRatio(double ratio);
    double effectSpeed() const { return m_effectSpeed; }
    void setEffectSpeed(double speed) { m_effectSpeed = speed; }
    QColor effectColor() const { return m_effectColor; }
    void setEffectColor(const QColor& color);
    void setEffectColor(const QColor& color, double rippleAlpha, double backgroundAlpha);
    bool effectIsRunning() const { return m_effectIsRunning; }
    bool userIsHolding() const { return m_userIsHolding; }
    Platform::AppKit::ShapeLayer* rippleLayer() const { return m_rippleLayer.get(); }
    Platform::AppKit::ShapeLayer* backgroundLayer() const { return m_backgroundLayer.get(); }
    Platform::AppKit::Layer* supLayer() const { return m_supLayer; }

    // A point in the layer's own coordinates.
    void startEffectsAtLocation(const QPointF& point);
    void stopEffects();
    void stopEffectsImmediately();
    // The start point for a press at p: p itself inside the tint's circle,
    // else the circle's point on the way from the centre to p.
    QPointF nearestInnerPoint(const QPointF& p) const;
    // Stops following the host and leaves it.
    void detach();

    void mouseBegan(QMouseEvent* event, QWidget* sender) override;
    void mouseCancelled(QMouseEvent*, QWidget*) override { stopEffects(); }
    void mouseEnded(QMouseEvent*, QWidget*) override { stopEffects(); }
    void animationDidStop(Platform::AppKit::Animation& animation, bool finished) override;

    // Shadow values for a resting elevation e.
    static double restingShadowRadius(double e) { return e / 4; }
    static double raisedShadowRadius(double e) { return (e + 6) / 4; }
    static QSizeF restingShadowOffset(double e) { return QSizeF(0, e / 4 + 0.5); }
    static QSizeF raisedShadowOffset(double e) { return QSizeF(0, (e + 6) / 4); }

private:
    void setUp(Platform::AppKit::Layer* host);
    void clearEffects();
    void startRippleEffect(const QPointF& q);
    void startShadowEffect();
    void applyElevation(bool on, bool resting);
    void superLayerDidResize();
    void setMaskLayerCornerRadius(double r);
    void calculateRippleSize();
    void addShadowGroup(bool rising);

    RippleLayerDelegate* m_layerDelegate = nullptr;
    bool m_enableRipple = true;
    bool m_enableElevation = true;
    bool m_enableMask = false;
    double m_restingElevation = 2.0;
    double m_rippleScaleRatio = 1.0;
    double m_effectSpeed = 140.0;
    QColor m_effectColor;
    QPointer<Platform::AppKit::View> m_superView;
    Platform::AppKit::Layer* m_supLayer = nullptr;
    std::weak_ptr<Platform::AppKit::Layer> m_supLayerAlive;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_rippleLayer;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_backgroundLayer;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_maskLayer;
    bool m_effectIsRunning = false;
    bool m_userIsHolding = false;
    int m_observer = 0;
};

} // namespace RovoRodozoz
