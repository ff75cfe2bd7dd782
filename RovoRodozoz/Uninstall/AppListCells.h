#pragma once
#include "Platform/AppKit/TableCellView.h"

namespace RovoRodozoz {

// The title row of a letter group.
class AppGroupCellViewCell : public Platform::AppKit::TableCellView {
    Q_OBJECT
public:
    explicit AppGroupCellViewCell(QWidget* parent = nullptr);

protected:
    void performLayout() override;
};

} // namespace RovoRodozoz
