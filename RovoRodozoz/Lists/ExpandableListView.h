#pragma once
#include "Platform/AppKit/View.h"
#include "RovoRodozoz/Lists/ExpandableListProtocols.h"

class OverlayScrollView;

namespace RovoRodozoz {

class ExpandableItemView;
class ListContainerView;

// A vertical list of sections in a scroll view; each section a header over content that
// the data source supplies. A header's expand button folds its section, its check box is
// reported to the delegate.
class ExpandableListView : public Platform::AppKit::View, public ExpandableItemViewDelegate {
    Q_OBJECT
public:
    explicit ExpandableListView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    ListContainerView* containerView() const { return m_containerView; }
    OverlayScrollView* scrollView() const { return m_scrollView; }
    // Neither is held.
    ExpandableListDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(ExpandableListDataSource* dataSource) { m_dataSource = dataSource; }
    ExpandableListDelegate* delegate() const { return m_delegate; }
    void setDelegate(ExpandableListDelegate* delegate) { m_delegate = delegate; }

    void reloadData();
    // The sections, top to bottom.
    QList<ExpandableItemView*> sections() const;
    void changeHeaderCheckboxStatus(qint64 state, qint64 index);
    void expandAtIndex(qint64 index);
    void collapseAtIndex(qint64 index);
    void expandAll();
    void collapseAll();
    void changeItemsStatus(qint64 state, qint64 index) override;

private:
    ExpandableItemView* sectionAt(qint64 index) const;

    ListContainerView* m_containerView = nullptr;
    OverlayScrollView* m_scrollView = nullptr;
    ExpandableListDataSource* m_dataSource = nullptr;
    ExpandableListDelegate* m_delegate = nullptr;
};

} // namespace RovoRodozoz
