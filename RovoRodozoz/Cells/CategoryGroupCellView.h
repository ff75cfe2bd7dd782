#pragma once
#include "RovoRodozoz/Cells/ResultCellView.h"
#include "RovoRodozoz/Palette/BackgroundView.h"

#include <QImage>

namespace RovoRodozoz {

// The category group row: a title, white disclosure icons and a one-line divider; it
// tells the other rows when the mouse enters it. It has no check box.
class CategoryGroupCellView : public ResultCellView {
    Q_OBJECT
public:
    explicit CategoryGroupCellView(const QRectF& frame = QRectF(0, 0, 400, 36), QWidget* parent = nullptr);

    BackgroundView* splitLine() const { return m_splitLine; }
    QImage cacheIcon() const { return m_cacheIcon; }
    void setCacheIcon(const QImage& icon) { m_cacheIcon = icon; }

protected:
    void performLayout() override;
    void mouseEntered(QEvent* event) override;

private:
    QPointer<BackgroundView> m_splitLine;
    QImage m_cacheIcon;
};

} // namespace RovoRodozoz
