#pragma once
#include "Platform/AppKit/TableCellView.h"
#include "RovoRodozoz/Lists/ButtonRowAccessibility.h"

#include <QVariant>

#include <memory>

class BaseInfoEntity;

namespace RovoRodozoz {

class BackgroundView;

// A plain row of the drop-down list: the entry's icon and name over a divider, and a bar
// at the left edge while the row is chosen. The row refers to its entry without owning it.
class DropdownListItemViewCell : public Platform::AppKit::TableCellView, public ButtonRowAccessibility {
    Q_OBJECT
public:
    static const QString ReuseIdentifier;

    explicit DropdownListItemViewCell(const QRectF& frame = QRectF(0, 0, 160, 42), QWidget* parent = nullptr);

    Platform::AppKit::ImageView* itemIcon() const { return m_itemIcon; }
    Platform::AppKit::TextField* itemValue() const { return m_itemValue; }
    BackgroundView* splitLine() const { return m_splitLine; }
    std::shared_ptr<BaseInfoEntity> entry() const { return m_entry.lock(); }
    void setEntry(const std::shared_ptr<BaseInfoEntity>& entry) { m_entry = entry; }
    // Whether the list shows the row as chosen.
    bool isSelected() const;
    void prepareForReuse();

protected:
    QString accessibilityText() const override;
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void performLayout() override;

private:
    void awakeFromNib();

    Platform::AppKit::ImageView* m_itemIcon = nullptr;
    Platform::AppKit::TextField* m_itemValue = nullptr;
    BackgroundView* m_splitLine = nullptr;
    std::weak_ptr<BaseInfoEntity> m_entry;
};

} // namespace RovoRodozoz
