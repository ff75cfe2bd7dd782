/*
 * Paints a button from parallel arrays of fills, texts, borders and images, with one slot each for
 * the normal, hovered, pressed and disabled look. The mouse handlers record a status and ask for a
 * repaint; at paint time currentLook combines that status with the enabled flag, and drawButton
 * reads the slot it names. Clicks and hover count only inside the rounded shape that hitTest
 * builds, and a release there sends the action.
 */
#include "RovoRodozoz/Buttons/DrawButton.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace RovoRodozoz {

DrawButton::DrawButton(const QRectF& frame, QWidget* parent)
    : Button(frame, parent)
{
    setMouseTracking(true);
    // Inside this constructor the call runs DrawButton's own version, even for a derived object. A
    // derived class therefore calls its commonInit from its own constructor, after these defaults
    // are in place.
    commonInit();
}

DrawButton::DrawButton(const QList<QColor>& fills, const QList<OptionalTextAttributes>& texts,
    const QList<QColor>& borders, const QRectF& frame, QWidget* parent)
    : DrawButton(frame, parent)
{
    // Past the end of a list, value(i) gives a default entry, so a short list yields invalid
    // colours or absent text attributes instead of an out-of-range access. These replace the
    // defaults from commonInit as well.
    for (int i = 0; i < 4; ++i) {
        m_fills[i] = fills.value(i);
        m_texts[i] = texts.value(i);
        m_borders[i] = borders.value(i);
    }
    m_mouseStatus = MouseStatus::Out;
}

ParagraphStyle DrawButton::centredTruncating(double lineSpacing)
{
    ParagraphStyle style;
    style.alignment = Qt::AlignHCenter;
    style.truncatesTail = true;
    style.lineSpacing = lineSpacing;
    return style;
}

void DrawButton::commonInit()
{
    setFocusRingType(FocusRingType::None);
    m_imagePosition = NoImage;
    m_radius = 3.0;
    const CommonColors& p = CommonColors::shared();
    m_fills[0] = p.buttonNormalBackgroundColor();
    m_fills[1] = p.buttonEnterBackgroundColor();
    m_fills[2] = p.buttonDownBackgroundColor();
    m_fills[3] = p.buttonDisableBackgroundColor();
    // Transparent is still a valid colour, so drawButton uses it as the outline and does not fall
    // back to the fill.
    for (QColor& border : m_borders)
        border = QColor(Qt::transparent);
    const QColor textColors[4]
        = { p.titleTextColor(), p.titleHoverTextColor(), p.titlePressTextColor(), p.titleDisableTextColor() };
    for (int i = 0; i < 4; ++i)
        m_texts[i] = TextAttributes { ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 14, false),
            textColors[i], QColor(Qt::transparent), centredTruncating(9.0) };
    m_mouseStatus = MouseStatus::Out;
    update();
}

// Compares exactly, with no tolerance. NaN counts as different even from itself, so setting it
// again stores it and repaints.
static bool differs(double a, double b) { return std::isnan(a) || std::isnan(b) || a != b; }

void DrawButton::setRadius(double radius)
{
    if (!differs(radius, m_radius))
        return;
    m_radius = radius;
    update();
}

void DrawButton::setBorderWidth(double width)
{
    if (!differs(width, m_borderWidth))
        return;
    m_borderWidth = width;
    update();
}

void DrawButton::setLookColor(QColor& slot, const QColor& color)
{
    // Validity is compared too, because drawButton treats an invalid border unlike any valid one:
    // it takes the fill colour in its place.
    if (slot == color && slot.isValid() == color.isValid())
        return;
    slot = color;
    update();
}

void DrawButton::setLookText(OptionalTextAttributes& slot, const OptionalTextAttributes& attributes)
{
    if (slot == attributes)
        return;
    slot = attributes;
    update();
}

void DrawButton::setNormalBackgroundColor(
    const QColor& normal, const QColor& enter, const QColor& down, const QColor& disable)
{
    setBackgroundColor(normal);
    setHoveredBackgroundColor(enter);
    setPressedBackgroundColor(down);
    setDisableBackgroundColor(disable);
    update();
}

void DrawButton::setNormalTextAttributed(const OptionalTextAttributes& normal, const OptionalTextAttributes& enter,
    const OptionalTextAttributes& down, const OptionalTextAttributes& disable)
{
    setNormalTextAttributed(normal);
    setHoveredTextAttributed(enter);
    setPressedTextAttributed(down);
    setDisableTextAttributed(disable);
    update();
}

