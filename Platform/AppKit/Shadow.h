#pragma once
#include <QColor>
#include <QSizeF>

namespace Platform::AppKit {

// A shadow as drawing takes it: colour (a third of black by default), offset in y-up
// points and blur radius.
struct Shadow {
    QColor shadowColor = QColor::fromRgbF(0, 0, 0, 1.0f / 3.0f);
    QSizeF shadowOffset;
    double shadowBlurRadius = 0;
};

} // namespace Platform::AppKit
