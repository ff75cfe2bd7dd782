#pragma once
#include "Platform/AppKit/View.h"

namespace RovoRodozoz {

// A plain view by which the window can be dragged.
class DragWindowView : public Platform::AppKit::View {
    Q_OBJECT
public:
    using View::View;
    Q_INVOKABLE bool mouseDownCanMoveWindow() const { return true; }
};

} // namespace RovoRodozoz
