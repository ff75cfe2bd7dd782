#pragma once
#include "Platform/AppKit/Control.h"

#include <QColor>
#include <QVariantMap>

namespace RovoRodozoz {

// A pill-shaped on/off switch 1.6 times as wide as high: a track whose thick border fills
// it with colour when on, and a round white knob with a soft shadow that slides from one
// end to the other. A click toggles it with a 0.3-second slide, after which it sends its
// action with itself.
class AnimateSwitch : public Platform::AppKit::Control {
    Q_OBJECT
public:
    explicit AnimateSwitch(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    // A switch of that height at the origin.
    static AnimateSwitch* initWithHeight(double height, QWidget* parent = nullptr);
    // A switch loaded from an interface file's object ("frame"): it takes the height of 24
    // there, keeping the decoded position.
    static AnimateSwitch* initWithCoder(const QVariantMap& coder, QWidget* parent = nullptr);

    qint64 identify() const { return m_identify; }
    void setIdentify(qint64 identify) { m_identify = identify; }
    double height() const { return m_height; }
    void setHeight(double height);
    bool isOn() const { return m_isOn; }
    void setIsOn(bool on);
    bool hasToggleBorder() const { return m_hasToggleBorder; }
    void setHasToggleBorder(bool on);
    double outlineWidth() const { return m_outlineWidth; }
    void setOutlineWidth(double width);
    double toggleBorderWidth() const { return m_toggleBorderWidth; }
    void setToggleBorderWidth(double width);
    // -1 or less: the automatic radii.
    double radius() const;
    void setRadius(double radius);
    QColor outlineColor() const { return m_outlineColor; }
    void setOutlineColor(const QColor& color);
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor& color);
    QColor toggleColor() const { return m_toggleColor; }
    void setToggleColor(const QColor& color);
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor& color);

    double width() const { return 1.6 * m_height; }
    double backRadius() const;
    double circleRadius() const;
    double toggleSize() const { return m_height - 2 * m_outlineWidth; }
    Platform::AppKit::View* backView() const { return m_backView; }
    Platform::AppKit::View* circle() const { return m_circle; }
    // Whether touches are taken (not while the slide runs).
    bool acceptsTouchEvents() const { return m_acceptsTouchEvents; }

protected:
    void mouseDown(QMouseEvent*) override { }
    void mouseUp(QMouseEvent* event) override;

private:
    void setUpViews();
    void layoutSwitch(bool update);
    void placeViews(double knobLeft);
    double knobLeft() const { return m_isOn ? width() + m_outlineWidth - m_height : m_outlineWidth; }
    void animate();

    qint64 m_identify = 0;
    double m_height = 0;
    QPointF m_orgOrigin;
    Platform::AppKit::View* m_backView = nullptr;
    Platform::AppKit::View* m_circle = nullptr;
    bool m_isOn = false;
    bool m_hasToggleBorder = false;
    double m_outlineWidth = 0;
    double m_toggleBorderWidth = 0;
    double m_radius = -1;
    QColor m_outlineColor, m_fillColor, m_toggleColor, m_backColor;
    bool m_acceptsTouchEvents = true;
};

} // namespace RovoRodozoz
