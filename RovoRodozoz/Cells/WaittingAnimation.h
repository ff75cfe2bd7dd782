#pragma once
#include "Platform/AppKit/View.h"

namespace RovoRodozoz {

// A small busy indicator: three dots in a row ("one", "two", "there") that grow and shrink
// one after the other in an endless wave.
class WaittingAnimation : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit WaittingAnimation(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    // Starts as loaded from an interface file.
    void awakeFromNib() { startAnimation(); }
    // Puts three fresh dots in place of any there and starts their wave: the second dot
    // 0.16 s after the first, the third 0.32 s after that.
    void startAnimation();
    // Removes the dots and their wave.
    void endAnimation();

    // The dots now on the view's layer, in order.
    QList<Platform::AppKit::LayerPtr> dots() const;

private:
    // Counts starts: a staggered start of an earlier run reaches no dot of a later one.
    quint64 m_run = 0;
};

} // namespace RovoRodozoz
