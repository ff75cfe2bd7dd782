#pragma once
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Cells/ResultCellView.h"
#include "RovoRodozoz/Cells/RowLayout.h"

namespace RovoRodozoz {

// The item row of the junk results: the title, a panel shown while the mouse is over
// the row (the item's path or address and an icon that reveals or opens it), and a tip
// at the right end. Only the row under the mouse shows its panel.
class ItemCellView : public ResultCellView {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("ItemCellViewCell");

    explicit ItemCellView(const QRectF& frame = QRectF(0, 0, 600, 36), QWidget* parent = nullptr);

    Platform::AppKit::View* hiddenPanel() const { return m_hiddenPanel; }
    Platform::AppKit::TextField* lbDescrible() const { return m_lbDescrible; }
    // What the open button reveals or opens (a host path or an address); the
    // description shows it as the Mac's path.
    void setLocation(const QString& location) { m_location = location; }
    ClickImageView* ivOpen() const { return m_ivOpen; }
    Platform::AppKit::TextField* lbTip() const { return m_lbTip; }
    const RowLayout& customConstraints() const { return m_layout; }

    // A mixed box becomes on even without a record to follow it.
    void onCheckClick(QObject* sender) override;
    // Reveals or opens the description, else opens a title that reads as an address.
    Q_INVOKABLE void onOpenClick(QObject* sender);
    // Hides the panel unless the pointer (own numbers) is still inside.
    void pointerLeft(const QPointF& pointer);

protected:
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;
    void mouseMoved(QMouseEvent* event) override;

private:
    void applyLayout(bool expandable, bool hasIcon) override;

    QPointer<Platform::AppKit::View> m_hiddenPanel;
    QPointer<Platform::AppKit::TextField> m_lbDescrible;
    QString m_location;
    QPointer<ClickImageView> m_ivOpen;
    QPointer<Platform::AppKit::TextField> m_lbTip;
    RowLayout m_layout;
};

} // namespace RovoRodozoz
