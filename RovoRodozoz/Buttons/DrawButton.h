#pragma once
#include "Corvath/util/TextAttributes.h"
#include "Platform/AppKit/Button.h"
#include "RovoRodozoz/Buttons/MouseStatus.h"

#include <QImage>
#include <QPainterPath>

#include <optional>

namespace RovoRodozoz {

// The button the application draws itself: a rounded shape filled and outlined in one
// of four looks (normal, hovered, pressed, disabled), a title in per-look text attributes
// and an optional per-look image left of it. It follows the mouse itself and sends its
// action on a release inside its shape, only to its own target. The base of every
// button style; a style's own commonInit sets its whole look after this one's.
class DrawButton : public Platform::AppKit::Button {
    Q_OBJECT
public:
    enum class Look { Normal, Hovered, Pressed, Disabled };
    // Image positions of the system's button cell that the styles use.
    enum ImagePosition { NoImage = 0, ImageOnly = 1, ImageLeft = 2, ImageRight = 3 };

    explicit DrawButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    // The four fills, four title attributes and four outline colours, each group normal,
    // hovered, pressed, disabled; stored as given (invalid colours and none included).
    DrawButton(const QList<QColor>& fills, const QList<OptionalTextAttributes>& texts, const QList<QColor>& borders,
        const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    // Negative: half the height of the drawn rectangle.
    double radius() const { return m_radius; }
    void setRadius(double radius);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);

    QColor backgroundColor() const { return m_fills[0]; }
    void setBackgroundColor(const QColor& color) { setLookColor(m_fills[0], color); }
    QColor hoveredBackgroundColor() const { return m_fills[1]; }
    void setHoveredBackgroundColor(const QColor& color) { setLookColor(m_fills[1], color); }
    QColor pressedBackgroundColor() const { return m_fills[2]; }
    void setPressedBackgroundColor(const QColor& color) { setLookColor(m_fills[2], color); }
    QColor disableBackgroundColor() const { return m_fills[3]; }
    void setDisableBackgroundColor(const QColor& color) { m_fills[3] = color; }
    QColor normalBorderColor() const { return m_borders[0]; }
    void setNormalBorderColor(const QColor& color) { setLookColor(m_borders[0], color); }
    QColor hoveredBorderColor() const { return m_borders[1]; }
    void setHoveredBorderColor(const QColor& color) { setLookColor(m_borders[1], color); }
    QColor pressedBorderColor() const { return m_borders[2]; }
    void setPressedBorderColor(const QColor& color) { setLookColor(m_borders[2], color); }
    QColor disableBorderColor() const { return m_borders[3]; }
    void setDisableBorderColor(const QColor& color) { m_borders[3] = color; }
    OptionalTextAttributes normalTextAttributed() const { return m_texts[0]; }
    void setNormalTextAttributed(const OptionalTextAttributes& a) { setLookText(m_texts[0], a); }
    OptionalTextAttributes hoveredTextAttributed() const { return m_texts[1]; }
    void setHoveredTextAttributed(const OptionalTextAttributes& a) { setLookText(m_texts[1], a); }
    OptionalTextAttributes pressedTextAttributed() const { return m_texts[2]; }
    void setPressedTextAttributed(const OptionalTextAttributes& a) { setLookText(m_texts[2], a); }
    OptionalTextAttributes disableTextAttributed() const { return m_texts[3]; }
    void setDisableTextAttributed(const OptionalTextAttributes& a) { m_texts[3] = a; }
    QImage normalImage() const { return m_images[0]; }
    virtual void setNormalImage(const QImage& image) { m_images[0] = image; }
    QImage hoveredImage() const { return m_images[1]; }
    virtual void setHoveredImage(const QImage& image) { m_images[1] = image; }
    QImage pressedImage() const { return m_images[2]; }
    virtual void setPressedImage(const QImage& image) { m_images[2] = image; }
    QImage disableImage() const { return m_images[3]; }
    void setDisableImage(const QImage& image) { m_images[3] = image; }

    void setNormalBackgroundColor(const QColor& normal, const QColor& enter, const QColor& down, const QColor& disable);
    void setNormalTextAttributed(const OptionalTextAttributes& normal, const OptionalTextAttributes& enter,
        const OptionalTextAttributes& down, const OptionalTextAttributes& disable);
    void setNormalBorderColor(const QColor& normal, const QColor& enter, const QColor& down, const QColor& disable);

    // With an image: image left of the title, each look's image tinted with that look's
    // title colour. Null: title only.
    void setImage(const QImage& image);
    int imagePosition() const { return m_imagePosition; }
    void setImagePosition(int position);

    qint32 mouseStatus() const { return m_mouseStatus; }
    // The look drawn now: disabled, else by the mouse state.
    Look currentLook() const;
    // The title measured in the current look's attributes.
    QSizeF titleSize() const;
    virtual QSizeF imageSize() const { return QSizeF(16, 16); }
    // Whether the point (y-down, own numbers) lies inside the rounded shape.
    bool hitTest(const QPointF& point) const;

protected:
    void commonInit();
    void setMouseStatus(qint32 status) { m_mouseStatus = status; }
    static ParagraphStyle centredTruncating(double lineSpacing);

    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    // The drawing of the rectangle R: shape, fill and outline, then image and title.
    void drawButton(QPainter& painter, const QRectF& R);
    // The corner radius used for drawing a rectangle of that height.
    virtual double drawingRadius(double height) const { return m_radius < 0 ? height * 0.5 : m_radius; }
    // Fills the clipped shape in the look; answers the colour an absent outline strokes in.
    virtual QColor fillShape(QPainter& painter, const QPainterPath& shape, Look look);
    // How far the title's baseline sits above (L + H) / 2, title only and beside an image.
    virtual double titleLift(bool besideImage) const { return besideImage ? 3 : 4; }
    void strokeInsideWithinRect(QPainter& painter, const QRectF& rect, const QImage& image) const;
    QColor fillOf(Look look) const { return m_fills[int(look)]; }
    QImage imageOf(Look look) const { return m_images[int(look)]; }
    OptionalTextAttributes textOf(Look look) const { return m_texts[int(look)]; }

    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;
    void mouseMoved(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Whether entering and leaving change the cursor.
    virtual bool changesCursor() const { return true; }

private:
    void setLookColor(QColor& slot, const QColor& color);
    void setLookText(OptionalTextAttributes& slot, const OptionalTextAttributes& attributes);

    double m_radius = 3.0;
    QImage m_images[4];
    QColor m_fills[4];
    double m_borderWidth = 0;
    QColor m_borders[4];
    OptionalTextAttributes m_texts[4];
    int m_imagePosition = NoImage;
    qint32 m_mouseStatus = MouseStatus::Out;
    // The last title measured, with the font it was measured in: a page lays its
    // buttons out several times over between two changes of their titles.
    struct Measured {
        QString text;
        QFont font;
        bool attributed = false;
        QSizeF size;
    };
    mutable std::optional<Measured> m_measured;
};

} // namespace RovoRodozoz
