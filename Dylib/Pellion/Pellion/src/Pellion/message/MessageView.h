#pragma once
#include "Platform/AppKit/View.h"

#include <QColor>

// A plain rounded panel (radius 10) to frame message content; white unless told.
class MessageView : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit MessageView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isFlipped() const override { return true; }
    // An invalid colour means white.
    void setBackgroundColor(const QColor& color);

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;

private:
    QColor m_backgroundColor;
};
