#pragma once
#include "Platform/AppKit/Button.h"

#include <QColor>
#include <QTextCharFormat>

namespace RovoRodozoz {

// A button whose rounded layer takes one colour at rest, another while hovered and a third
// while pressed, its title restyled in per-look attributes as the mouse moves; a soft grey
// shadow under it. Disabled it shows the resting look and ignores the mouse.
class ColorButton : public Platform::AppKit::Button {
    Q_OBJECT
public:
    explicit ColorButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ColorButton(const QColor& normal, const QColor& entered, const QColor& down, const QTextCharFormat& textNormal,
        const QTextCharFormat& textEntered, const QTextCharFormat& textDown, QWidget* parent = nullptr);

    bool isFlipped() const override { return true; }

    double radius() const { return m_radius; }
    // Taken by the layer at its next update.
    void setRadius(double radius) { m_radius = radius; }
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);
    QColor hoveredBackgroundColor() const { return m_hovered; }
    void setHoveredBackgroundColor(const QColor& color);
    QColor pressedBackgroundColor() const { return m_pressed; }
    void setPressedBackgroundColor(const QColor& color);
    void setNomalBackgroundColor(const QColor& normal, const QColor& entered, const QColor& down);

    QTextCharFormat normalTextAttributed() const { return m_textNormal; }
    void setNormalTextAttributed(const QTextCharFormat& attributes);
    QTextCharFormat hoveredTextAttributed() const { return m_textHovered; }
    void setHoveredTextAttributed(const QTextCharFormat& attributes);
    QTextCharFormat pressedTextAttributed() const { return m_textPressed; }
    void setPressedTextAttributed(const QTextCharFormat& attributes);
    // Restyles nothing by itself: the title keeps its attributes until the next mouse event.
    void setNomalTextAttributed(
        const QTextCharFormat& normal, const QTextCharFormat& entered, const QTextCharFormat& down);

    // The title in the resting attributes.
    void setTitle(const QString& title);

    // Puts the look's colour, the radius and no border on the layer.
    void updateLayer();
    bool isHovered() const { return m_isHovered; }
    bool isMouseDown() const { return m_isMouseDown; }

protected:
    void changeEvent(QEvent* event) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;

private:
    void commonInit();
    void restyle(const QTextCharFormat& attributes);

    double m_radius = 14;
    QColor m_background, m_hovered, m_pressed;
    QTextCharFormat m_textNormal, m_textPressed, m_textHovered;
    bool m_isHovered = false;
    bool m_isMouseDown = false;
};

} // namespace RovoRodozoz
