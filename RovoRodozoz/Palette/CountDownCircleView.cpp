/*
 * Paints a count-down ring from two stored numbers, the seconds left and the full count. drawRect
 * works everything out afresh on each paint: the grey ring, the arc for the elapsed share, then
 * the digits on top. Only setSecondsDigit asks for a repaint itself, so a new full count, width or
 * colour shows at the next paint.
 */
#include "RovoRodozoz/Palette/CountDownCircleView.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/util/TextAttributes.h"

#include <QPainterPath>

#include <algorithm>

namespace RovoRodozoz {

CountDownCircleView::CountDownCircleView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
}

void CountDownCircleView::awakeFromNib()
{
    m_cachedTextSize = 26.0;
    m_borderWidth = 1.0;
    // Below zero, so drawRect paints neither ring nor digits until a real count is set.
    m_secondsDigit = -1;
    m_maxSeconds = 0;
    setBorderColor(ExtendTool::colorWithRGBA(QStringLiteral("#35DEC5FF")));
    setFontColor(ExtendTool::colorWithRGBA(QStringLiteral("#35DEC5FF")));
}

void CountDownCircleView::setSecondsDigit(qint64 seconds)
{
    if (seconds == m_secondsDigit)
        return;
    m_secondsDigit = seconds;
    setNeedsDisplay();
}

void CountDownCircleView::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    View::drawRect(painter, dirtyRect);
    if (m_secondsDigit < 0)
        return;
    const QRectF r = dirtyRect;
    const double d = std::min(r.width(), r.height());
    const QPointF c = r.center();
    // The pen straddles the circle, so taking off a whole width leaves half a width free: 100
    // across with a width of 1 gives 49.
    const double radius = d / 2 - m_borderWidth;
    const QRectF circle(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0xDC, 0xDC, 0xDC), m_borderWidth));
    painter.drawEllipse(circle);

    // Without a full count there is nothing to measure the arc against: the ring alone.
    if (m_maxSeconds != 0 && m_borderColor.isValid()) {
        // With 60 as the full count and 45 left, 15 have elapsed and the sweep is 90 degrees.
        const qint64 elapsed = m_maxSeconds - m_secondsDigit;
        // Clockwise from the top; no seconds left closes the ring.
        const double sweep = elapsed == m_maxSeconds ? 360.0 : 360.0 * double(elapsed) / double(m_maxSeconds);
        QPainterPath arc;
        arc.arcMoveTo(circle, 90);
        // Qt's positive angles run counter-clockwise, hence the minus.
        arc.arcTo(circle, 90, -sweep);
        QPen pen(m_borderColor, m_borderWidth);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawPath(arc);
    }

    const QString text = QString::number(m_secondsDigit);
    TextAttributes a;
    a.font = ExtendTool::fontWithFontName(QStringLiteral("Helvetica"), 24, 5, true);
    a.foregroundColor = m_fontColor;
    const QSizeF s = a.sizeOfText(text);
    const QRectF b = bounds();
    painter.setFont(a.font);
    painter.setPen(m_fontColor.isValid() ? m_fontColor : QColor(Qt::black));
    painter.drawText(QRectF((b.width() - s.width()) / 2, (b.height() - s.height()) / 2, s.width(), s.height()),
        Qt::AlignLeft | Qt::AlignTop, text);
}

} // namespace RovoRodozoz
