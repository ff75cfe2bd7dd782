#pragma once
#include <QColor>

namespace RovoRodozoz {

// The thumb and track colours of a switch in one state.
struct ColorPalette {
    QColor thumbColor;
    QColor trackColor;
    bool operator==(const ColorPalette&) const = default;
};

} // namespace RovoRodozoz
