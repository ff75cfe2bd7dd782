/*
 * Turns mouse events into a hover flag and a call by name, and paints the card from what is
 * stored. Entering, leaving and a delivered click change the flag and ask for a repaint; drawRect
 * then picks the outline, the name and the icon from the flag and the enabled state.
 */
#include "RovoRodozoz/Palette/HoverCard.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSFontExtendTool.h"
#include "Platform/AppKit/AttributedString.h"
#include "RovoRodozoz/Palette/ActionByName.h"

#include <QPainterPath>

namespace AK = Platform::AppKit;

namespace RovoRodozoz {

HoverCard::HoverCard(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    setMouseTracking(true);
    setEnable(true);
}

void HoverCard::setIcon(const QImage& icon)
{
    m_icon = icon;
    update();
}

void HoverCard::setDisableIcon(const QImage& icon)
{
    m_disableIcon = icon;
    update();
}

void HoverCard::setIcon(const QImage& icon, const QImage& disableIcon)
{
    setIcon(icon);
    setDisableIcon(disableIcon);
}

void HoverCard::setName(const QString& name)
{
    // QString's == takes null and empty as equal, but drawRect leaves out only a null name, so the
    // two are told apart.
    if (name == m_name && name.isNull() == m_name.isNull())
        return;
    m_name = name;
    update();
}

void HoverCard::setEnable(bool enable)
{
    m_enable = enable;
    update();
}

void HoverCard::mouseEntered(QEvent*)
{
    m_hovered = true;
    update();
}

void HoverCard::mouseExited(QEvent*)
{
    m_hovered = false;
    update();
}

void HoverCard::mouseUp(QMouseEvent*)
{
    // The QPointer turns null once the target is destroyed, and the click is then ignored.
    QObject* target = m_target.data();
    if (!m_enable || !target)
        return;
    // Members are written after this call, so the action must leave the card alive until it
    // returns.
    sendActionByName(target, m_action, this);
    m_hovered = false;
    update();
}

// The card is y-up as on the system: the numbers below are turned once into Qt's y-down.
void HoverCard::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    View::drawRect(painter, dirtyRect);
    const QRectF r = bounds();
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovered) {
        QPainterPath outline;
        outline.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter.strokePath(outline, QPen(ExtendTool::colorWithRGBA(QStringLiteral("#CCCCCCAC")), 1));
    }
    if (m_hovered && !m_name.isNull()) {
        QTextCharFormat attributes;
        attributes.setForeground(QColor(Qt::gray));
        attributes.setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 18, false));
        AK::AttributedString text(m_name, attributes);
        AK::ParagraphStyle paragraph;
        paragraph.alignment = Qt::AlignHCenter;
        paragraph.lineBreakMode = AK::LineBreakMode::WordWrapping;
        text.setParagraphStyle(paragraph);
        // Measured first, so that the text ends 20 above the bottom: 24 of text in a height of 200
        // starts at 156.
        const double h = text.boundingSize().height();
        text.draw(painter, QRectF(0, r.height() - 20 - h, r.width(), h));
    }
    const QImage& image = m_enable ? m_icon : m_disableIcon;
    if (image.isNull())
        return;
    const double w = image.width(), h = image.height();
    // The icon's lower edge lies a third of its height below the middle: 60 high in a card of 200
    // gives 80, so it is drawn from y 60 to 120.
    const double yUp = r.height() * 0.5 - h / 3;
    painter.drawImage(QRectF((r.width() - w) * 0.5, r.height() - yUp - h, w, h), image);
}

} // namespace RovoRodozoz
