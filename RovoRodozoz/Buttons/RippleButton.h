#pragma once
#include "RovoRodozoz/Buttons/RippleLayer.h"

#include "Platform/AppKit/Button.h"

#include <QColor>
#include <QImage>

namespace RovoRodozoz {

class RippleButton;

// Told when a ripple button's image starts and ends a turn.
class RippleButtonDelegate {
public:
    virtual ~RippleButtonDelegate() = default;
    virtual void rotationStarted(RippleButton*) { }
    virtual void rotationCompleted(RippleButton*) { }
};

// A material button: a grey face, the ripple, tint and rising shadow on every press, one
// of four styles, and a centred image that turns an eighth of a turn on each press, with
// a second image swapped in half-way. A press drives the effect and the turn and reports
// to the delegate; the button sends no action of its own.
class RippleButton : public Platform::AppKit::Button {
    Q_OBJECT
public:
    enum Style : quint64 { Raised = 0, Flat = 1, Circular = 2, CircularNoRotation = 3 };

    explicit RippleButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    RippleButton(const QRectF& frame, quint64 style, const QColor& rippleColor, QWidget* parent = nullptr);
    ~RippleButton() override;

    QColor rippleColor() const { return m_rippleColor; }
    void setRippleColor(const QColor& color);
    qint64 type() const { return m_type; }
    // 1 to 3 choose that style; anything else the raised one.
    void setType(qint64 type);
    quint64 buttonType() const { return m_buttonType; }
    void setButtonType(quint64 style);
    bool enable() const { return m_enable; }
    void setEnable(bool enable);
    QImage imageNormal() const { return m_imageNormal; }
    void setImageNormal(const QImage& image);
    QImage imageRotated() const { return m_imageRotated; }
    void setImageRotated(const QImage& image) { m_imageRotated = image; }
    double imageSize() const { return m_imageSize; }
    void setImageSize(double size);
    bool rotated() const { return m_rotated; }
    void setRotated(bool rotated) { m_rotated = rotated; }
    RippleButtonDelegate* buttonDelegate() const { return m_buttonDelegate; }
    void setButtonDelegate(RippleButtonDelegate* delegate) { m_buttonDelegate = delegate; }
    MouseEventGestureDelegate* ripMouseDelegate() const { return m_ripMouseDelegate; }
    void setRipMouseDelegate(MouseEventGestureDelegate* delegate) { m_ripMouseDelegate = delegate; }
    RippleLayer* ripLayer() const { return m_ripLayer.get(); }
    Platform::AppKit::Layer* btImageLayer() const { return m_btImageLayer.get(); }

    // Turns the image: an eighth of a turn with one image; with two, a quarter made of
    // two halves with the other image swapped in between.
    void rotate();

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    void mouseMoved(QMouseEvent* event) override;

private:
    void setUp();
    void applyStyle();
    void adjustImageSize();
    void turnTo(double degrees, double duration);
    void finishRotation(bool rotated);

    QColor m_rippleColor;
    qint64 m_type = 0;
    bool m_enable = true;
    QImage m_imageNormal;
    QImage m_imageRotated;
    double m_imageSize = 0;
    quint64 m_buttonType = Raised;
    bool m_rotated = false;
    RippleButtonDelegate* m_buttonDelegate = nullptr;
    MouseEventGestureDelegate* m_ripMouseDelegate = nullptr;
    std::shared_ptr<RippleLayer> m_ripLayer;
    Platform::AppKit::LayerPtr m_btImageLayer;
};

} // namespace RovoRodozoz
