#pragma once
#include "RovoRodozoz/Palette/BackgroundView.h"

#include "Platform/AppKit/TextField.h"

namespace RovoRodozoz {

// A tile with a title and a description that chooses its object on release: it ticks the
// object and its tag-1000 control, and in a grid of single selection it unticks the others,
// as a radio tile; then it tells the grid's listener. It paints nothing itself.
class CollectionItemViewEx : public BackgroundView {
    Q_OBJECT
public:
    explicit CollectionItemViewEx(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    Platform::AppKit::TextField* lbTitle() const { return m_lbTitle; }
    Platform::AppKit::TextField* lbDescribe() const { return m_lbDescribe; }
    bool isHover() const { return m_isHover; }
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected) { m_isSelected = selected; }

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;
    void performLayout() override;

private:
    void customInit();
    void awakeFromNib();

    Platform::AppKit::TextField* m_lbTitle = nullptr;
    Platform::AppKit::TextField* m_lbDescribe = nullptr;
    bool m_isHover = false;
    bool m_isSelected = false;
};

} // namespace RovoRodozoz
