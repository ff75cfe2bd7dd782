#pragma once
#include "Platform/AppKit/View.h"

namespace RovoRodozoz {

// A view whose y grows downwards.
class FlippedView : public Platform::AppKit::View {
    Q_OBJECT
public:
    using View::View;
    bool isFlipped() const override { return true; }
};

} // namespace RovoRodozoz
