#pragma once

// The redraw hook of an indicator with a progress value.
class DeterminableAnimation {
public:
    virtual ~DeterminableAnimation() = default;
    virtual void updateProgress() = 0;
};
