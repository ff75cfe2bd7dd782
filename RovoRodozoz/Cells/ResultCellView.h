#pragma once
#include "Pellion/button/ExpandButton.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Platform/AppKit/TableCellView.h"

#include <QPointer>

#include <optional>
#include <utility>

namespace RovoRodozoz {

// What the rows of the result outlines share: a tri-state check box at the left, the
// icon and title, and the disclosure button at the right end, its icons the list's
// collapsing and expanding images. The check box drives the row's tree record.
class ResultCellView : public Platform::AppKit::TableCellView {
    Q_OBJECT
public:
    explicit ResultCellView(const QRectF& frame = QRectF(0, 0, 400, 36), QWidget* parent = nullptr);

    ExpandButton* expandBtn() const { return m_expandBtn; }
    CheckBoxButton* checkboxBtn() const { return m_checkboxBtn; }

    // The check box's action: a box the click leaves mixed becomes on, and the row's
    // record and all its children follow it, up and down the tree.
    Q_INVOKABLE virtual void onCheckClick(QObject* sender);
    // Queues the row's layout on the main queue; it measures the texts when it runs, and
    // again whenever the row's size changes after that.
    void layoutSubView(bool expandable, bool hasIcon);

protected:
    void performLayout() override;
    // The row's own layout, run by layoutSubView.
    virtual void applyLayout(bool /*expandable*/, bool /*hasIcon*/) { }
    // Where the texts start: after the icon when there is one, else after the
    // check box (the icon then hidden).
    double leadingEdge(bool hasIcon);
    // The disclosure icons, tinted when a colour is given.
    void setDisclosureIcons(const QColor& tint = QColor());

    QPointer<ExpandButton> m_expandBtn;
    QPointer<CheckBoxButton> m_checkboxBtn;

private:
    // What the last row layout was asked for (expandable, has an icon).
    std::optional<std::pair<bool, bool>> m_laidOut;
};

} // namespace RovoRodozoz
