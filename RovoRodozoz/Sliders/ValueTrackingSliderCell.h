#pragma once
#include "Platform/AppKit/SliderCell.h"

#include <QImage>

#include <memory>

namespace RovoRodozoz {

// The cell of a value-tracking slider: its knob may be an image, and its bar two images,
// one from the start to the knob's centre and one onwards. Without them it draws the
// standard bar and knob.
class ValueTrackingSliderCell : public Platform::AppKit::SliderCell {
public:
    ValueTrackingSliderCell() = default;
    // Null for a null image.
    static std::unique_ptr<ValueTrackingSliderCell> initWithKnobImage(const QImage& knob);
    // A missing image drops all three: the cell draws the standard bar and knob.
    static std::unique_ptr<ValueTrackingSliderCell> initWithKnobImage(
        const QImage& knob, const QImage& minValueImage, const QImage& maxValueImage);

    QImage knobImage() const { return m_knobImage; }
    void setKnobImage(const QImage& image) { m_knobImage = image; }
    QImage minValueImage() const { return m_minValueImage; }
    void setMinValueImage(const QImage& image) { m_minValueImage = image; }
    QImage maxValueImage() const { return m_maxValueImage; }
    void setMaxValueImage(const QImage& image) { m_maxValueImage = image; }
    // Where the knob image was last drawn; zero until then.
    QRectF currentKnobRect() const { return m_currentKnobRect; }
    void setCurrentKnobRect(const QRectF& rect) { m_currentKnobRect = rect; }

    // The slider's track tint when it has one.
    QColor passedBarColor() const override;
    void drawKnob(QPainter& painter, const QRectF& knobRect) override;
    void drawBarInside(QPainter& painter, const QRectF& rect, bool flipped) override;
    bool startTrackingAt(const QPointF& point, Platform::AppKit::Slider* controlView) override;
    // The rectangles of the bar's two images.
    QRectF beforeKnobRect(const QRectF& barRect) const;
    QRectF afterKnobRect(const QRectF& barRect) const;
    // The knob's rectangle for the value within the bounds, in the slider's numbers: the
    // bubble stands centred over it.
    QRectF thumbRectForBounds(const QRectF& bounds, double value) const;

private:
    QImage m_knobImage;
    QImage m_minValueImage;
    QImage m_maxValueImage;
    QRectF m_currentKnobRect;
};

} // namespace RovoRodozoz
