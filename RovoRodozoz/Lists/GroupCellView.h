#pragma once
#include "Platform/AppKit/LayoutConstraint.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TableCellView.h"

class ExpandButton;
class CheckBoxButton;

namespace RovoRodozoz {

// A group row of the outline lists: an icon, a rich-text title with a check box right
// after it, a size at the right and an expand button at the right end. The check box
// drives the row's tree record. The title is also the row's text field.
class GroupCellView : public Platform::AppKit::TableCellView {
    Q_OBJECT
public:
    explicit GroupCellView(const QRectF& frame = QRectF(0, 0, 400, 40), QWidget* parent = nullptr);

    ExpandButton* expandBtn() const { return m_expandBtn; }
    CheckBoxButton* checkboxBtn() const { return m_checkboxBtn; }
    Platform::AppKit::ScrollView* tvScrollView() const { return m_tvScrollView; }
    Platform::AppKit::TextField* tvTitle() const { return m_tvTitle; }
    // Right-aligned before the expand button; empty unless a page shows a size.
    Platform::AppKit::TextField* sizeField() const { return m_sizeField; }

    // Lays the title and check box out after the title changed, on the main queue.
    Q_INVOKABLE void layoutSubView(const QVariant& unused = QVariant());
    Q_INVOKABLE void onCheckClick(QObject* sender);

protected:
    void performLayout() override;

private:
    void awakeFromNib();
    void applyLayout();
    void placeSize();

    ExpandButton* m_expandBtn = nullptr;
    CheckBoxButton* m_checkboxBtn = nullptr;
    Platform::AppKit::ScrollView* m_tvScrollView = nullptr;
    Platform::AppKit::TextField* m_tvTitle = nullptr;
    Platform::AppKit::TextField* m_sizeField = nullptr;
    std::optional<QList<Platform::AppKit::LayoutConstraint>> m_customConstraints;
};

} // namespace RovoRodozoz
