#pragma once
#include "RovoRodozoz/Palette/BackgroundView.h"

namespace RovoRodozoz {

// A bordered tile that tells its grid's listener of a press on it and shows the pointing
// hand while the pointer is over it. As a table's corner view (no grid above) a press
// does nothing. The press is not passed on, so the grid's own selection stays.
class CustomCornerView : public BackgroundView {
    Q_OBJECT
public:
    explicit CustomCornerView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    // Kept but not painted: the tile draws as its base does.
    std::optional<QGradientStops> backgroundColorGradient() const { return m_backgroundColorGradient; }
    void setBackgroundColorGradient(const std::optional<QGradientStops>& g) { m_backgroundColorGradient = g; }
    std::optional<QGradientStops> normalGradient() const { return m_normalGradient; }
    void setNormalGradient(const std::optional<QGradientStops>& g) { m_normalGradient = g; }

protected:
    void mouseDown(QMouseEvent* event) override;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;

private:
    void customInit();

    std::optional<QGradientStops> m_backgroundColorGradient;
    std::optional<QGradientStops> m_normalGradient;
};

} // namespace RovoRodozoz
