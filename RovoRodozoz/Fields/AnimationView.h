#pragma once
#include "Platform/AppKit/View.h"

namespace RovoRodozoz {

// Three chevrons that step to the right in turn: every 0.2 s each moves one of the
// three places (x 5, 12, 19) on, the last jumping back to the first; the group repeats
// every 0.7 s.
class AnimationView : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit AnimationView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    void startAnimation();
    // Stops what runs on the view's own layer; the chevrons keep theirs.
    void endAnimation();
};

} // namespace RovoRodozoz
