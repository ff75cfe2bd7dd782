/*
 * Paints one of three images for the state of a toggle button and handles the press itself.
 * setState picks the image into m_shown and then stores the state in the base class; drawRect
 * paints m_shown without asking for the state. A press goes through the same setState before the
 * action is sent, so a target that reads the state finds the new one. Boxes made without images of
 * their own share one set of squares.
 */
#include "Pellion/button/checkbox/CheckBoxButton.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Platform/AppKit/Drawing.h"

#include <QPainter>

using ExtendTool::getSVGImage;

namespace {

struct Squares {
    double scale = 0;
    QImage check, uncheck, mix;
};

// A list makes a box per row: the squares are drawn once per screen scale and shared.
const Squares& defaultSquares()
{
    // The stored scale starts at 0, so the first call loads the images; a later call loads them
    // again if the screen scale has changed. Boxes already made keep the images they were given.
    static Squares squares;
    const double scale = Platform::AppKit::backingScaleFactor();
    if (squares.scale != scale)
        squares = { scale, getSVGImage(QStringLiteral("checked_squre"), QSizeF(20, 20)),
            getSVGImage(QStringLiteral("unchecked_square"), QSizeF(20, 20)),
            getSVGImage(QStringLiteral("mixed_squre"), QSizeF(20, 20)) };
    return squares;
}

} // namespace

CheckBoxButton::CheckBoxButton(const QRectF& frame, QWidget* parent)
    : CheckBoxButton(defaultSquares().check, defaultSquares().uncheck, defaultSquares().mix, frame, parent)
{
}

CheckBoxButton::CheckBoxButton(
    const QImage& check, const QImage& uncheck, const QImage& mix, const QRectF& frame, QWidget* parent)
    : Button(frame, parent)
    , m_checkImg(check)
    , m_uncheckImg(uncheck)
    , m_mixImg(mix)
    , m_shown(uncheck)
    , m_allowsMixed(!mix.isNull())
{
    setButtonType(ButtonType::Toggle);
    setFocusRingType(FocusRingType::None);
}

void CheckBoxButton::setCheckImg(const QImage& image)
{
    // The cache key identifies the image data, so this is a cheap test for the same image, not a
    // comparison of pixels.
    if (image.cacheKey() != m_checkImg.cacheKey())
        m_checkImg = image;
    update();
}

void CheckBoxButton::setUncheckImg(const QImage& image)
{
    if (image.cacheKey() != m_uncheckImg.cacheKey())
        m_uncheckImg = image;
    update();
}

void CheckBoxButton::setMixImg(const QImage& image)
{
    if (image.cacheKey() != m_mixImg.cacheKey())
        m_mixImg = image;
    update();
}

void CheckBoxButton::setState(int state)
{
    if (state == MixedState)
        m_shown = m_mixImg;
    else if (state == OffState)
        m_shown = m_uncheckImg;
    else if (state == OnState)
        m_shown = m_checkImg;
    update();
    // Without a mixed state the box takes mixed as on.
    Button::setState(state == MixedState && !m_allowsMixed ? OnState : state);
}

void CheckBoxButton::setCheckStateImage(const QString& prefix)
{
    m_uncheckImg = getSVGImage(prefix + QStringLiteral("1"), QSizeF(20, 20));
    m_checkImg = getSVGImage(prefix + QStringLiteral("2"), QSizeF(20, 20));
    m_shown = m_uncheckImg;
    update();
}

void CheckBoxButton::drawRect(QPainter& painter, const QRectF&)
{
    if (m_shown.isNull())
        return;
    // Scaled proportionally up or down into the bounds, centred.
    QSizeF size = m_shown.deviceIndependentSize();
    // A 20 x 20 image in bounds of 30 x 16 becomes 16 x 16 and starts at x 7, y 0.
    size.scale(bounds().size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(bounds().center() - QPointF(size.width() / 2, size.height() / 2), size), m_shown);
}

void CheckBoxButton::mouseDown(QMouseEvent*)
{
    // With this flag set a press leaves the state as it is and just sends the action.
    if (!m_isBackUpsettingBtn) {
        if (!isEnabled() || m_shouldNotChangeState)
            return;
        setState(state() == OnState ? OffState : OnState);
    }
    sendAction();
}
