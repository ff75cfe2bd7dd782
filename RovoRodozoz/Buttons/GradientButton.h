#pragma once
#include "RovoRodozoz/Buttons/DrawButton.h"

#include <array>

namespace RovoRodozoz {

// The drawn button with a linear gradient per look in place of the flat fill, four
// directions and a vertical offset of its title. An empty list of a look draws flat.
class GradientButton : public DrawButton {
    Q_OBJECT
public:
    // 0 top to bottom, 1 left to right, 2 and 3 the two diagonals (own y-down numbers).
    enum GradientType : quint64 { Vertical = 0, Horizontal = 1, Diagonal = 2, AntiDiagonal = 3 };

    explicit GradientButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    void setNormalGradientColors(const QList<QColor>& colors) { setGradient(0, colors); }
    void setEnterGradientColors(const QList<QColor>& colors) { setGradient(1, colors); }
    void setDownGradientColors(const QList<QColor>& colors) { setGradient(2, colors); }
    void setDisableGradientColors(const QList<QColor>& colors) { setGradient(3, colors); }
    void setNormalGradientColors(const QList<QColor>& normal, const QList<QColor>& enter, const QList<QColor>& down,
        const QList<QColor>& disable);
    QList<QColor> gradientColors(Look look) const { return m_gradients[int(look)]; }

    quint64 gradientType() const { return m_gradientType; }
    void setGradientType(quint64 type);
    double adjustY() const { return m_adjustY; }
    void setAdjustY(double offset);
    // The gradient's start and end in the button's own numbers.
    QLineF gradientLine() const;

protected:
    void commonInit();
    double drawingRadius(double) const override { return radius(); }
    QColor fillShape(QPainter& painter, const QPainterPath& shape, Look look) override;
    double titleLift(bool) const override { return 3 + m_adjustY; }

private:
    void setGradient(int look, const QList<QColor>& colors);

    std::array<QList<QColor>, 4> m_gradients;
    quint64 m_gradientType = Horizontal;
    double m_adjustY = 0;
};

} // namespace RovoRodozoz
