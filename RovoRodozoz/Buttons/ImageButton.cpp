/*
 * Draws a button as a face image stretched over its bounds with a centred title on top. The mouse
 * handlers keep two flags, hovered and pressed, from which currentImage picks the face at paint
 * time. The title's attributes are instead copied by restyle as the event arrives, so a handler
 * has to look after both the flags and the title.
 */
#include "RovoRodozoz/Buttons/ImageButton.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Platform/AppKit/Drawing.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace RovoRodozoz {

ImageButton::ImageButton(const QRectF& frame, QWidget* parent)
    : Button(frame, parent)
{
    setMouseTracking(true);
    commonInit();
}

void ImageButton::commonInit()
{
    setFocusRingType(FocusRingType::None);
    const QImage face = ExtendTool::getImage(QStringLiteral("button"));
    // The four looks begin with the same face, so at first only the title colour can tell them
    // apart.
    for (QImage& image : m_images)
        image = face;
    ParagraphStyle paragraph;
    paragraph.alignment = Qt::AlignHCenter;
    const QFont font = ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 16, false);
    const CommonColors& p = CommonColors::shared();
    const QColor colors[4] = { p.textNormalColor(), p.textHoverColor(), p.textPressColor(), p.textDisableColor() };
    for (int i = 0; i < 4; ++i)
        m_texts[i] = TextAttributes { font, colors[i], QColor(Qt::transparent), paragraph };
    m_titleAttributes = m_texts[0];
    m_hovered = false;
    m_mouseDown = false;
}

void ImageButton::setLookImage(int look, const QImage& image)
{
    if (image.cacheKey() == m_images[look].cacheKey())
        return;
    m_images[look] = image;
    update();
}

void ImageButton::setLookText(int look, const TextAttributes& attributes)
{
    if (attributes == m_texts[look])
        return;
    m_texts[look] = attributes;
    update();
}

void ImageButton::setNormalImage(const QImage& normal, const QImage& enter, const QImage& down, const QImage& disable)
{
    m_images[0] = normal;
    m_images[1] = enter;
    m_images[2] = down;
    m_images[3] = disable;
    update();
}

void ImageButton::setNormalTextAttributed(const TextAttributes& normal, const TextAttributes& enter,
    const TextAttributes& down, const TextAttributes& disable)
{
    m_texts[0] = normal;
    m_texts[1] = enter;
    m_texts[2] = down;
    m_texts[3] = disable;
    update();
}

void ImageButton::setTitle(const QString& title)
{
    Button::setTitle(title.isNull() ? QString() : title);
    // The title is drawn from a copy, which is renewed here from the normal attributes whatever
    // the mouse state.
    m_titleAttributes = m_texts[0];
    update();
}

QImage ImageButton::currentImage() const
{
    if (!isEnabled())
        return m_images[3];
    // Hover is tested before the press, so a press with the hover flag clear still gives the
    // normal face.
    if (!m_hovered)
        return m_images[0];
    return m_mouseDown ? m_images[2] : m_images[1];
}

void ImageButton::restyle(const TextAttributes& attributes)
{
    m_titleAttributes = attributes;
    update();
}

void ImageButton::drawRect(QPainter& painter, const QRectF&)
{
    const QImage face = currentImage();
    if (!face.isNull())
        painter.drawImage(bounds(), face);
    const QString text = title();
    if (text.isEmpty())
        return;
    const QSizeF size = m_titleAttributes.sizeOfText(text);
    const double ascent = QFontMetricsF(Platform::AppKit::drawingFont(m_titleAttributes.font)).ascent();
    // Centres the text, raises it by the lift and adds the ascent because drawing starts at the
    // baseline: height 40, text height 20, lift 2 and ascent 15 give 10 - 2 + 15 = 23.
    const double y = (bounds().height() - size.height()) * 0.5 - titleLift() + ascent;
    m_titleAttributes.drawAtBaseline(
        painter, text, QPointF((bounds().width() - size.width()) / 2, y), bounds().width());
}

void ImageButton::mouseEntered(QEvent*)
{
    if (!isEnabled()) {
        m_hovered = false;
        restyle(m_texts[3]);
        return;
    }
    m_hovered = true;
    restyle(m_texts[1]);
}

void ImageButton::mouseDown(QMouseEvent*)
{
    if (!isEnabled()) {
        m_mouseDown = false;
        restyle(m_texts[3]);
        return;
    }
    m_mouseDown = true;
    restyle(m_texts[2]);
}

void ImageButton::mouseExited(QEvent*)
{
    m_hovered = false;
    // Leaving also ends the press, so coming back in shows the hovered face, not the pressed one.
    m_mouseDown = false;
    restyle(isEnabled() ? m_texts[0] : m_texts[3]);
}

void ImageButton::mouseUp(QMouseEvent* event)
{
    if (!isEnabled()) {
        m_hovered = false;
        m_mouseDown = false;
        restyle(m_texts[3]);
        return;
    }
    m_mouseDown = false;
    restyle(m_texts[0]);
    // While a mouse button is held, Qt keeps sending mouse events to the pressed widget, so a
    // release can arrive from outside the bounds. It ends the press without sending the action.
    if (!bounds().contains(event->position())) {
        m_hovered = false;
        update();
        return;
    }
    sendAction();
}

void ImageButton::changeEvent(QEvent* event)
{
    Button::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            // With both flags cleared, a button that is enabled again starts with its normal face
            // instead of an old hovered or pressed one.
            m_hovered = false;
            m_mouseDown = false;
        }
        update();
    }
}

} // namespace RovoRodozoz
