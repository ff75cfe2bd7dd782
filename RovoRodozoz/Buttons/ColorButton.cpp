/*
 * Derives the layer's colour from two flags, hovered and mouse down, which the mouse handlers
 * change before they call restyle. restyle rebuilds the title in the attributes for the new look
 * and ends in updateLayer, which reads the flags. A new colour reaches the layer at once through
 * updateLayer, whereas new text attributes are merely stored until a title is next built. Both
 * constructors run commonInit for the palette defaults and the layer's shadow.
 */
#include "RovoRodozoz/Buttons/ColorButton.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QEvent>
#include <QMouseEvent>

namespace AK = Platform::AppKit;

namespace RovoRodozoz {

ColorButton::ColorButton(const QRectF& frame, QWidget* parent)
    : Button(frame, parent)
{
    commonInit();
}

ColorButton::ColorButton(const QColor& normal, const QColor& entered, const QColor& down,
    const QTextCharFormat& textNormal, const QTextCharFormat& textEntered, const QTextCharFormat& textDown,
    QWidget* parent)
    : Button(QRectF(), parent)
{
    commonInit();
    m_background = normal;
    m_hovered = entered;
    m_pressed = down;
    m_textNormal = textNormal;
    m_textHovered = textEntered;
    m_textPressed = textDown;
    // commonInit has already put the palette's colour on the layer, so the layer is refreshed once
    // the given colours are stored.
    updateLayer();
}

void ColorButton::commonInit()
{
    // The layer is requested before the code below and updateLayer reach for it.
    setWantsLayer(true);
    setMouseTracking(true);
    setBordered(false);
    const CommonColors& palette = CommonColors::shared();
    m_background = palette.buttonNormalColor();
    m_hovered = palette.buttonHoverColor();
    m_pressed = palette.buttonDownColor();
    QTextCharFormat text;
    text.setBackground(Qt::transparent);
    text.setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 14, true));
    text.setForeground(palette.textNormalColor());
    // Both formats are copied before the foreground changes, so a pressed title has the resting
    // colour and only the hovered one is highlighted.
    m_textNormal = text;
    m_textPressed = text;
    text.setForeground(palette.textHighlightColor());
    m_textHovered = text;
    AK::Layer* layer = this->layer();
    layer->setShadowColor(QColor::fromRgbF(0.5, 0.5, 0.5, 0.8));
    layer->setShadowOpacity(1.0);
    layer->setShadowRadius(0.9);
    layer->setShadowOffset(QSizeF(0.8, 0.8));
    updateLayer();
}

void ColorButton::updateLayer()
{
    // A press counts only while hovered: with m_isHovered false the resting colour wins even if
    // m_isMouseDown is true.
    const QColor colour = !m_isHovered ? m_background : m_isMouseDown ? m_pressed : m_hovered;
    AK::Layer* layer = this->layer();
    layer->setCornerRadius(m_radius);
    layer->setBackgroundColor(colour);
    layer->setBorderWidth(0);
    update();
}

// The slot is a reference to one of the button's own fields, so updateLayer already reads the new
// colour. An equal colour returns early and causes no repaint.
static void replace(QColor& slot, const QColor& color, ColorButton* button)
{
    if (slot == color)
        return;
    slot = color;
    button->updateLayer();
}

void ColorButton::setBackgroundColor(const QColor& color) { replace(m_background, color, this); }
void ColorButton::setHoveredBackgroundColor(const QColor& color) { replace(m_hovered, color, this); }
void ColorButton::setPressedBackgroundColor(const QColor& color) { replace(m_pressed, color, this); }

void ColorButton::setNomalBackgroundColor(const QColor& normal, const QColor& entered, const QColor& down)
{
    setBackgroundColor(normal);
    setHoveredBackgroundColor(entered);
    setPressedBackgroundColor(down);
}

void ColorButton::setNormalTextAttributed(const QTextCharFormat& attributes)
{
    m_textNormal = attributes;
    update();
}

void ColorButton::setHoveredTextAttributed(const QTextCharFormat& attributes)
{
    m_textHovered = attributes;
    update();
}

void ColorButton::setPressedTextAttributed(const QTextCharFormat& attributes)
{
    m_textPressed = attributes;
    update();
}

void ColorButton::setNomalTextAttributed(
    const QTextCharFormat& normal, const QTextCharFormat& entered, const QTextCharFormat& down)
{
    setNormalTextAttributed(normal);
    setHoveredTextAttributed(entered);
    setPressedTextAttributed(down);
}

// Keeps only the characters of the current title and replaces its attributes, which is why the
// centred paragraph style has to be set again. The flags must be changed before the call, since
// updateLayer picks the colour from them.
void ColorButton::restyle(const QTextCharFormat& attributes)
{
    AK::AttributedString title(attributedTitle().string(), attributes);
    AK::ParagraphStyle centred;
    centred.alignment = Qt::AlignHCenter;
    title.setParagraphStyle(centred);
    setAttributedTitle(title);
    updateLayer();
}

void ColorButton::setTitle(const QString& title)
{
    AK::AttributedString text(title.isNull() ? QString() : title, m_textNormal);
    AK::ParagraphStyle centred;
    centred.alignment = Qt::AlignHCenter;
    text.setParagraphStyle(centred);
    setAttributedTitle(text);
    update();
}

void ColorButton::changeEvent(QEvent* event)
{
    Button::changeEvent(event);
    // The mouse handlers return early on a disabled button and could not clear the flags, so they
    // are dropped here; otherwise the button would still count as hovered when enabled again.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        m_isHovered = false;
        m_isMouseDown = false;
        updateLayer();
    }
}

void ColorButton::mouseEntered(QEvent*)
{
    if (!isEnabled())
        return;
    m_isHovered = true;
    restyle(m_textHovered);
}

void ColorButton::mouseExited(QEvent*)
{
    if (!isEnabled())
        return;
    m_isHovered = false;
    // Leaving ends the press too, so a pointer that comes back finds the hover colour, not the
    // pressed one.
    m_isMouseDown = false;
    restyle(m_textNormal);
}

// The platform's press tracking never runs: the flags decide the look.
void ColorButton::mouseDown(QMouseEvent*)
{
    if (!isEnabled())
        return;
    m_isMouseDown = true;
    restyle(m_textPressed);
}

void ColorButton::mouseUp(QMouseEvent* event)
{
    if (!isEnabled())
        return;
    m_isMouseDown = false;
    // A release inside leaves m_isHovered as it was, so a hovered button goes back to its hover
    // colour while the title takes the resting attributes. The look is settled before the action
    // is sent.
    if (bounds().contains(event->position())) {
        restyle(m_textNormal);
        sendAction();
        return;
    }
    // Released outside: no action is sent, and the hover is cleared so that updateLayer picks the
    // resting colour.
    m_isHovered = false;
    restyle(m_textNormal);
}

} // namespace RovoRodozoz
