/*
 * Draws and runs a clickable control with an off, on or mixed state, an optional image and a plain
 * or styled title. The appearance setters store a value and ask for a repaint; drawRect() then
 * chooses between the platform style and its own drawing from those settings. A click runs from
 * mouseDown(), which marks the press, through mouseUp() to performClick(), which moves the state
 * on by the button's type and then sends the action.
 */
#include "Platform/AppKit/Button.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>

#include <cmath>

namespace Platform::AppKit {

Button::Button(const QRectF& frame, QWidget* parent)
    : Control(frame, parent)
{
}

// Folds the number to -1, 0 or 1 before comparing, so setState(5) on a button that is already on
// asks for no repaint. No action is sent from here; that belongs to performClick().
void Button::setState(int state)
{
    state = state < 0 ? MixedState : state > 0 ? OnState : OffState;
    if (state == m_state)
        return;
    m_state = state;
    update();
}

void Button::bindState(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fractions are cut toward zero: 0.7 and -0.9 give off, 1.5 gives on. Clamping first keeps
        // huge values in range for the cast without losing their sign: 3e12 becomes 2, which is
        // on.
        setState(int(std::trunc(std::clamp(value.toDouble(), -2.0, 2.0))));
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool: {
        // The sign is taken at 64 bits, as narrowing to int first could lose it: 4294967296 would
        // become 0 and show as off.
        const qlonglong v = value.toLongLong();
        setState(v < 0 ? MixedState : v > 0 ? OnState : OffState);
        break;
    }
    default:
        break;
    }
}

void Button::checkboxDefaultStyle()
{
    setButtonType(ButtonType::Switch);
    setFocusRingType(FocusRingType::None);
}

void Button::setTitle(const QString& title)
{
    m_styledTitle = false;
    m_attributedTitle = AttributedString();
    m_title = title;
    update();
}

void Button::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void Button::setButtonType(ButtonType type)
{
    m_type = type;
    update();
}

void Button::setFocusRingType(FocusRingType type)
{
    View::setFocusRingType(type);
    setFocusPolicy(type == FocusRingType::None ? Qt::NoFocus : Qt::StrongFocus);
}

bool Button::togglesState() const
{
    // The types left out are momentary: a click sends their action but leaves the state alone.
    // Radio is listed, yet performClick() handles it first and only turns it on.
    switch (m_type) {
    case ButtonType::PushOnPushOff:
    case ButtonType::Toggle:
    case ButtonType::Switch:
    case ButtonType::Radio:
    case ButtonType::OnOff:
        return true;
    default:
        return false;
    }
}

AttributedString Button::attributedTitle() const
{
    return m_styledTitle ? m_attributedTitle : AttributedString(m_title);
}

void Button::setAttributedTitle(const AttributedString& title)
{
    // Keeps the plain characters too, because title() and the checks for an empty title in
    // imageRect() and drawOwnLook() read m_title.
    m_title = title.string();
    m_attributedTitle = title;
    m_styledTitle = true;
    update();
}

void Button::setBordered(bool bordered)
{
    m_bordered = bordered;
    update();
}

void Button::setTransparent(bool transparent)
{
    m_transparent = transparent;
    update();
}

void Button::setBezelStyle(BezelStyle style)
{
    m_bezelStyle = style;
    update();
}

void Button::setImagePosition(ImagePosition position)
{
    m_imagePosition = position;
    update();
}

void Button::setImageScaling(ImageScaling scaling)
{
    m_imageScaling = scaling;
    update();
}

void Button::setCellType(CellType type)
{
    m_cellType = type;
    update();
}

void Button::setHighlightsBy(unsigned mask)
{
    m_highlightsBy = mask;
    update();
}

QRectF Button::imageRect() const
{
    if (m_image.isNull() || m_imagePosition == ImagePosition::NoImage)
        return QRectF();
    const QRectF area = bounds();
    // Logical size, not pixels: a 64 by 64 image with a device pixel ratio of 2 counts as 32 by
    // 32.
    QSizeF size = m_image.deviceIndependentSize();
    switch (m_imageScaling) {
    case ImageScaling::AxesIndependently:
        size = area.size();
        break;
    // Shrinks only when a side is too long: 40 by 40 in bounds of 100 by 20 becomes 20 by 20,
    // while 16 by 16 keeps its size.
    case ImageScaling::ProportionallyDown:
        if (size.width() > area.width() || size.height() > area.height())
            size.scale(area.size(), Qt::KeepAspectRatio);
        break;
    case ImageScaling::ProportionallyUpOrDown:
        size.scale(area.size(), Qt::KeepAspectRatio);
        break;
    case ImageScaling::None:
        break;
    }
    // Centred first; each side placement below then moves one axis only, so the image stays
    // centred on the other. Without a title the side positions have no effect.
    QRectF r(QPointF(), size);
    r.moveCenter(area.center());
    const bool titled = m_imagePosition != ImagePosition::ImageOnly && m_imagePosition != ImagePosition::ImageOverlaps
        && !m_title.isEmpty();
    if (titled && m_imagePosition == ImagePosition::ImageLeft)
        r.moveLeft(area.left() + 4);
    else if (titled && m_imagePosition == ImagePosition::ImageRight)
        r.moveRight(area.right() - 4);
    else if (titled && m_imagePosition == ImagePosition::ImageAbove)
        r.moveTop(area.top());
    else if (titled && m_imagePosition == ImagePosition::ImageBelow)
        r.moveBottom(area.bottom());
    return r;
}

