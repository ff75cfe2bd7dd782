/*
 * Declares a table row whose icon and texts are filled from outside through its accessors; the row
 * itself styles and places them and offers its title as the accessibility text.
 */
#pragma once
#include "Platform/AppKit/TableCellView.h"
#include "RovoRodozoz/Lists/ButtonRowAccessibility.h"

#include <QVariant>

namespace RovoRodozoz {

// One change of the update panel's list: an icon, the change's title and its description.
class UpgradeItemView : public Platform::AppKit::TableCellView, public ButtonRowAccessibility {
    Q_OBJECT
public:
    // The table registers its row maker under this key and is asked for rows with it, so both uses
    // must agree.
    static const QString ReuseIdentifier;

    explicit UpgradeItemView(const QRectF& frame = QRectF(0, 0, 480, 70), QWidget* parent = nullptr);

    Platform::AppKit::ImageView* imgIcon() const { return m_imgIcon; }
    Platform::AppKit::TextField* lbTitle() const { return m_lbTitle; }
    Platform::AppKit::TextField* lbDescribe() const { return m_lbDescribe; }

protected:
    QString accessibilityText() const override;
    void performLayout() override;

private:
    void awakeFromNib();

    Platform::AppKit::ImageView* m_imgIcon = nullptr;
    Platform::AppKit::TextField* m_lbTitle = nullptr;
    Platform::AppKit::TextField* m_lbDescribe = nullptr;
};

} // namespace RovoRodozoz
