#pragma once
#include "Corvath/util/TextAttributes.h"
#include "Platform/AppKit/Button.h"

#include <QImage>

namespace RovoRodozoz {

// A push button whose whole face is an image per look (normal, hovered, pressed,
// disabled), stretched over the button, with its title above in that look's attributes.
// It follows the pointer itself and sends its action on a release inside.
class ImageButton : public Platform::AppKit::Button {
    Q_OBJECT
public:
    explicit ImageButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isFlipped() const override { return true; }
    QImage normalImage() const { return m_images[0]; }
    void setNormalImage(const QImage& image) { setLookImage(0, image); }
    QImage hoveredImage() const { return m_images[1]; }
    void setHoveredImage(const QImage& image) { setLookImage(1, image); }
    QImage pressedImage() const { return m_images[2]; }
    void setPressedImage(const QImage& image) { setLookImage(2, image); }
    QImage disableImage() const { return m_images[3]; }
    void setDisableImage(const QImage& image) { m_images[3] = image; }
    TextAttributes normalTextAttributed() const { return m_texts[0]; }
    void setNormalTextAttributed(const TextAttributes& a) { setLookText(0, a); }
    TextAttributes hoveredTextAttributed() const { return m_texts[1]; }
    void setHoveredTextAttributed(const TextAttributes& a) { setLookText(1, a); }
    TextAttributes pressedTextAttributed() const { return m_texts[2]; }
    void setPressedTextAttributed(const TextAttributes& a) { setLookText(2, a); }
    TextAttributes disableTextAttributed() const { return m_texts[3]; }
    void setDisableTextAttributed(const TextAttributes& a) { m_texts[3] = a; }
    void setNormalImage(const QImage& normal, const QImage& enter, const QImage& down, const QImage& disable);
    void setNormalTextAttributed(const TextAttributes& normal, const TextAttributes& enter, const TextAttributes& down,
        const TextAttributes& disable);

    // The title in the normal attributes (null: empty).
    void setTitle(const QString& title);
    bool isHovered() const { return m_hovered; }
    bool isMouseDown() const { return m_mouseDown; }
    // The image on the face now, and the attributes the title is drawn in.
    QImage currentImage() const;
    TextAttributes titleAttributes() const { return m_titleAttributes; }

protected:
    void commonInit();
    // How far the title sits above the vertical centre.
    virtual double titleLift() const { return 0; }
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setLookImage(int look, const QImage& image);
    void setLookText(int look, const TextAttributes& attributes);
    void restyle(const TextAttributes& attributes);

    QImage m_images[4];
    TextAttributes m_texts[4];
    TextAttributes m_titleAttributes;
    bool m_hovered = false;
    bool m_mouseDown = false;
};

} // namespace RovoRodozoz
