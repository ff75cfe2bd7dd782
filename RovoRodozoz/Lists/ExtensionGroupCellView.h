#pragma once
#include "RovoRodozoz/Lists/HoverRowCellView.h"

class ExpandButton;
class CheckBoxButton;

namespace RovoRodozoz {

// A group row of the extensions page: check box, icon, name and a description line, and
// an expand button at the right end; a hover row.
class ExtensionGroupCellView : public HoverRowCellView {
    Q_OBJECT
public:
    explicit ExtensionGroupCellView(const QRectF& frame = QRectF(0, 0, 400, 56), QWidget* parent = nullptr);
    // The row's width that shows name whole, in the name's own font, beside the icon and the arrow.
    double widthShowingWhole(const QString& name);

    ExpandButton* expandBtn() const { return m_expandBtn; }
    CheckBoxButton* checkboxBtn() const { return m_checkboxBtn; }

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void performLayout() override;

private:
    void awakeFromNib();

    ExpandButton* m_expandBtn = nullptr;
    CheckBoxButton* m_checkboxBtn = nullptr;
};

} // namespace RovoRodozoz