void DrawButton::setNormalBorderColor(
    const QColor& normal, const QColor& enter, const QColor& down, const QColor& disable)
{
    setNormalBorderColor(normal);
    setHoveredBorderColor(enter);
    setPressedBorderColor(down);
    setDisableBorderColor(disable);
    update();
}

void DrawButton::setImagePosition(int position)
{
    m_imagePosition = position;
    update();
}

// Makes one tinted copy for each look in the text colour that look has now, so set the text
// attributes first; setLookText does not tint again. A null image clears all four copies and
// switches to NoImage. Any other image forces ImageLeft, so a different position has to be set
// afterwards.
void DrawButton::setImage(const QImage& image)
{
    if (image.isNull()) {
        m_imagePosition = NoImage;
        for (QImage& i : m_images)
            i = QImage();
    } else {
        m_imagePosition = ImageLeft;
        for (int i = 0; i < 4; ++i)
            m_images[i]
                = ExtendTool::createTintedImageWithColor(image, m_texts[i] ? m_texts[i]->foregroundColor : QColor());
    }
    update();
}

// Disabled wins over whatever the mouse status says. Up counts as hovered, and a status not listed
// here falls back to the normal look.
DrawButton::Look DrawButton::currentLook() const
{
    if (!isEnabled())
        return Look::Disabled;
    switch (m_mouseStatus) {
    case MouseStatus::Down:
        return Look::Pressed;
    case MouseStatus::Entered:
    case MouseStatus::Up:
        return Look::Hovered;
    default:
        return Look::Normal;
    }
}

QSizeF DrawButton::titleSize() const
{
    const OptionalTextAttributes& a = m_texts[int(currentLook())];
    const QString text = title().isNull() ? QString() : title();
    const QFont font = a ? a->font : TextAttributes().font;
    // Reuses the last measurement while the text, the font and the presence of attributes are
    // unchanged. Presence has to be compared because a look without attributes borrows the default
    // font, yet measures an empty title as 0 high.
    if (m_measured && m_measured->attributed == a.has_value() && m_measured->text == text && m_measured->font == font)
        return m_measured->size;
    QSizeF size;
    // An empty title has no width but keeps the height that its attributes report for empty text.
    if (text.isEmpty())
        size = QSizeF(0, a ? a->sizeOfText(text).height() : 0);
    else
        size = a ? a->sizeOfText(text) : TextAttributes().sizeOfText(text);
    m_measured = Measured { text, font, a.has_value(), size };
    return size;
}

// The cut-off corners do not count: with m_radius 10, the point (1, 1) lies about 12.7 from the
// corner's centre at (10, 10) and misses.
bool DrawButton::hitTest(const QPointF& point) const
{
    QPainterPath shape;
    shape.addRoundedRect(bounds(), m_radius, m_radius);
    return shape.contains(point);
}

void DrawButton::drawRect(QPainter& painter, const QRectF&) { drawButton(painter, bounds()); }

// Returns the colour even when it is invalid and nothing was painted; drawButton uses it as the
// fallback for the outline and checks it there.
QColor DrawButton::fillShape(QPainter& painter, const QPainterPath& shape, Look look)
{
    const QColor fill = fillOf(look);
    if (fill.isValid())
        painter.fillPath(shape, fill);
    return fill;
}

