#pragma once
#include "Platform/AppKit/TableCellView.h"

class ExpandButton;

namespace RovoRodozoz {

// The title row of a letter group, with the group's expand button at the right end.
class AppGroupCellViewCell : public Platform::AppKit::TableCellView {
    Q_OBJECT
public:
    explicit AppGroupCellViewCell(QWidget* parent = nullptr);
    ExpandButton* expandBtn() const { return m_expandBtn; }

protected:
    void performLayout() override;

private:
    ExpandButton* m_expandBtn = nullptr;
};

} // namespace RovoRodozoz
