#pragma once
#include "Platform/AppKit/Animation.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <QVariant>

#include <functional>
#include <memory>

class QWidget;

namespace Platform::AppKit {

class Layer;
using LayerPtr = std::shared_ptr<Layer>;

// A plain record of what to draw, in the shape of a Core Animation layer; the View that
// hosts the layer tree paints it. Geometry is in the host view's own convention: y-up
// unless the view is flipped. Layers live in shared_ptrs (make()); the main thread only.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    enum class Kind { Plain, Shape, Text, Gradient };

    Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    virtual ~Layer();
    static LayerPtr make() { return std::make_shared<Layer>(); }
    virtual Kind kind() const { return Kind::Plain; }

    // A name of the owner's choosing; nothing here reads it.
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    // Geometry: the frame follows from bounds, position and anchor point.
    QRectF bounds() const { return m_bounds; }
    void setBounds(const QRectF& bounds);
    QPointF position() const { return m_position; }
    void setPosition(const QPointF& position);
    QPointF anchorPoint() const { return m_anchorPoint; }
    void setAnchorPoint(const QPointF& anchor);
    QRectF frame() const;
    void setFrame(const QRectF& frame);
    // Affine transform about the anchor point.
    QTransform transform() const { return m_transform; }
    void setTransform(const QTransform& transform);

    // Look; an invalid colour is none.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);
    // A promise that the layer fills its bounds; a hint only, as on the system.
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    QImage contents() const { return m_contents; }
    void setContents(const QImage& image);
    double contentsScale() const { return m_contentsScale; }
    void setContentsScale(double scale) { m_contentsScale = scale; }

    // Shadow of the layer's shape; shown while the opacity is above 0.
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor& color);
    double shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(double opacity);
    QSizeF shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(const QSizeF& offset);
    double shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(double radius);

    // A shape layer whose filled path (in this layer's coordinates) clips this layer.
    LayerPtr mask() const { return m_mask; }
    void setMask(const LayerPtr& mask);

    // The tree.
    const QList<LayerPtr>& sublayers() const { return m_sublayers; }
    Layer* superlayer() const { return m_superlayer; }
    // Adding a layer that is already here moves it to the top.
    void addSublayer(const LayerPtr& layer);
    void removeFromSuperlayer();

    // Implicit animations: a registered action runs whenever its key's value changes.
    void setAction(const QString& key, const std::shared_ptr<Animation>& animation);
    std::shared_ptr<Animation> action(const QString& key) const { return m_actions.value(key); }
    void removeAllActions();

    // The layer's own clock: local time = (parent time - beginTime) x speed + timeOffset,
    // the parent's time being its superlayer's (the Animator clock at the root).
    double speed() const { return m_speed; }
    void setSpeed(double speed);
    double timeOffset() const { return m_timeOffset; }
    void setTimeOffset(double offset);
    double beginTime() const { return m_beginTime; }
    void setBeginTime(double time);
    // The local time for a time of the layer given (the Animator clock when null).
    double convertTime(double time, const Layer* from) const;
    // Whether this layer's clock or an ancestor's stands still.
    bool isTimeFrozen() const;

    // Explicit animations. The layer keeps a copy; one under the same key is replaced. A
    // null key is no key (nothing is replaced); "" is a key like any other.
    void addAnimation(const Animation& animation, const QString& key);
    std::shared_ptr<Animation> animationForKey(const QString& key) const;
    QStringList animationKeys() const;
    void removeAnimationForKey(const QString& key);
    void removeAllAnimations();

    // The last transition that has a say now, and how far it has come (0..1). A
    // transition added to a view's root layer is drawn over the view (TransitionOverlay).
    std::shared_ptr<TransitionAnimation> runningTransition(double* progress = nullptr) const;

    // The model value of an animatable key path ("opacity", "position", "transform",
    // "transform.rotation", ...), and what is on screen now with the animations applied.
    virtual QVariant valueForKeyPath(const QString& keyPath) const;
    // Sets the model value of such a key path (a part of the transform changes only that
    // part); false for a key path the layer does not have.
    virtual bool setValueForKeyPath(const QString& keyPath, const QVariant& value);
    QVariant presentationValue(const QString& keyPath) const;
    double presentationDouble(const QString& keyPath) const { return presentationValue(keyPath).toDouble(); }
    QTransform presentationTransform() const;

    void setNeedsDisplay();

    // Told after "bounds" or "cornerRadius" changed (the key path is passed);
    // the token removes the observer.
    using ChangeObserver = std::function<void(const QString& keyPath)>;
    int addChangeObserver(ChangeObserver observer);
    void removeChangeObserver(int token);
    // The view that paints this tree (set on the root by the view).
    void setHostView(QWidget* view);
    QWidget* hostView() const;

    // The tick: ends animations whose time is over; returns those to report as finished.
    QList<std::shared_ptr<Animation>> advanceAnimations(double now);
    // Animations whose time is not over yet.
    bool hasRunningAnimations() const;

protected:
    // Starts the registered action for key from the value on screen to `to`.
    void runAction(const QString& key, const QVariant& to);

private:
    struct Running {
        QString key;
        std::shared_ptr<Animation> animation;
        double start = 0;
        bool reported = false;
    };
    void reportRemoved(const Running& running);
    void clockChanged();
    bool sampleAnimations(const QString& keyPath, QVariant& value) const;

    QString m_name;
    QRectF m_bounds;
    QPointF m_position;
    QPointF m_anchorPoint { 0.5, 0.5 };
    QTransform m_transform;
    QColor m_backgroundColor;
    double m_cornerRadius = 0;
    double m_borderWidth = 0;
    QColor m_borderColor = Qt::black;
    double m_opacity = 1.0;
    bool m_hidden = false;
    bool m_opaque = false;
    double m_speed = 1.0;
    double m_timeOffset = 0;
    double m_beginTime = 0;
    QImage m_contents;
    double m_contentsScale = 1.0;
    QColor m_shadowColor = Qt::black;
    double m_shadowOpacity = 0;
    QSizeF m_shadowOffset { 0, -3 };
    double m_shadowRadius = 3;
    LayerPtr m_mask;
    QList<LayerPtr> m_sublayers;
    Layer* m_superlayer = nullptr;
    Layer* m_maskedLayer = nullptr;
    QHash<QString, std::shared_ptr<Animation>> m_actions;
    QHash<int, ChangeObserver> m_changeObservers;
    int m_nextObserver = 1;
    void changed(const QString& keyPath);
    QList<Running> m_animations;
    QPointer<QWidget> m_host;
};

} // namespace Platform::AppKit
