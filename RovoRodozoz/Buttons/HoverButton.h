#pragma once
#include "RovoRodozoz/Buttons/DrawButton.h"

namespace RovoRodozoz {

// An image-only button: one image per look drawn in the largest centred square, no
// fill, outline or title. After a click it shows its normal image until the pointer moves.
class HoverButton : public DrawButton {
    Q_OBJECT
public:
    explicit HoverButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    // Back to the default look, then the four images.
    void setNormalImage(const QImage& normal, const QImage& enter, const QImage& down, const QImage& disable);
    void setNormalImage(const QImage& image) override;
    void setHoveredImage(const QImage& image) override;
    void setPressedImage(const QImage& image) override;

protected:
    void commonInit();
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    void mouseEntered(QEvent* event) override;
};

} // namespace RovoRodozoz
