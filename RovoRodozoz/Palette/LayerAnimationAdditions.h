#pragma once
#include "Platform/AppKit/Animation.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace Platform::AppKit {
class Layer;
}

// Layer helpers of the AnimationAdditions category.
namespace AnimationAdditions {

// Moves one animatable property of the layer to `to` and shows the move as a basic
// animation under the key's own name (replacing one of that key still running). It
// starts from `from`, or without one from what is on screen now; `customize` sets the
// duration and pacing before the animation is added. The model value is `to` at once.
void animateKey(Platform::AppKit::Layer& self, const QString& key, const QVariant& from, const QVariant& to,
    const std::function<void(Platform::AppKit::BasicAnimation&)>& customize = {});

// Sets the model value of an animatable key path; false for a key the layer lacks.
bool setValueForKeyPath(Platform::AppKit::Layer& self, const QString& key, const QVariant& value);

} // namespace AnimationAdditions
