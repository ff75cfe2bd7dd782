#pragma once
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/Menu.h"

#include <QImage>
#include <QPointer>

namespace RovoRodozoz {

// A pop-up button: the chosen entry's title, and a small sort arrow 2 points in from the
// right edge (another image while its menu is being opened).
class PopUpButton : public Platform::AppKit::Button {
    Q_OBJECT
public:
    explicit PopUpButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isFlipped() const override { return true; }
    Platform::AppKit::Menu* menu() const { return m_menu; }
    void setMenu(Platform::AppKit::Menu* menu) { m_menu = menu; }
    int indexOfSelectedItem() const { return m_selected; }
    void selectItemAtIndex(int index);

    QImage normalImage() const { return m_normalImage; }
    void setNormalImage(const QImage& image) { m_normalImage = image; }
    QImage mouseDownImage() const { return m_mouseDownImage; }
    void setMouseDownImage(const QImage& image) { m_mouseDownImage = image; }
    QImage arrowImage() const { return m_image; }
    void setArrowImage(const QImage& image) { m_image = image; }
    bool isMouseDown() const { return m_isMouseDown; }
    bool isPopupButton() const { return m_isPopupButton; }
    void setIsPopupButton(bool on) { m_isPopupButton = on; }
    bool isDrawBackGroudColor() const { return m_drawBackground; }
    void setIsDrawBackGroudColor(bool on) { m_drawBackground = on; }
    // Where the arrow image is drawn in a rectangle of that size.
    QRectF arrowRect(const QSizeF& size) const;
    // The arrow image drawn now.
    QImage currentArrow() const;

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override { }

private:
    QPointer<Platform::AppKit::Menu> m_menu;
    int m_selected = -1;
    QImage m_normalImage, m_mouseDownImage, m_image;
    bool m_isMouseDown = false;
    bool m_isPopupButton = false;
    bool m_drawBackground = false;
};

} // namespace RovoRodozoz
