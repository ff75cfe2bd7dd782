#pragma once
class QWidget;

// Content-box switching of the ExtendTool category: a view becomes the one content view
// of a box (the view it had before is taken out) and comes in with a scale, slide or
// fade. The two animations sit on the view's layer under fixed keys; a new switch
// replaces them, so switching again never stacks a second pair.
namespace ExtendTool {

// Slide modes: 1 from the right, 2 from below, 3 from above, anything else from the left.
void switchToView(QWidget* view, QWidget* box);
void fadeSwitchToView(QWidget* view, QWidget* box);
void switchToView(QWidget* view, unsigned slideMode, QWidget* box);
void loadView(QWidget* box, QWidget* view);
void loadView(QWidget* box, QWidget* view, double duration);
void loadView(QWidget* box, QWidget* view, unsigned slideMode);

} // namespace ExtendTool
