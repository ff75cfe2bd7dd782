#pragma once
#include "RovoRodozoz/Lists/DropListView.h"

namespace RovoRodozoz {

// A self-sizing title strip: a drop-down selector with no chevron, no popover and a
// large title that fits the width to itself.
class TitleView : public DropListView {
    Q_OBJECT
public:
    explicit TitleView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

private:
    void commonInit();
};

} // namespace RovoRodozoz
