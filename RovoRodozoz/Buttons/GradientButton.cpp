/*
 * Fills the drawn button with a linear gradient chosen by look. fillShape takes the look's colour
 * list and spreads it along the line from gradientLine, or leaves the fill to the base class when
 * the list is empty. The constructor applies the preset look, and the setters change the state
 * that painting reads and request a repaint.
 */
#include "RovoRodozoz/Buttons/GradientButton.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSFontExtendTool.h"
#include "RovoRodozoz/Buttons/ButtonLooks.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QPainter>

#include <cmath>

namespace RovoRodozoz {

GradientButton::GradientButton(const QRectF& frame, QWidget* parent)
    : DrawButton(frame, parent)
{
    commonInit();
}

void GradientButton::commonInit()
{
    using ExtendTool::colorWithRGBA;
    const CommonColors& p = CommonColors::shared();
    setFocusRingType(FocusRingType::None);
    setImagePosition(NoImage);
    setRadius(2.0);
    m_gradientType = Horizontal;
    const QColor fills[4] = { p.buttonNormalBackgroundColor(), p.buttonEnterBackgroundColor(),
        p.buttonDownBackgroundColor(), p.buttonDisableBackgroundColor() };
    // These flat fills show only for a look whose gradient list is empty, since fillShape prefers
    // the lists set below.
    setNormalBackgroundColor(fills[0], fills[1], fills[2], fills[3]);
    const QColor outline = colorWithRGBA(QStringLiteral("#E8E8E8FF"));
    setNormalBorderColor(outline, outline, outline, outline);
    // Three equal stops per look give a gradient that looks flat until other colours are set.
    setNormalGradientColors({ fills[0], fills[0], fills[0] }, { fills[1], fills[1], fills[1] },
        { fills[2], fills[2], fills[2] }, { fills[3], fills[3], fills[3] });
    const QList<OptionalTextAttributes> looks
        = textLooks(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 18, false),
            { colorWithRGBA(QStringLiteral("#F5F9FCFF")), colorWithRGBA(QStringLiteral("#F8FAFBFF")),
                colorWithRGBA(QStringLiteral("#F5F9FCFF")), colorWithRGBA(QStringLiteral("#B3B3B3FF")) },
            centredTruncating(9.0));
    setNormalTextAttributed(looks[0], looks[1], looks[2], looks[3]);
    m_adjustY = 0;
    setMouseStatus(MouseStatus::Out);
}

void GradientButton::setGradient(int look, const QList<QColor>& colors)
{
    // The index runs from 0 to 3 in the order normal, hovered, pressed, disabled, matching the
    // Look values that fillShape uses.
    m_gradients[look] = colors;
    update();
}

void GradientButton::setNormalGradientColors(
    const QList<QColor>& normal, const QList<QColor>& enter, const QList<QColor>& down, const QList<QColor>& disable)
{
    m_gradients = { normal, enter, down, disable };
    update();
}

void GradientButton::setGradientType(quint64 type)
{
    if (type == m_gradientType)
        return;
    m_gradientType = type;
    update();
}

void GradientButton::setAdjustY(double offset)
{
    if (!std::isnan(offset) && !std::isnan(m_adjustY) && offset == m_adjustY)
        return;
    m_adjustY = offset;
    update();
}

QLineF GradientButton::gradientLine() const
{
    // Only the frame's size is used, not its position, because the line is in the button's own
    // coordinates.
    const double w = frame().width(), h = frame().height();
    switch (m_gradientType) {
    case Vertical:
        return QLineF(0, 0, 0, h);
    case Diagonal:
        return QLineF(0, 0, w, h);
    case AntiDiagonal:
        return QLineF(w, 0, 0, h);
    default: // Horizontal, and any type past the four
        return QLineF(0, 0, w, 0);
    }
}

QColor GradientButton::fillShape(QPainter& painter, const QPainterPath& shape, Look look)
{
    const QList<QColor>& colors = m_gradients[int(look)];
    if (colors.isEmpty())
        return DrawButton::fillShape(painter, shape, look);
    const QLineF line = gradientLine();
    QLinearGradient gradient(line.p1(), line.p2());
    // Spreads the colours evenly from 0 to 1: three land at 0, 0.5 and 1. A single colour is put
    // at 0 because the division would be 0 / 0, and the pad spread carries it over the whole
    // shape.
    for (int i = 0; i < colors.size(); ++i)
        gradient.setColorAt(colors.size() == 1 ? 0.0 : double(i) / (colors.size() - 1), colors[i]);
    gradient.setSpread(QGradient::PadSpread);
    painter.fillPath(shape, gradient);
    // Without an outline colour the stroke keeps the painter's own colour.
    return QColor();
}

} // namespace RovoRodozoz
