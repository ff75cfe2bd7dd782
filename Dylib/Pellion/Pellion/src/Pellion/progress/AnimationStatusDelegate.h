#pragma once

// The on/off hooks of an indeterminate indicator.
class AnimationStatusDelegate {
public:
    virtual ~AnimationStatusDelegate() = default;
    virtual void startAnimation() = 0;
    virtual void stopAnimation() = 0;
};
