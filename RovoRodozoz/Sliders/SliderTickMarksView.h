#pragma once
#include "Platform/AppKit/View.h"

#include <QColor>
#include <QList>

namespace RovoRodozoz {

// The dots of a flat slider's steps, lying over its whole track, and the step value a
// value snaps to.
class SliderTickMarksView : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit SliderTickMarksView(QWidget* parent = nullptr);
    bool isFlipped() const override { return true; }

    double step() const { return m_step; }
    void setStep(double step);
    double minimumValue() const { return m_minimumValue; }
    void setMinimumValue(double value);
    double maximumValue() const { return m_maximumValue; }
    void setMaximumValue(double value);
    QColor tickColor() const { return m_tickColor; }
    void setTickColor(const QColor& color);

    // Rebuilds every dot for the range, the step and the width.
    void arrangeTickMarks();
    // A 2 x 2 dot centred vertically at x; the caller adds it.
    Platform::AppKit::LayerPtr createTick(double x) const;
    // The dot value to snap to: the nearer of the first dot at or past x and the one
    // before it; past the last dot's stored value, the last dot (the maximum).
    double theNearestTickValueFromValue(double x) const;

    const QList<Platform::AppKit::LayerPtr>& tickLayers() const { return m_tickLayers; }
    const QList<float>& tickValues() const { return m_tickValues; }

protected:
    void viewFrameDidChange() override { arrangeTickMarks(); }

private:
    double m_maximumValue = 0;
    double m_minimumValue = 0;
    double m_step = 0;
    QColor m_tickColor;
    QList<Platform::AppKit::LayerPtr> m_tickLayers;
    QList<float> m_tickValues;
};

} // namespace RovoRodozoz
