#pragma once
#include "RovoRodozoz/Lists/HoverRowCellView.h"

namespace RovoRodozoz {

// The row of the application list: the name and, at the right, the size, with the hover
// highlight and the selected fill of a hover row.
class AppCellView : public HoverRowCellView {
    Q_OBJECT
public:
    explicit AppCellView(const QRectF& frame = QRectF(0, 0, 300, 44), QWidget* parent = nullptr);

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void performLayout() override;
};

} // namespace RovoRodozoz
