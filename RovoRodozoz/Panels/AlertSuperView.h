#pragma once
#include "Platform/AppKit/View.h"

namespace RovoRodozoz {

// A hidden view that a window or page keeps to host a dialog; one without
// subviews is free.
class AlertSuperView : public Platform::AppKit::View {
    Q_OBJECT
public:
    using View::View;
    bool isFree() const;
    // The first free one among the direct subviews of view, or null.
    static AlertSuperView* freeIn(QWidget* view);
};

} // namespace RovoRodozoz
