/*
 * Shows a title whose colour follows the mouse status and whose width sets the frame. The mouse
 * handlers report a status; setMouseStatus picks the colour for it, writes it to m_titleAttr and
 * calls setTitle, which rebuilds the attributed title and resizes the button. m_titleAttr and
 * m_paragraph hold the style: styledTitle applies them, and both setTitle and titleSize measure
 * its result.
 */
#include "RovoRodozoz/Buttons/TextButton.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "RovoRodozoz/Buttons/MouseStatus.h"

#include <QMouseEvent>

#include <cmath>

namespace AK = Platform::AppKit;

namespace RovoRodozoz {

TextButton::TextButton(const QRectF& frame, QWidget* parent)
    : Button(frame, parent)
{
    setWantsLayer(true);
    setMouseTracking(true);
    setBordered(false);
    setImagePosition(ImagePosition::ImageRight);
    setImageScaling(ImageScaling::None);
    setHighlightsBy(0);
    const auto blue = [](double alpha) { return QColor::fromRgbF(120 / 255.0, 163 / 255.0, 230 / 255.0, alpha); };
    m_normal = blue(1.0);
    m_enter = blue(0.6);
    m_down = blue(0.9);
    m_disable = blue(0.9);
    m_titleAttr.setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 14, false));
    m_titleAttr.setForeground(m_normal);
    m_paragraph.alignment = alignment();
    // Comes last because it reads the colours and title attributes set above. Virtual calls made
    // during construction reach this class's own setTitle and styledTitle, not a subclass's.
    setMouseStatus(MouseStatus::Out);
}

void TextButton::setMouseStatus(qint32 status)
{
    if (status == m_mouseStatus)
        return;
    m_mouseStatus = status;
    // A disabled button gets this colour and the arrow cursor whatever the status.
    QColor colour = m_disable;
    bool hand = false;
    if (isEnabled()) {
        hand = status == MouseStatus::Down || status == MouseStatus::Entered;
        colour = status == MouseStatus::Down ? m_down : status == MouseStatus::Entered ? m_enter : m_normal;
    }
    if (colour.isValid())
        m_titleAttr.setForeground(colour);
    setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The attributed title still carries the old colour, so it is rebuilt from its plain text.
    setTitle(attributedTitle().string());
}

AK::AttributedString TextButton::styledTitle(const QString& title) const
{
    AK::AttributedString text(title.isNull() ? QString() : title, m_titleAttr);
    text.setParagraphStyle(m_paragraph);
    return text;
}

bool TextButton::imageBeside() const
{
    return imagePosition() == ImagePosition::ImageLeft || imagePosition() == ImagePosition::ImageRight;
}

void TextButton::setTitle(const QString& title)
{
    const AK::AttributedString text = styledTitle(title);
    // Rounded up to an even number of points, the image beside it, and 4 points of air.
    double w = std::ceil(text.isEmpty() ? 0.0 : text.boundingSize().width());
    // A text width of 42.3 has become 43, is made 44 here and ends as 48; with a 16-point image
    // beside it the result is 64. An empty title without an image gives 4.
    if (int(w) % 2)
        w += 1;
    if (imageBeside() && !image().isNull())
        w = std::floor(w + image().width());
    w += 4;
    setFrame(QRectF(frame().topLeft(), QSizeF(w, frame().height())));
    setAttributedTitle(text);
    update();
}

// inThatState tells whether the button is now in the state the slot belongs to. Only then does the
// colour go into m_titleAttr; otherwise it waits in its slot for setMouseStatus. An invalid colour
// is stored but leaves the foreground as it was.
void TextButton::replaceColour(QColor& slot, const QColor& color, bool inThatState)
{
    if (color == slot)
        return;
    slot = color;
    if (inThatState && color.isValid())
        m_titleAttr.setForeground(color);
    update();
}

void TextButton::setFontNormalColor(const QColor& color)
{
    replaceColour(m_normal, color, isEnabled() && m_mouseStatus == MouseStatus::Out);
}

void TextButton::setFontEnterColor(const QColor& color)
{
    replaceColour(m_enter, color, isEnabled() && m_mouseStatus == MouseStatus::Entered);
}

void TextButton::setFontDownColor(const QColor& color)
{
    replaceColour(m_down, color, isEnabled() && m_mouseStatus == MouseStatus::Down);
}

void TextButton::setFontDisableColor(const QColor& color) { replaceColour(m_disable, color, !isEnabled()); }

void TextButton::setTitleFont(const QFont& font)
{
    if (font == m_titleAttr.font())
        return;
    m_titleAttr.setFont(font);
    update();
}

void TextButton::setAlignment(Qt::Alignment alignment)
{
    // The parameter hides the method of the same name, hence the qualified call.
    if (alignment == Button::alignment())
        return;
    Button::setAlignment(alignment);
    m_paragraph.alignment = alignment;
}

QSizeF TextButton::titleSize() const
{
    const AK::AttributedString text = styledTitle(attributedTitle().string());
    // Unlike the width that setTitle gives the frame, this one is neither rounded nor padded.
    QSizeF size = text.isEmpty() ? QSizeF(0, 0) : text.boundingSize();
    if (imageBeside() && !image().isNull())
        size.rwidth() += image().width();
    return size;
}

void TextButton::mouseEntered(QEvent*)
{
    setMouseStatus(MouseStatus::Entered);
    update();
}

void TextButton::mouseExited(QEvent*) { setMouseStatus(MouseStatus::Out); }

// The platform's press tracking never runs: the look follows the mouse status alone.
void TextButton::mouseDown(QMouseEvent*) { setMouseStatus(MouseStatus::Down); }

void TextButton::mouseUp(QMouseEvent* event)
{
    // A release outside the bounds cancels the click: the look goes back to rest and no action is
    // sent.
    if (!bounds().contains(event->position())) {
        setMouseStatus(MouseStatus::Out);
        return;
    }
    setMouseStatus(MouseStatus::Entered);
    if (isEnabled())
        sendAction();
}

} // namespace RovoRodozoz
