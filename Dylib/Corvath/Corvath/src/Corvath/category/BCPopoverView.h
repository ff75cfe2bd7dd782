#pragma once
#include "Platform/AppKit/View.h"

// The background of a text popover: a rounded fill of its colour (the control background
// when none is set).
class BCPopoverView : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit BCPopoverView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    QColor backgroundColour() const { return m_colour; }
    void setBackgroundColour(const QColor& colour);

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;

private:
    QColor m_colour;
};
