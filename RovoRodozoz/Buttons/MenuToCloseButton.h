#pragma once
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/ShapeLayer.h"

namespace RovoRodozoz {

// A button drawn by three strokes that morph between three lines (a menu) and a cross in a
// circle: the middle line slides along one long outline that turns into the circle, the
// other two turn into the cross's arms. Clicks are an ordinary button's.
class MenuToCloseButton : public Platform::AppKit::Button {
    Q_OBJECT
public:
    explicit MenuToCloseButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    // NO: three lines; YES: the cross in a circle. Morphs only on a change.
    bool showsMenu() const { return m_showsMenu; }
    void setShowsMenu(bool shows);

    Platform::AppKit::ShapeLayer* top() const { return m_top.get(); }
    Platform::AppKit::ShapeLayer* middle() const { return m_middle.get(); }
    Platform::AppKit::ShapeLayer* bottom() const { return m_bottom.get(); }
    // Holds the three strokes; shows the 54-point drawing at 60 %.
    Platform::AppKit::Layer* strokes() const { return m_strokes.get(); }

    static constexpr double menuStrokeStart = 0.325;
    static constexpr double menuStrokeEnd = 0.9;
    static constexpr double hamburgerStrokeStart = 0.028;
    static constexpr double hamburgerStrokeEnd = 0.111;
    // The arms' turn, a little less than a quarter of pi.
    static constexpr double armAngle = 0.7853975;

private:
    bool m_showsMenu = false;
    Platform::AppKit::LayerPtr m_strokes;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_top, m_middle, m_bottom;
};

} // namespace RovoRodozoz
