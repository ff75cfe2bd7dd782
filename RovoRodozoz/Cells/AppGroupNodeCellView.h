#pragma once
#include "RovoRodozoz/Cells/ResultCellView.h"

namespace RovoRodozoz {

// The group row of an application's category.
class AppGroupNodeCellView : public ResultCellView {
    Q_OBJECT
public:
    explicit AppGroupNodeCellView(const QRectF& frame = QRectF(0, 0, 400, 36), QWidget* parent = nullptr);
};

} // namespace RovoRodozoz
