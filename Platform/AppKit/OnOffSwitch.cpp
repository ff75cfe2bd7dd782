/*
 * Draws a two-position switch on top of Button, which supplies the state and the enabled flag,
 * while the colour setters just store a value and ask for a repaint.
 */
#include "Platform/AppKit/OnOffSwitch.h"

#include <QPainterPath>

namespace Platform::AppKit {

OnOffSwitch::OnOffSwitch(const QRectF& frame, QWidget* parent)
    : Button(frame, parent)
{
    setButtonType(ButtonType::Switch);
    setTitle(QString());
    setFocusRingType(FocusRingType::None);
}

void OnOffSwitch::setOnColor(const QColor& color)
{
    m_onColor = color;
    update();
}

void OnOffSwitch::setOffColor(const QColor& color)
{
    m_offColor = color;
    update();
}

void OnOffSwitch::drawRect(QPainter& painter, const QRectF&)
{
    const QRectF b = bounds();
    // The height gives way in narrow frames so the track stays wider than tall. Bounds of 100 by
    // 20 give h 20 and a track 36 wide; bounds of 40 by 30 give h 25 and a track 40 wide.
    const double h = std::min(b.height(), b.width() / 1.6);
    const QRectF track(0, (b.height() - h) / 2, std::min(b.width(), h * 1.8), h);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    pill.addRoundedRect(track, h / 2, h / 2);
    QColor fill = state() == OnState ? m_onColor : m_offColor;
    if (!isEnabled())
        fill.setAlphaF(fill.alphaF() * 0.5f);
    painter.fillPath(pill, fill);
    const double knob = h - 4;
    // With h 20 the knob is 16 wide and sits at x 18 when on, 2 when off.
    const double x = state() == OnState ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    painter.restore();
}

} // namespace Platform::AppKit
