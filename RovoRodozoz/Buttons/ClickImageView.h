#pragma once
#include "Platform/AppKit/Control.h"

#include <QImage>
#include <QVariant>

namespace RovoRodozoz {

// An image view that acts as a button: one of four images by mouse state, a selected
// state that shows the pressed image, and single choice among the views of the same
// identifier under the same superview (a click deselects the others).
class ClickImageView : public Platform::AppKit::Control {
    Q_OBJECT
public:
    explicit ClickImageView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isFlipped() const override { return true; }
    // The image shown now.
    QImage image() const { return m_image; }
    void setImage(const QImage& image);

    double radius() const { return m_radius; }
    void setRadius(double radius) { m_radius = radius; }
    bool keepState() const { return m_keepState; }
    void setKeepState(bool keep) { m_keepState = keep; }
    bool isSelected() const { return m_selected; }
    void setIsSelected(bool selected);
    bool enable() const { return m_enable; }
    void setEnable(bool enable);
    qint32 mouseStatus() const { return m_mouseStatus; }
    void setMouseStatus(qint32 status);

    void setNormalImage(const QImage& normal, const QImage& enter, const QImage& down, const QImage& disable);
    QImage normalImage() const { return m_normal; }
    void setNormalImage(const QImage& image) { m_normal = image; }
    QImage hoveredImage() const { return m_hovered; }
    void setHoveredImage(const QImage& image) { m_hovered = image; }
    QImage pressedImage() const { return m_pressed; }
    void setPressedImage(const QImage& image) { m_pressed = image; }
    QImage disableImage() const { return m_disable; }
    void setDisableImage(const QImage& image) { m_disable = image; }

    Q_INVOKABLE bool mouseDownCanMoveWindow() const { return true; }

    // Selects (a true value: and sends the action, also when already selected) or
    // deselects; an invalid value does nothing. Siblings are sent this by name.
    Q_INVOKABLE void changeSelected(const QVariant& selected);

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;

private:
    QImage m_image;
    double m_radius = 0;
    bool m_keepState = false;
    bool m_selected = false;
    bool m_enable = false;
    qint32 m_mouseStatus = 0;
    QImage m_normal, m_hovered, m_pressed, m_disable;
};

// Sends "changeSelected" with false to every view of the identifier below the sender's
// superview that answers it, other than the sender.
void deselectSiblings(QWidget* sender, const QString& identifier);
// The image scaled down to fit the bounds, centred, its proportions kept.
void drawImageProportionally(QPainter& painter, const QImage& image, const QRectF& bounds);

} // namespace RovoRodozoz
