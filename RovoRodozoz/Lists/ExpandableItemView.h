#pragma once
#include "RovoRodozoz/Lists/ExpandableListProtocols.h"
#include "RovoRodozoz/Lists/FlippedView.h"

#include <QPointer>

namespace RovoRodozoz {

class ExpandableListHeaderView;

// One section of an expandable list: an optional 26-point header over a content view;
// folding leaves the header alone. Its index is its identifier ("%ld").
class ExpandableItemView : public FlippedView, public ExpandableHeaderDelegate {
    Q_OBJECT
public:
    static constexpr double HeaderHeight = 26;

    ExpandableItemView(QWidget* contentView, bool needHeader, ExpandableItemViewDelegate* delegate);
    // With a wished height, kept when above content plus header and the list is higher still.
    ExpandableItemView(QWidget* contentView, double height, bool needHeader, ExpandableItemViewDelegate* delegate);

    bool expanded() const { return m_expanded; }
    QWidget* contentView() const { return m_contentView; }
    ExpandableListHeaderView* headerView() const { return m_headerView; }

    void toggleChanged(qint64 status) override;
    void changeCheckStatus(qint64 state) override;
    void changeHeaderToggleStatus(qint64 status);
    void setHeaderCheckboxStatus(qint64 state);
    qint64 headerCheckboxStatus() const;
    void setTitle(const QString& title);

private:
    void commonInit(QWidget* contentView, bool needHeader);
    double listWidth() const;
    QRectF listBounds() const;

    ExpandableItemViewDelegate* m_delegate = nullptr;
    bool m_expanded = true;
    QWidget* m_contentView = nullptr;
    ExpandableListHeaderView* m_headerView = nullptr;
};

} // namespace RovoRodozoz
