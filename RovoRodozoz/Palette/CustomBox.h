#pragma once
#include "Platform/AppKit/TextFieldCell.h"
#include "Platform/AppKit/View.h"
#include "RovoRodozoz/Palette/DrawnProperty.h"

#include <QColor>

namespace RovoRodozoz {

// A box that draws its own look: a rounded outline of a chosen width and colour, a plain or
// gradient fill, and a title band (a tab, or across the whole width) in the outline colour
// with the title on it; a selected box takes the selection colour for outline and band.
// Its geometry is the system's y-up, turned once when painted.
class CustomBox : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit CustomBox(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~CustomBox() override;

    // The names an interface file may bind, in order.
    static QStringList exposedBindings();
    // The colour of a selected box's outline and band: the palette's selection colour.
    static QColor selectionColor();

    QString title() const { return m_titleCell->stringValue(); }
    void setTitle(const QString& title);
    Platform::AppKit::TextFieldCell* titleCell() const { return m_titleCell.get(); }

    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width) { setAndRedisplay(*this, m_borderWidth, width); }
    double borderRadius() const { return m_borderRadius; }
    void setBorderRadius(double radius) { setAndRedisplay(*this, m_borderRadius, radius); }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color) { setAndRedisplay(*this, m_borderColor, color); }
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor& color);
    QColor gradientStartColor() const { return m_gradientStart; }
    // Redraws only while the gradient is on.
    void setGradientStartColor(const QColor& color);
    QColor gradientEndColor() const { return m_gradientEnd; }
    void setGradientEndColor(const QColor& color);
    // Copies of the two gradient colours kept for image filters; the colour setters keep them
    // in step, and they redraw only while the gradient is on.
    QColor gradientStartCIColor() const { return m_gradientStartCI; }
    void setGradientStartCIColor(const QColor& color);
    QColor gradientEndCIColor() const { return m_gradientEndCI; }
    void setGradientEndCIColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }
    // Redraws only while the gradient is off.
    void setBackgroundColor(const QColor& color);
    bool drawsFullTitleBar() const { return m_drawsFullTitleBar; }
    void setDrawsFullTitleBar(bool full) { setAndRedisplay(*this, m_drawsFullTitleBar, full); }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { setAndRedisplay(*this, m_selected, selected); }
    bool drawsGradientBackground() const { return m_drawsGradient; }
    void setDrawsGradientBackground(bool draws) { setAndRedisplay(*this, m_drawsGradient, draws); }
    bool drawsTitle() const { return m_drawsTitle; }
    // Stored without a redraw: the band shows at the next redisplay.
    void setDrawsTitle(bool draws) { m_drawsTitle = draws; }
    // Kept for bindings; no drawing uses it.
    double noiseOpacity() const { return m_noiseOpacity; }
    void setNoiseOpacity(double opacity) { setAndRedisplay(*this, m_noiseOpacity, opacity); }
    // The bounds of the title path drawn last (y-up).
    QRectF titlePathRect() const { return m_titlePathRect; }
    void setTitlePathRect(const QRectF& rect) { m_titlePathRect = rect; }

    // The band behind the title inside R (y-up): a tab, or the whole width when the box is
    // less than 20 points wider than the title or the full bar is asked for.
    QPainterPath titlePathWithinRect(const QRectF& rect, double cornerRadius, const QRectF& titleRect) const;

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;

private:
    void redraw();

    std::unique_ptr<Platform::AppKit::TextFieldCell> m_titleCell;
    double m_borderWidth = 0;
    double m_borderRadius = 0;
    QColor m_borderColor;
    QColor m_titleColor;
    QColor m_gradientStart;
    QColor m_gradientEnd;
    QColor m_gradientStartCI;
    QColor m_gradientEndCI;
    QColor m_backgroundColor;
    bool m_drawsFullTitleBar = false;
    bool m_selected = false;
    bool m_drawsGradient = false;
    bool m_drawsTitle = false;
    double m_noiseOpacity = 0;
    QRectF m_titlePathRect;
};

} // namespace RovoRodozoz
