/*
 * Shows one image per look and none of the fill, outline or title of the base. The mouse handlers
 * store a status and request a repaint, and drawRect then asks currentLook which image applies.
 * Presses, releases and entries count only while the button is enabled and the pointer is inside
 * the rounded shape.
 */
#include "RovoRodozoz/Buttons/HoverButton.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace RovoRodozoz {

HoverButton::HoverButton(const QRectF& frame, QWidget* parent)
    : DrawButton(frame, parent)
{
    commonInit();
}

void HoverButton::commonInit()
{
    setFocusRingType(FocusRingType::None);
    setImagePosition(ImageOnly);
    setBorderWidth(0);
    setRadius(0);
    const QColor clear(Qt::transparent);
    setBackgroundColor(clear);
    setHoveredBackgroundColor(clear);
    setPressedBackgroundColor(clear);
    setNormalBorderColor(clear);
    setHoveredBorderColor(clear);
    setPressedBorderColor(clear);
    setNormalTextAttributed(std::nullopt);
    setHoveredTextAttributed(std::nullopt);
    setPressedTextAttributed(std::nullopt);
    setTitle(QStringLiteral(""));
    setButtonType(ButtonType::MomentaryPushIn);
    setMouseStatus(MouseStatus::Out);
}

void HoverButton::setNormalImage(const QImage& normal, const QImage& enter, const QImage& down, const QImage& disable)
{
    // Has to come first: it also clears the title, colours and mouse status set earlier, but
    // leaves the images alone.
    commonInit();
    setNormalImage(normal);
    setHoveredImage(enter);
    setPressedImage(down);
    setDisableImage(disable);
    // The setters above skip their repaint for an unchanged image, and the disabled one requests
    // none.
    update();
}

void HoverButton::setNormalImage(const QImage& image)
{
    // Compares image identity, not pixels: copies of one image share a key, while two images
    // decoded separately differ even if they look the same.
    if (image.cacheKey() == normalImage().cacheKey())
        return;
    DrawButton::setNormalImage(image);
    update();
}

void HoverButton::setHoveredImage(const QImage& image)
{
    if (image.cacheKey() == hoveredImage().cacheKey())
        return;
    DrawButton::setHoveredImage(image);
    update();
}

void HoverButton::setPressedImage(const QImage& image)
{
    if (image.cacheKey() == pressedImage().cacheKey())
        return;
    DrawButton::setPressedImage(image);
    update();
}

void HoverButton::drawRect(QPainter& painter, const QRectF&)
{
    const QRectF R = bounds();
    QPainterPath P;
    P.addRoundedRect(R, radius(), radius());
    painter.save();
    painter.setClipPath(P, Qt::IntersectClip);
    const QImage image = imageOf(currentLook());
    // The shorter side gives the square: at 40 by 24 it is 24 wide and starts at x = 8, y = 0.
    const double s = std::min(R.width(), R.height());
    if (!image.isNull())
        painter.drawImage(QRectF((R.width() - s) / 2, (R.height() - s) / 2, s, s), image);
    painter.restore();
}

void HoverButton::mouseDown(QMouseEvent* event)
{
    if (!isEnabled() || !hitTest(event->position()))
        return;
    setMouseStatus(MouseStatus::Down);
    setCursor(Qt::PointingHandCursor);
    update();
}

void HoverButton::mouseUp(QMouseEvent* event)
{
    if (!isEnabled() || !hitTest(event->position()))
        return;
    setMouseStatus(MouseStatus::Out);
    setCursor(Qt::PointingHandCursor);
    update();
    sendAction();
}

void HoverButton::mouseEntered(QEvent* event)
{
    // The cast relies on this being a Qt enter event, which carries the position tested.
    if (!isEnabled() || !hitTest(static_cast<QEnterEvent*>(event)->position()))
        return;
    setMouseStatus(MouseStatus::Entered);
    setCursor(Qt::PointingHandCursor);
    update();
}

} // namespace RovoRodozoz
