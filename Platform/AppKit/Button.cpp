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
    m_focusRing = type;
    setFocusPolicy(type == FocusRingType::None ? Qt::NoFocus : Qt::StrongFocus);
}

bool Button::togglesState() const
{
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
    m_title = title.string();
    m_attributedTitle = title;
    m_styledTitle = true;
    update();
}

void Button::drawRect(QPainter& painter, const QRectF&)
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = rect();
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
    if (m_styledTitle && !m_attributedTitle.isEmpty()) {
        AttributedString centred = m_attributedTitle;
        ParagraphStyle paragraph = centred.paragraphStyle();
        paragraph.alignment = Qt::AlignHCenter;
        paragraph.lineBreakMode = LineBreakMode::TruncatingTail;
        centred.setParagraphStyle(paragraph);
        const double h = centred.boundingSize(width()).height();
        centred.draw(painter, QRectF(0, (height() - h) / 2, width(), h));
    }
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
    m_pressed = false;
    update();
    if (!rect().contains(event->position().toPoint()))
        return;
    if (m_type == ButtonType::Radio)
        setState(OnState);
    else if (togglesState())
        setState(m_state == OnState ? OffState : OnState);
    sendAction();
}

} // namespace Platform::AppKit
