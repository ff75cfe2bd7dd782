#include "RovoRodozoz/Palette/LayerAnimationAdditions.h"

#include "Platform/AppKit/Layer.h"

namespace AnimationAdditions {

using Platform::AppKit::BasicAnimation;
using Platform::AppKit::Layer;

bool setValueForKeyPath(Layer& self, const QString& key, const QVariant& value)
{
    return self.setValueForKeyPath(key, value);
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
