#pragma once
#include "Platform/AppKit/TableCellView.h"
#include "Platform/NotificationCenter.h"

#include <QPointer>
#include <QVariant>

namespace RovoRodozoz {

// What the hover-highlighted rows share: a title and a description line, a hover highlight
// that only one row of the window shows at a time ("HoverItemChanged"), and a blue fill
// while the row is selected, both drawn in the band above the row's lower 2 points.
class HoverRowCellView : public Platform::AppKit::TableCellView {
    Q_OBJECT
public:
    ~HoverRowCellView() override;

    Platform::AppKit::TextField* lbDescrible() const { return m_lbDescrible; }
    bool highlight() const { return m_highlight; }
    void setHighlight(bool highlight);
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected);
    // A number: selected by its truth; anything else changes nothing.
    Q_INVOKABLE void selectChanged(const QVariant& selected);

protected:
    explicit HoverRowCellView(const QRectF& frame, QWidget* parent);

    // The hover, then the selection, filled over the band.
    void fillBand(QPainter& painter, const QRectF& band) const;
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;

    QPointer<Platform::AppKit::TextField> m_lbDescrible;

private:
    void hoverChanged(const Platform::Notification& notification);

    bool m_highlight = false;
    bool m_isSelected = false;
    Platform::NotificationCenter::Token m_hoverToken {};
};

} // namespace RovoRodozoz
