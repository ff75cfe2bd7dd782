#pragma once
#include "Platform/AppKit/ShapeLayer.h"
#include "Platform/AppKit/TextLayer.h"
#include "Platform/AppKit/View.h"

#include <QColor>
#include <QFont>
#include <QList>

#include <functional>

namespace RovoRodozoz {

// Asked by the value bubble where along its colour gradient the value stands, and told
// when the bubble's colour changed.
class ValuePopUpViewDelegate {
public:
    virtual ~ValuePopUpViewDelegate() = default;
    // The value's place between the minimum (0) and the maximum (1).
    virtual double currentValueOffset() const = 0;
    virtual void colorDidUpdate(const QColor& opaqueColor) = 0;
};

// The speech bubble over a value-tracking slider's knob: a rounded body with an arrow
// under it, in one colour or in the colour of a gradient at the value's place, with the
// value's text centred in the body. Shown by growing out of the arrow's tip.
class ValuePopUpView : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit ValuePopUpView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~ValuePopUpView() override;
    bool isFlipped() const override { return true; }

    ValuePopUpViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(ValuePopUpViewDelegate* delegate) { m_delegate = delegate; }

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double arrowLength() const { return m_arrowLength; }
    void setArrowLength(double length) { m_arrowLength = length; }
    double widthPaddingFactor() const { return m_widthPaddingFactor; }
    void setWidthPaddingFactor(double factor) { m_widthPaddingFactor = factor; }
    double heightPaddingFactor() const { return m_heightPaddingFactor; }
    void setHeightPaddingFactor(double factor) { m_heightPaddingFactor = factor; }

    // The colour shown now; setting one ends colour tracking.
    QColor color() const;
    void setColor(const QColor& color);
    // The colour shown, at full opacity; invalid when there is none.
    QColor opaqueColor() const;
    void setTextColor(const QColor& color);
    void setFont(const QFont& font);
    QFont font() const { return m_font; }
    void setText(const QString& text);
    QString text() const { return m_text; }

    // The bubble's size for a text: its measure scaled by the padding factors, rounded up
    // in single precision, plus the arrow.
    QSizeF popUpSizeForString(const QString& text);
    // Places and shapes the bubble: a frame in the slider's numbers, the arrow moved by
    // offset from the middle, and the text.
    void setFrame(const QRectF& frame, double arrowOffset, const QString& text);
    using View::setFrame;
    double arrowCenterOffset() const { return m_arrowCenterOffset; }

    // A colour gradient along the slider (key times 0..1, or empty for even spacing).
    void setAnimatedColors(const QList<QColor>& colors, const QList<double>& keyTimes);
    // Moves along the gradient to the offset and tells `returnColor` the colour; nothing
    // without a gradient.
    void setAnimationOffset(double offset, const std::function<void(const QColor&)>& returnColor);
    bool isTrackingColors() const;

    void showAnimated(bool animated);
    void hideAnimated(bool animated, const std::function<void()>& completion);
    // Runs the block with implicit animations of the bubble's place and shape on; the
    // block is given their duration (shorter while a move is still running).
    void animateBlock(const std::function<void(double duration)>& block);
    bool shouldAnimate() const { return m_shouldAnimate; }

    // The outline (body and arrow) for a rectangle's size; empty for a zero rectangle.
    QPainterPath pathForRect(const QRectF& rect, double arrowOffset) const;
    Platform::AppKit::ShapeLayer* pathLayer() const { return m_pathLayer.get(); }
    Platform::AppKit::TextLayer* textLayer() const { return m_textLayer.get(); }
    Platform::AppKit::ShapeLayer* colorAnimLayer() const { return m_colorAnimLayer.get(); }
    // How many times the outline was built.
    int pathBuilds() const { return m_pathBuilds; }

protected:
    void performLayout() override;

private:
    QSizeF textSize() const;
    void rebuildPath(const QRectF& rect, double offset);

    ValuePopUpViewDelegate* m_delegate = nullptr;
    double m_cornerRadius = 4;
    double m_arrowLength = 13;
    double m_widthPaddingFactor = 1.15;
    double m_heightPaddingFactor = 1.1;
    bool m_shouldAnimate = false;
    double m_animDuration = 0;
    QString m_text = QStringLiteral(" ");
    QFont m_font;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_pathLayer;
    std::shared_ptr<Platform::AppKit::TextLayer> m_textLayer;
    double m_arrowCenterOffset = 0;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_colorAnimLayer;
    int m_pathBuilds = 0;
    // The last move made inside animateBlock: when it began and how long it runs.
    double m_moveStart = 0;
    double m_moveDuration = 0;
};

} // namespace RovoRodozoz
