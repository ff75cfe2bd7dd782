#pragma once
#include <QPointF>
#include <QRectF>

// What a list's scroll view tells its owner: that it is about to draw, its new frame,
// and where a wheel event it handled happened. Every operation is optional.
class CollectionListener {
public:
    enum class Operation { ShowVisibleRect, FrameChanged, ScrollView };

    virtual ~CollectionListener() = default;
    virtual bool answers(Operation operation) const = 0;
    virtual void showVisibleRect() { }
    virtual void frameChanged(const QRectF& frame) { }
    virtual void scrollView(const QPointF& point) { }
};