// The platform's look serves a plain bordered push button; the other settings are drawn here.
bool Button::drawsOwnLook() const
{
    if (m_type == ButtonType::Switch || m_type == ButtonType::Radio)
        return false;
    return !m_bordered || m_bezelStyle != BezelStyle::Rounded || m_imagePosition != ImagePosition::ImageLeft
        || m_imageScaling != ImageScaling::ProportionallyDown || m_highlightsBy != (PushIn | ChangeGray);
}

void Button::drawOwnLook(QPainter& painter)
{
    const bool shows = m_pressed && m_highlightsBy != 0;
    const QRectF area = bounds();
    if (m_bordered) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = rect();
        if (shows)
            option.state |= QStyle::State_Sunken;
        if (m_state == OnState)
            option.state |= QStyle::State_On;
        if (m_bezelStyle == BezelStyle::Circular) {
            // One less than the shorter side leaves room for the outline: bounds of 30 by 24 give
            // a circle 23 across.
            const double d = std::min(area.width(), area.height()) - 1;
            QRectF circle(0, 0, d, d);
            circle.moveCenter(area.center());
            painter.setPen(palette().color(QPalette::Mid));
            painter.setBrush(palette().color(shows ? QPalette::Mid : QPalette::Button));
            painter.drawEllipse(circle);
        } else {
            style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
        }
    }
    const QRectF imageArea = imageRect();
    if (!imageArea.isEmpty()) {
        // An unscaled image can be larger than the bounds, so it is clipped; the restore lifts the
        // clip before the title is drawn.
        painter.save();
        painter.setClipRect(area);
        painter.drawImage(imageArea, m_image);
        painter.restore();
    }
    const bool titled = m_imagePosition != ImagePosition::ImageOnly && !m_title.isEmpty();
    if (titled) {
        QRectF textArea = area;
        if (m_imagePosition == ImagePosition::ImageLeft && !imageArea.isEmpty())
            textArea.setLeft(imageArea.right() + 4);
        else if (m_imagePosition == ImagePosition::ImageRight && !imageArea.isEmpty())
            textArea.setRight(imageArea.left() - 4);
        if (m_styledTitle) {
            drawStyledTitle(painter, textArea);
        } else {
            painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
            painter.setFont(font());
            painter.drawText(textArea, Qt::AlignVCenter | (m_alignment & Qt::AlignHorizontal_Mask), m_title);
        }
    }
    // A press without a bezel to sink darkens what is drawn.
    if (shows && !m_bordered)
        painter.fillRect(area, QColor(0, 0, 0, 60));
}

void Button::drawRect(QPainter& painter, const QRectF&)
{
    if (m_transparent)
        return;
    if (drawsOwnLook()) {
        drawOwnLook(painter);
        return;
    }
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = rect();
    // A styled title is withheld from the style, which would draw it plain, and painted on top
    // once the control is done.
    option.text = m_styledTitle ? QString() : m_title;
    if (!m_image.isNull()) {
        option.icon = QIcon(QPixmap::fromImage(m_image));
        option.iconSize = m_image.size();
    }
    option.state |= m_state == OnState ? QStyle::State_On
        : m_state == MixedState        ? QStyle::State_NoChange
                                       : QStyle::State_Off;
    if (m_pressed)
        option.state |= QStyle::State_Sunken;
    QStyle::ControlElement element = QStyle::CE_PushButton;
    if (m_type == ButtonType::Switch)
        element = QStyle::CE_CheckBox;
    else if (m_type == ButtonType::Radio)
        element = QStyle::CE_RadioButton;
    style()->drawControl(element, &option, &painter, this);
    drawStyledTitle(painter, bounds());
}

void Button::setAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    update();
}

void Button::drawStyledTitle(QPainter& painter, const QRectF& area) const
{
    if (!m_styledTitle || m_attributedTitle.isEmpty())
        return;
    // Works on a copy, so attributedTitle() still returns the paragraph style it was given while
    // the button's alignment and tail truncation apply to the drawing.
    AttributedString centred = m_attributedTitle;
    ParagraphStyle paragraph = centred.paragraphStyle();
    paragraph.alignment = m_alignment & Qt::AlignHorizontal_Mask;
    paragraph.lineBreakMode = LineBreakMode::TruncatingTail;
    centred.setParagraphStyle(paragraph);
    // The height of the laid-out text centres it: 16 in an area 24 high starts 4 below the top.
    const double h = centred.boundingSize(area.width()).height();
    centred.draw(painter, QRectF(area.left(), area.top() + (area.height() - h) / 2, area.width(), h));
}

void Button::mouseDown(QMouseEvent*)
{
    if (!isEnabled())
        return;
    m_pressed = true;
    update();
}

void Button::mouseUp(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    // The press ends before the click runs, so an action handler finds isPressed() false. A
    // release outside the button ends the press too but sends nothing.
    m_pressed = false;
    update();
    if (!rect().contains(event->position().toPoint()))
        return;
    performClick();
}

void Button::performClick()
{
    // Checked again because the button may be disabled between press and release, and because code
    // can call this directly.
    if (!isEnabled())
        return;
    // Nothing here turns other radio buttons off. For the other toggling types a click on mixed
    // gives on, as only on leads to off.
    if (m_type == ButtonType::Radio)
        setState(OnState);
    else if (togglesState())
        setState(m_state == OnState ? OffState : OnState);
    // Sent last, so the handler reads the new state.
    sendAction();
}

} // namespace Platform::AppKit
