#pragma once
#include "Platform/AppKit/TableCellView.h"

class ExpandButton;
class CheckBoxButton;

namespace RovoRodozoz {

// An item row of the outline lists: a check box, an icon, the name, a size (empty unless a
// page shows one) and an expand button.
// The check box drives the row's tree record.
class ItemDetailCellView : public Platform::AppKit::TableCellView {
    Q_OBJECT
public:
    // Room between the size's end and the row's right edge; a group row above entries keeps it too.
    static constexpr double kSizeRightMargin = 36;
    explicit ItemDetailCellView(const QRectF& frame = QRectF(0, 0, 400, 32), QWidget* parent = nullptr);

    ExpandButton* expandBtn() const { return m_expandBtn; }
    CheckBoxButton* checkboxBtn() const { return m_checkboxBtn; }
    Platform::AppKit::TextField* sizeField() const { return m_sizeField; }
    // Shows the size text (empty: none) and gives the name the rest of the row.
    void setSizeText(const QString& text);

    Q_INVOKABLE void onCheckClick(QObject* sender);

protected:
    void performLayout() override;

private:
    void awakeFromNib();

    ExpandButton* m_expandBtn = nullptr;
    CheckBoxButton* m_checkboxBtn = nullptr;
    Platform::AppKit::TextField* m_sizeField = nullptr;
};

} // namespace RovoRodozoz
