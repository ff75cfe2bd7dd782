/*
 * Sizes and shapes a slider's value bubble. Its width comes from the text of the largest value,
 * not from the text on show, so the bubble keeps its size while the value changes. Precision, font
 * and maximum therefore all lead to calculateLabelWidth, which feeds fittingSize. The bubble does
 * not resize itself: the owner has to read fittingSize again and set the frame, and the frame
 * change then rebuilds the mask in updateMark.
 */
#include "RovoRodozoz/Sliders/BubbleLabel.h"

#include "RovoRodozoz/Fields/NSLabel.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSViewExtendTool.h"
#include "Corvath/util/MathHelper.h"
#include "Platform/AppKit/Drawing.h"
#include "Platform/AppKit/ShapeLayer.h"

#include <QFontMetricsF>

#include <cmath>

namespace RovoRodozoz {

BubbleLabel::BubbleLabel(QWidget* parent)
    : View(QRectF(), parent)
    , m_label(new NSLabel(QRectF()))
{
    m_label->setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 12, false));
    m_label->setTextColor(Qt::white);
    m_label->setTextAlignment(NSLabel::Center);
    addSubview(m_label);
    ExtendTool::setBgColor(this, CommonColors::shared().colorPrimary500());
    calculateLabelWidth();
    updateMark();
}

QString BubbleLabel::formatted(double value) const { return QString::number(value, 'f', int(m_precision)); }

void BubbleLabel::setPrecision(quint64 precision)
{
    if (precision == m_precision)
        return;
    m_precision = precision;
    calculateLabelWidth();
}

void BubbleLabel::setMaxValue(double value)
{
    if (value == m_maxValue)
        return;
    m_maxValue = value;
    calculateLabelWidth();
}

void BubbleLabel::setValue(double value) { setTextValue(formatted(value)); }

void BubbleLabel::setTextValue(const QString& text)
{
    m_label->setText(text);
    performLayout();
}

void BubbleLabel::setTextColor(const QColor& color) { m_label->setTextColor(color); }

void BubbleLabel::setFont(const QFont& font)
{
    m_label->setFont(font);
    calculateLabelWidth();
}

void BubbleLabel::calculateLabelWidth()
{
    const QFontMetricsF metrics(Platform::AppKit::drawingFont(m_label->font()));
    m_labelWidth = metrics.horizontalAdvance(formatted(m_maxValue)) + 10;
    performLayout();
}

QSizeF BubbleLabel::fittingSize() const
{
    // Leaves 8 on either side of the label, matching its x in performLayout. A label 24 wide gives
    // a bubble 40 wide and 48 high.
    const double width = m_labelWidth + 16;
    return QSizeF(width, width * double(1.2f));
}

void BubbleLabel::performLayout()
{
    // One line of the label's font, whatever the text.
    const QFontMetricsF metrics(Platform::AppKit::drawingFont(m_label->font()));
    const double height = std::ceil(metrics.ascent() + metrics.descent() + metrics.leading());
    // A little above the middle, because the round head fills the top of the bubble: at 40 by 48
    // the text centres on 21.6 and the head on 20.
    const double centreY = double(0.45f) * frame().height();
    m_label->setFrame(QRectF(8, centreY - height / 2, m_labelWidth, height));
}

void BubbleLabel::updateMark()
{
    const double w = frame().width();
    const double h = frame().height();
    const QPointF tip(w / 2, h);
    const QPointF centre(w / 2, w / 2);
    const double r = w / 2;
    const double d = MathHelper::distanceBetweenPoint(centre, tip);
    // The angle at the head's centre between the tip and either tangent point. At 40 by 48, r is
    // 20 and d is 28, so a is about 44.4 degrees; the arc starts at -45.6 and sweeps 271.2.
    float a = std::acos(float(r / d));
    // With no size yet (0 / 0), or a tip inside the head, acos has no answer; 0 makes the arc a
    // full circle.
    if (std::isnan(a))
        a = 0;
    const double degrees = double(a) * 180.0 / M_PI;
    // y runs down: the head's arc leaves the tangent point right of the tip, goes over the
    // top and comes back to the one left of it.
    QPainterPath path(tip);
    path.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), degrees - 90, 360 - 2 * degrees);
    path.closeSubpath();
    auto mask = Platform::AppKit::ShapeLayer::make();
    mask->setPath(path);
    layer()->setMask(mask);
    update();
}

} // namespace RovoRodozoz
