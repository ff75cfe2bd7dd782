#pragma once
#include <QPainter>

#include <functional>

namespace Platform::AppKit {

class Layer;

// Paints a layer and its sublayers, with their animations' presentation values, in the
// painter's current coordinates (those of the layer's superlayer). `drawContents` runs
// above the layer's own content and below its sublayers (a view's drawRect).
void paintLayer(QPainter& painter, const Layer& layer, const std::function<void(QPainter&)>& drawContents = {});

} // namespace Platform::AppKit
