#pragma once
#include "Platform/AppKit/View.h"

#include <QColor>
#include <QList>

namespace RovoRodozoz {

// A view filled with one colour and, over it, a vertical gradient from its first colour at
// the bottom edge to its second at the top.
class ColorBlock : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit ColorBlock(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    // Shows at the next redisplay.
    void setColor(const QColor& color) { m_color = color; }
    // Only the first two are used; a single colour fills flat, none draws no gradient.
    QList<QColor> colors() const { return m_colors; }
    void setColors(const QList<QColor>& colors);

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;

private:
    QColor m_color;
    QList<QColor> m_colors;
};

} // namespace RovoRodozoz
