#pragma once
#include "RovoRodozoz/Lists/DropSelectorView.h"

namespace RovoRodozoz {

// The pop-up selector: the whole view is the button that opens the list below it, and
// its delegate may keep the shown title from following the pick.
class PopupView : public DropSelectorView {
    Q_OBJECT
public:
    using Looks = SelectorLooks;

    explicit PopupView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    // Margin 20 and all four borders, with these looks.
    PopupView(const Looks& looks, const QRectF& frame = QRectF(), QWidget* parent = nullptr);

protected:
    void showPick(const std::shared_ptr<BaseInfoEntity>& entry) override;
    double lineHeightOf(const QString& text, const TextAttributes& attributes) const override;
    OptionalTextAttributes currentTextAttributes() const override;

    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseUp(QMouseEvent* event) override;

private:
    void commonInit();
    bool keepsTitle(const std::shared_ptr<BaseInfoEntity>& entry);
};

} // namespace RovoRodozoz
