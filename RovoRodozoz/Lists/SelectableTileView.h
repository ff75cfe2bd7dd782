#pragma once
#include "RovoRodozoz/Palette/BackgroundView.h"

namespace RovoRodozoz {

// What the bordered tiles of the grids share. A tile chooses its object on release: it
// ticks the object and its tag-1000 control, and in a grid of single selection it unticks
// the others, as a radio tile; then it tells the grid's listener. It is hovered while the
// pointer is inside, and paints nothing itself: its labels and controls draw themselves.
class SelectableTileView : public BackgroundView {
    Q_OBJECT
public:
    bool isHover() const { return m_isHover; }

protected:
    explicit SelectableTileView(const QRectF& frame, QWidget* parent);

    // Sets the hover and asks for a repaint.
    void setHover(bool hover);

    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;

private:
    bool m_isHover = false;
};

} // namespace RovoRodozoz
