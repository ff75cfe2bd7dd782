#pragma once
#include "Platform/AppKit/TableCellView.h"
#include "Platform/NotificationCenter.h"

#include <QPointer>
#include <QVariant>

namespace RovoRodozoz {

// The row of the application list: the name and, at the right, the size; a hover
// highlight that only one row of the window shows at a time ("HoverItemChanged"), and a
// blue fill while the row shows the selected application.
class AppCellView : public Platform::AppKit::TableCellView {
    Q_OBJECT
public:
    explicit AppCellView(const QRectF& frame = QRectF(0, 0, 300, 44), QWidget* parent = nullptr);
    ~AppCellView() override;

    Platform::AppKit::TextField* lbDescrible() const { return m_lbDescrible; }
    bool highlight() const { return m_highlight; }
    void setHighlight(bool highlight);
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected);
    // A number: selected by its truth; anything else changes nothing.
    Q_INVOKABLE void selectChanged(const QVariant& selected);

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void performLayout() override;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;

private:
    void hoverChanged(const Platform::Notification& notification);

    QPointer<Platform::AppKit::TextField> m_lbDescrible;
    bool m_highlight = false;
    bool m_isSelected = false;
    Platform::NotificationCenter::Token m_hoverToken {};
};

} // namespace RovoRodozoz
