#pragma once
#include "RovoRodozoz/Sliders/ValuePopUpView.h"
#include "RovoRodozoz/Sliders/ValueTrackingSliderCell.h"

#include "Platform/AppKit/Slider.h"

#include <QColor>
#include <QFont>
#include <QList>

namespace RovoRodozoz {

class ValueTrackingSlider;

// Gives the bubble's text for a value; an empty answer leaves it to the number format.
class ValueTrackingSliderDataSource {
public:
    virtual ~ValueTrackingSliderDataSource() = default;
    virtual QString stringForValue(ValueTrackingSlider* slider, float value) = 0;
};

// Told when the bubble shows and hides.
class ValueTrackingSliderDelegate {
public:
    virtual ~ValueTrackingSliderDelegate() = default;
    virtual void sliderWillDisplayPopUpView(ValueTrackingSlider* slider) = 0;
    virtual void sliderWillHidePopUpView(ValueTrackingSlider*) { }
    virtual void sliderDidHidePopUpView(ValueTrackingSlider*) { }
};

// The number format of the bubble: decimal, halves rounded away from zero, between a
// least and a most count of fraction digits, with the locale's separators.
struct SliderNumberFormat {
    int minimumFractionDigits = 2;
    int maximumFractionDigits = 2;
    QString stringFromNumber(double value) const;
};

// A slider that shows its value in a bubble over the knob while it is pressed and
// dragged, or all the time when asked. The bubble's colour is fixed or follows a colour
// gradient along the range, and the track tint can follow the bubble's colour.
class ValueTrackingSlider : public Platform::AppKit::Slider, public ValuePopUpViewDelegate {
    Q_OBJECT
public:
    explicit ValueTrackingSlider(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    // Null for a null knob image.
    static ValueTrackingSlider* initWithKnobImage(const QImage& knob, QWidget* parent = nullptr);
    static ValueTrackingSlider* initWithKnobImage(
        const QImage& knob, const QImage& minValueImage, const QImage& maxValueImage, QWidget* parent = nullptr);

    ValueTrackingSliderCell* sliderCell() const;

    QColor minimumTrackTintColor() const { return m_minimumTrackTintColor; }
    // A new colour stops the tint following the bubble.
    void setMinimumTrackTintColor(const QColor& color);
    bool autoAdjustTrackColor() const { return m_autoAdjustTrackColor; }
    void setAutoAdjustTrackColor(bool on);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QColor popUpViewColor() const;
    void setPopUpViewColor(const QColor& color);
    QList<QColor> popUpViewAnimatedColors() const { return m_popUpViewAnimatedColors; }
    void setPopUpViewAnimatedColors(const QList<QColor>& colors, const QList<double>& positions = {});
    double popUpViewCornerRadius() const { return m_popUpView->cornerRadius(); }
    void setPopUpViewCornerRadius(double radius) { m_popUpView->setCornerRadius(radius); }
    double popUpViewArrowLength() const { return m_popUpView->arrowLength(); }
    void setPopUpViewArrowLength(double length) { m_popUpView->setArrowLength(length); }
    double popUpViewWidthPaddingFactor() const { return m_popUpView->widthPaddingFactor(); }
    void setPopUpViewWidthPaddingFactor(double f) { m_popUpView->setWidthPaddingFactor(f); }
    double popUpViewHeightPaddingFactor() const { return m_popUpView->heightPaddingFactor(); }
    void setPopUpViewHeightPaddingFactor(double f) { m_popUpView->setHeightPaddingFactor(f); }

    void setMaxValue(double value) override;
    void setMinValue(double value) override;
    void setDoubleValue(double value) override;
    // The value, moved inside the bubble's timed block when animated.
    void setDoubleValue(double value, bool animated);
    double valueRange() const { return m_valueRange; }
    void setMaxFractionDigitsDisplayed(unsigned count);
    SliderNumberFormat numberFormatter() const { return m_numberFormatter; }
    void setNumberFormatter(const SliderNumberFormat& format) { m_numberFormatter = format; }

    ValueTrackingSliderDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(ValueTrackingSliderDataSource* source) { m_dataSource = source; }
    ValueTrackingSliderDelegate* delegate() const { return m_delegate; }
    void setDelegate(ValueTrackingSliderDelegate* delegate) { m_delegate = delegate; }
    ValuePopUpView* popUpView() const { return m_popUpView; }
    bool popUpViewAlwaysOn() const { return m_popUpViewAlwaysOn; }
    void setPopUpViewAlwaysOn(bool on) { m_popUpViewAlwaysOn = on; }
    QList<double> keyTimes() const { return m_keyTimes; }

    void showPopUpViewAnimated(bool animated);
    void hidePopUpViewAnimated(bool animated);
    void updatePopUpView();
    QSizeF calculatePopUpViewSize();
    QList<double> keyTimesFromSliderPositions(const QList<double>& positions) const;
    QRectF thumbRect() const;
    // Installs the gradient again (after the bubble's layers lost it); called whenever the
    // application becomes active while the slider is in a window.
    void didBecomeActive();

    double currentValueOffset() const override;
    void colorDidUpdate(const QColor& opaqueColor) override;

protected:
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    void scrollWheel(double deltaY, bool momentum) override;
    void resizeEvent(QResizeEvent* event) override;
    // Into a window: the gradient again.
    void viewWillMoveToWindow(QWidget* newWindow) override;

private:
    void followActivation();
    void setup();
    void showPopUp(bool animated);
    void hidePopUp(bool animated);
    // The tint as the bubble sets it: autoAdjustTrackColor stays as it is.
    void takeTrackTint(const QColor& color);

    QColor m_minimumTrackTintColor;
    QColor m_textColor;
    QFont m_font;
    QColor m_popUpViewColor;
    QList<QColor> m_popUpViewAnimatedColors;
    bool m_autoAdjustTrackColor = true;
    SliderNumberFormat m_numberFormatter;
    ValueTrackingSliderDataSource* m_dataSource = nullptr;
    ValueTrackingSliderDelegate* m_delegate = nullptr;
    ValuePopUpView* m_popUpView = nullptr;
    bool m_popUpViewAlwaysOn = false;
    QList<double> m_keyTimes;
    double m_valueRange = 0;
};

} // namespace RovoRodozoz
