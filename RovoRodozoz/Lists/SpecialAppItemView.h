#pragma once
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextField.h"

namespace RovoRodozoz {

// One application of the special-uninstall list: icon, name, size and an arrow that
// slides right while the pointer is over the row. A release tells the grid's listener
// of the row's application; check marks are left alone.
class SpecialAppItemView : public Platform::AppKit::View {
    Q_OBJECT
public:
    // The arrow's x at rest and while hovered.
    static constexpr double kArrowX = 286;
    static constexpr double kArrowHoverX = 296;

    explicit SpecialAppItemView(const QRectF& frame = QRectF(0, 0, 340, 70), QWidget* parent = nullptr);

    bool isFlipped() const override { return true; }
    Platform::AppKit::ImageView* ivAppIcon() const { return m_ivAppIcon; }
    Platform::AppKit::TextField* lbAppName() const { return m_lbAppName; }
    Platform::AppKit::TextField* lbAppSize() const { return m_lbAppSize; }
    Platform::AppKit::ImageView* ivArrowIcon() const { return m_ivArrowIcon; }
    bool isHover() const { return m_isHover; }
    // Slides the arrow over 0.3 s; nothing when the value is already set.
    void setIsHover(bool hover);

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;

private:
    void awakeFromNib();

    Platform::AppKit::ImageView* m_ivAppIcon = nullptr;
    Platform::AppKit::TextField* m_lbAppName = nullptr;
    Platform::AppKit::TextField* m_lbAppSize = nullptr;
    Platform::AppKit::ImageView* m_ivArrowIcon = nullptr;
    bool m_isHover = false;
};

} // namespace RovoRodozoz
