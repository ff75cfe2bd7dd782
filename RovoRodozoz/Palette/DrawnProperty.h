#pragma once
#include "Platform/AppKit/View.h"

#include <utility>

namespace RovoRodozoz {

// The setters of a drawn control's look are one statement: store the value, then ask for a
// paint (setAndUpdate), or also mark the view as needing display (setAndRedisplay).
template <class T, class V> void setAndUpdate(QWidget& view, T& field, V&& value)
{
    field = std::forward<V>(value);
    view.update();
}

template <class T, class V> void setAndRedisplay(Platform::AppKit::View& view, T& field, V&& value)
{
    field = std::forward<V>(value);
    view.setNeedsDisplay(true);
}

} // namespace RovoRodozoz
