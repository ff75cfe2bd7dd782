#pragma once
#include "RovoRodozoz/Cells/ResultCellView.h"

namespace RovoRodozoz {

// The group row of an item category.
class ItemGroupNodeCellView : public ResultCellView {
    Q_OBJECT
public:
    explicit ItemGroupNodeCellView(const QRectF& frame = QRectF(0, 0, 400, 36), QWidget* parent = nullptr);
};

} // namespace RovoRodozoz
