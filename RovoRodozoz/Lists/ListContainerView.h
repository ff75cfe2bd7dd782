#pragma once
#include "RovoRodozoz/Lists/FlippedView.h"

namespace RovoRodozoz {

// Stacks its subviews top to bottom at the full width, each at its own height, and
// grows to their total height.
class ListContainerView : public FlippedView {
    Q_OBJECT
public:
    using FlippedView::FlippedView;
    void layout();
};

} // namespace RovoRodozoz
