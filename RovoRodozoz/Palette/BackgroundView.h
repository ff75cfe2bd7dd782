#pragma once
#include "Platform/AppKit/View.h"

#include <QGradient>
#include <QImage>
#include <QPainterPath>

#include <optional>

namespace RovoRodozoz {

// The plain container on which most of the application's views stand: a colour,
// gradient, blur and image background inside a clip whose corners are rounded one by
// one, and a border line on any of its sides. Not flipped: paths are y-up.
class BackgroundView : public Platform::AppKit::View {
    Q_OBJECT
public:
    enum Corner : quint64 { TopLeft = 1, TopRight = 2, BottomLeft = 4, BottomRight = 8 };
    enum Side : quint64 { Top = 1, Bottom = 2, Left = 4, Right = 8 };

    explicit BackgroundView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    QImage backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(const QImage& image);
    QColor topBorderColor() const { return m_borderColors[0]; }
    void setTopBorderColor(const QColor& color) { setBorderColor(0, color); }
    QColor leftBorderColor() const { return m_borderColors[1]; }
    void setLeftBorderColor(const QColor& color) { setBorderColor(1, color); }
    QColor bottomBorderColor() const { return m_borderColors[2]; }
    void setBottomBorderColor(const QColor& color) { setBorderColor(2, color); }
    QColor rightBorderColor() const { return m_borderColors[3]; }
    void setRightBorderColor(const QColor& color) { setBorderColor(3, color); }
    double radius() const { return m_radius; }
    void setRadius(double radius);
    bool notCanMoveWindow() const { return m_notCanMoveWindow; }
    void setNotCanMoveWindow(bool on) { m_notCanMoveWindow = on; }
    quint64 hasBorderOptions() const { return m_borderOptions; }
    void setHasBorderOptions(quint64 options);
    quint64 hasArcOptions() const { return m_arcOptions; }
    void setHasArcOptions(quint64 options);
    bool useGradientBackground() const { return m_useGradient; }
    void setUseGradientBackground(bool on);
    // Stops of the gradient (position 0..1, colour); none: no gradient.
    std::optional<QGradientStops> backgroundGradient() const { return m_gradient; }
    void setBackgroundGradient(const std::optional<QGradientStops>& gradient);
    double backgroundGradientAngle() const { return m_gradientAngle; }
    void setBackgroundGradientAngle(double degrees);
    bool useGaussianBlur() const { return m_useBlur; }
    void setUseGaussianBlur(bool on);
    double blurRadius() const { return m_blurRadius; }
    void setBlurRadius(double radius);
    // The blurred colour image; null while blur is off or the frame is empty.
    QImage blurImage() const { return m_blurImage; }

    Q_INVOKABLE virtual bool mouseDownCanMoveWindow() const { return !m_notCanMoveWindow; }

    // The clip path of a rectangle, and the open path along one side (none for a
    // value other than 1, 2, 4 or 8), both y-up.
    QPainterPath generatePath(const QRectF& rect) const;
    std::optional<QPainterPath> generateBorderPath(const QRectF& rect, quint64 side) const;
    // The same for any radius and corner bits, for views drawn the same way.
    static QPainterPath roundedPath(const QRectF& rect, double radius, quint64 arcOptions);
    static std::optional<QPainterPath> sidePath(const QRectF& rect, double radius, quint64 arcOptions, quint64 side);

protected:
    // The defaults; a subclass runs its own after this one in its constructor.
    void commonInit();
    void setBlurImage();
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void viewFrameDidChange() override;
    // y-up rectangle of the view in Qt's y-down painter numbers, and back.
    QPainterPath toPainter(const QPainterPath& path) const;

private:
    void setBorderColor(int index, const QColor& color);

    QColor m_backgroundColor;
    QImage m_backgroundImage;
    QColor m_borderColors[4]; // top, left, bottom, right
    double m_radius = 4.0;
    bool m_notCanMoveWindow = false;
    quint64 m_borderOptions = 0;
    quint64 m_arcOptions = 15;
    bool m_useGradient = false;
    std::optional<QGradientStops> m_gradient;
    double m_gradientAngle = 0;
    QImage m_blurImage;
    bool m_useBlur = false;
    double m_blurRadius = 0;
};

} // namespace RovoRodozoz
