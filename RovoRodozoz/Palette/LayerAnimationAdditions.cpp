#include "RovoRodozoz/Palette/LayerAnimationAdditions.h"

#include "Platform/AppKit/Layer.h"
#include "Platform/AppKit/ShapeLayer.h"

#include <QColor>
#include <QTransform>

namespace AnimationAdditions {

using Platform::AppKit::BasicAnimation;
using Platform::AppKit::Layer;
using Platform::AppKit::ShapeLayer;

bool setValueForKeyPath(Layer& self, const QString& key, const QVariant& value)
{
    if (key == u"opacity")
        self.setOpacity(value.toDouble());
    else if (key == u"transform")
        self.setTransform(value.value<QTransform>());
    else if (key == u"position")
        self.setPosition(value.toPointF());
    else if (key == u"bounds")
        self.setBounds(value.toRectF());
    else if (key == u"cornerRadius")
        self.setCornerRadius(value.toDouble());
    else if (key == u"backgroundColor")
        self.setBackgroundColor(value.value<QColor>());
    else if (key == u"borderWidth")
        self.setBorderWidth(value.toDouble());
    else if (key == u"borderColor")
        self.setBorderColor(value.value<QColor>());
    else if (key == u"shadowRadius")
        self.setShadowRadius(value.toDouble());
    else if (key == u"shadowOpacity")
        self.setShadowOpacity(value.toDouble());
    else if (self.kind() == Layer::Kind::Shape) {
        auto& shape = static_cast<ShapeLayer&>(self);
        if (key == u"fillColor")
            shape.setFillColor(value.value<QColor>());
        else if (key == u"strokeColor")
            shape.setStrokeColor(value.value<QColor>());
        else if (key == u"strokeStart")
            shape.setStrokeStart(value.toDouble());
        else if (key == u"strokeEnd")
            shape.setStrokeEnd(value.toDouble());
        else if (key == u"lineWidth")
            shape.setLineWidth(value.toDouble());
        else
            return false;
    } else
        return false;
    return true;
}

void animateKey(Layer& self, const QString& key, const QVariant& from, const QVariant& to,
    const std::function<void(BasicAnimation&)>& customize)
{
    // What is on screen is read before the model moves: here the presentation follows
    // the model at once, where the system's shows the last frame drawn.
    const QVariant shown = from.isValid() ? from : self.presentationValue(key);
    setValueForKeyPath(self, key, to);
    auto animation = BasicAnimation::animationWithKeyPath(key);
    animation->setFromValue(shown);
    animation->setToValue(to);
    if (customize)
        customize(*animation);
    self.addAnimation(*animation, key);
}

} // namespace AnimationAdditions
