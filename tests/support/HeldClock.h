#pragma once
#include "Platform/AppKit/Animator.h"

// Holds the shared animation clock for a scope, so a frame looked at mid-way is
// mid-way even on a stalled machine; only Animator::advance moves it meanwhile.
class HeldClock {
public:
    HeldClock() { Platform::AppKit::Animator::shared().setHeld(true); }
    ~HeldClock() { Platform::AppKit::Animator::shared().setHeld(false); }
    HeldClock(const HeldClock&) = delete;
    HeldClock& operator=(const HeldClock&) = delete;
};
