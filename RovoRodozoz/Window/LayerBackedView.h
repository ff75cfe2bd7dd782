#pragma once
#include "Platform/AppKit/View.h"

namespace RovoRodozoz {

// A flipped, opaque view whose background and border live in its layer.
class LayerBackedView : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit LayerBackedView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    bool isFlipped() const override { return true; }
    // Invalid when the layer holds no colour.
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor& color);
    QColor borderColor() const;
    void setBorderColor(const QColor& color);
    double borderWidth() const;
    void setBorderWidth(double width);
};

} // namespace RovoRodozoz
