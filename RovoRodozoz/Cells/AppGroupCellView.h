#pragma once
#include "RovoRodozoz/Cells/ResultCellView.h"

namespace RovoRodozoz {

// The group row of an application, its title white while highlighted.
class AppGroupCellView : public ResultCellView {
    Q_OBJECT
public:
    explicit AppGroupCellView(const QRectF& frame = QRectF(0, 0, 400, 36), QWidget* parent = nullptr);
};

} // namespace RovoRodozoz