void DrawButton::drawButton(QPainter& painter, const QRectF& R)
{
    const double W = R.width(), H = R.height();
    const double r = drawingRadius(H);
    QPainterPath P;
    P.addRoundedRect(R, r, r);
    const Look look = currentLook();
    painter.save();
    // A stroke is centred on its path, so this clip cuts away the outer half: a border width of 2
    // shows 1 inside the edge.
    painter.setClipPath(P, Qt::IntersectClip);
    const QColor fill = fillShape(painter, P, look);
    // An outline colour that is none strokes in the fill colour: no outline shows.
    const QColor outline = m_borders[int(look)].isValid() ? m_borders[int(look)] : fill;
    if (outline.isValid()) {
        QPen pen(outline, m_borderWidth);
        // Qt draws a pen of width 0 as a one-pixel line; being cosmetic, it keeps that width under
        // any scaling of the painter.
        pen.setCosmetic(m_borderWidth <= 0);
        painter.strokePath(P, pen);
    }
    // Ends the clip to the rounded shape before the image and the title are drawn.
    painter.restore();

    const OptionalTextAttributes A = m_texts[int(look)];
    const QImage I = m_images[int(look)];
    const QString T = title().isNull() ? QString() : title();
    const TextAttributes attrs = A ? *A : TextAttributes();
    const QSizeF ts = T.isEmpty() ? QSizeF(0, 0) : attrs.sizeOfText(T);
    const double L = ExtendTool::lineHeight(attrs.font);
    if (m_imagePosition == ImageLeft && !I.isNull()) {
        const QSizeF is = imageSize();
        // Image and title widths are centred together: with W 120, a title of 50 and an image of
        // 16, x0 is 27 and the title starts at 27 + 16 + 6 = 49.
        const double x0 = (W - (ts.width() + is.width())) / 2;
        strokeInsideWithinRect(painter, QRectF(x0, (bounds().height() - is.height()) / 2, is.width(), is.height()), I);
        // Only the title depends on the attributes; a look without them still shows its image.
        if (A)
            attrs.drawAtBaseline(painter, T, QPointF(x0 + is.width() + 6, (L + H) / 2 - titleLift(true)), ts.width());
        return;
    }
    if (!A)
        return;
    double x = (W - ts.width()) / 2, width = ts.width();
    // A long title is held 5 from each side: with W 100, a title of 95 starts at 5 and gets a
    // width of 90, while one of 80 starts at 10 and keeps its width.
    if (ts.width() > W - 10) {
        x = 5;
        width = W - 10;
    }
    // (L + H) / 2 is the bottom of a line of height L centred in H: a line of 18 in a height of 30
    // ends at 24. titleLift is then subtracted to place the baseline.
    attrs.drawAtBaseline(painter, T, QPointF(x, (L + H) / 2 - titleLift(false)), width);
}

void DrawButton::strokeInsideWithinRect(QPainter& painter, const QRectF& rect, const QImage& image) const
{
    // Saved and restored around the clip, so the title drawn next is not cut to the image's
    // rectangle.
    painter.save();
    if (rect.width() > 0 && rect.height() > 0)
        painter.setClipRect(rect, Qt::IntersectClip);
    if (!image.isNull())
        painter.drawImage(rect, image);
    painter.restore();
}

void DrawButton::mouseDown(QMouseEvent* event)
{
    if (!isEnabled() || !hitTest(event->position()))
        return;
    m_mouseStatus = MouseStatus::Down;
    update();
}

void DrawButton::mouseUp(QMouseEvent* event)
{
    if (!isEnabled())
        return;
    // Letting go off the shape cancels the press: the status becomes Out and no action is sent.
    if (!hitTest(event->position())) {
        m_mouseStatus = MouseStatus::Out;
        update();
        return;
    }
    // The status is settled before the action goes out, so a receiver that reads or changes the
    // button does not find it still pressed.
    m_mouseStatus = MouseStatus::Entered;
    update();
    sendAction();
}

void DrawButton::mouseEntered(QEvent* event)
{
    if (!isEnabled())
        return;
    // Only an enter event carries a position, so whoever calls this must pass a QEnterEvent; the
    // cast does not check it.
    const auto* enter = static_cast<QEnterEvent*>(event);
    // A pointer that comes in over a cut-off corner is not hovered yet. mouseMoved notices when it
    // reaches the shape, which depends on the mouse tracking turned on in the constructor.
    if (!hitTest(enter->position()))
        return;
    m_mouseStatus = MouseStatus::Entered;
    if (changesCursor())
        setCursor(Qt::PointingHandCursor);
    update();
}

void DrawButton::mouseExited(QEvent*)
{
    // The pointer left while the button was disabled too: enabled again, it is not hovered.
    m_mouseStatus = MouseStatus::Out;
    if (!isEnabled())
        return;
    if (changesCursor())
        setCursor(Qt::ArrowCursor);
    update();
}

void DrawButton::mouseMoved(QMouseEvent* event)
{
    if (!isEnabled())
        return;
    const qint32 status = hitTest(event->position()) ? MouseStatus::Entered : MouseStatus::Out;
    // Moves that stay on the same side of the shape's edge cause no repaint.
    if (status == m_mouseStatus)
        return;
    m_mouseStatus = status;
    update();
}

void DrawButton::changeEvent(QEvent* event)
{
    Button::changeEvent(event);
    // currentLook reads the enabled flag at paint time, so a change of it needs a repaint; the
    // mouse status is left alone.
    if (event->type() == QEvent::EnabledChange)
        update();
}

} // namespace RovoRodozoz
