/*
 * Fills a scrolling column with sections built from a data source and passes section state both
 * ways. reloadData throws the old sections away and asks the source again for each index, and the
 * index, stored as the section's identifier, is how later calls find it. Folding and check box
 * changes go down to the section, while a section's check box report comes back through
 * changeItemsStatus to the delegate. The data source has to be set before reloadData, because
 * without one the list ends up empty.
 */
#include "RovoRodozoz/Lists/ExpandableListView.h"

#include "Pellion/scrollview/OverlayScrollView.h"
#include "RovoRodozoz/Lists/ExpandableItemView.h"
#include "RovoRodozoz/Lists/ExpandableListHeaderView.h"
#include "RovoRodozoz/Lists/ListContainerView.h"

namespace RovoRodozoz {

ExpandableListView::ExpandableListView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    m_containerView = new ListContainerView(bounds());
    // Only the width follows the scroll view, so the height is free to differ from the visible
    // area and scroll.
    m_containerView->setAutoresizingMask(WidthSizable);
    m_scrollView = new OverlayScrollView(bounds());
    m_scrollView->setDocumentView(m_containerView);
    m_scrollView->setHasVerticalScroller(true);
    m_scrollView->setHasHorizontalScroller(false);
    m_scrollView->setDrawsBackground(false);
    m_scrollView->setAutoresizingMask(WidthSizable | HeightSizable);
    addSubview(m_scrollView);
}

QList<ExpandableItemView*> ExpandableListView::sections() const
{
    QList<ExpandableItemView*> out;
    // Children that are not sections are skipped, and the result is a separate list, so callers
    // may remove sections while walking it.
    for (QWidget* w : m_containerView->subviews())
        if (auto* s = qobject_cast<ExpandableItemView*>(w))
            out.append(s);
    return out;
}

// Compares identifiers as decimal text, so index 3 matches "3". An index without a section gives
// nullptr, which the callers test for, making their calls do nothing.
ExpandableItemView* ExpandableListView::sectionAt(qint64 index) const
{
    const QString id = QString::number(index);
    for (ExpandableItemView* s : sections())
        if (s->identifier() == id)
            return s;
    return nullptr;
}

void ExpandableListView::reloadData()
{
    const QList<ExpandableItemView*> old = sections();
    // Taking the section out of the container at once keeps it from mixing with the new ones. The
    // object itself lives until control returns to the event loop, so a reload started from a
    // section's own handler does not destroy it in mid-call.
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
        (*it)->removeFromSuperview();
        (*it)->deleteLater();
    }
    const qint64 n = m_dataSource ? m_dataSource->numberOfViewsInExpandableList(this) : 0;
    for (qint64 i = 0; i < n; ++i) {
        QWidget* content = m_dataSource->viewAtIndex(this, i);
        // Starts with all three bits and narrows them by the answers. For example, "no check box"
        // gives 5, and "not expandable" on top of that clears bit 1 and leaves 4, the title alone.
        // An unanswered question changes nothing.
        qint64 control = 7;
        if (const auto all = m_dataSource->viewNeedAllCheckboxAtIndex(this, i))
            control = *all ? 7 : 5;
        if (const auto expandable = m_dataSource->viewNeedExpandable(this, i); expandable && !*expandable)
            control &= ~qint64(ExpandableListHeaderView::Expand);
        if (const auto label = m_dataSource->viewNeedLabel(this, i); label && !*label)
            control &= ExpandableListHeaderView::Expand | ExpandableListHeaderView::Checkbox;
        const bool needHeader = m_dataSource->viewNeedHeaderAtIndex(this, i).value_or(true);
        const auto height = m_dataSource->heightAtIndex(this, i);
        auto* section = height && *height > 0 ? new ExpandableItemView(content, *height, needHeader, this)
                                              : new ExpandableItemView(content, needHeader, this);
        // A section made without a header may have no header view to set up.
        if (section->headerView())
            section->headerView()->setHeaderControl(control);
        section->setIdentifier(QString::number(i));
        section->setTitle(m_dataSource->titleAtIndex(this, i));
        m_containerView->addSubview(section);
        section->changeHeaderToggleStatus(m_dataSource->expandAtIndex(this, i).value_or(false) ? 1 : 0);
    }
    m_containerView->layout();
}

void ExpandableListView::changeHeaderCheckboxStatus(qint64 state, qint64 index)
{
    ExpandableItemView* s = sectionAt(index);
    // A state the header already shows is not set again.
    if (s && s->headerCheckboxStatus() != state)
        s->setHeaderCheckboxStatus(state);
}

void ExpandableListView::expandAtIndex(qint64 index)
{
    if (ExpandableItemView* s = sectionAt(index))
        s->changeHeaderToggleStatus(1);
}

void ExpandableListView::collapseAtIndex(qint64 index)
{
    if (ExpandableItemView* s = sectionAt(index))
        s->changeHeaderToggleStatus(0);
}

void ExpandableListView::expandAll()
{
    for (ExpandableItemView* s : sections())
        s->changeHeaderToggleStatus(1);
}

void ExpandableListView::collapseAll()
{
    for (ExpandableItemView* s : sections())
        s->changeHeaderToggleStatus(0);
}

void ExpandableListView::changeItemsStatus(qint64 state, qint64 index)
{
    if (m_delegate)
        m_delegate->withItemsStatus(this, state, index);
}

} // namespace RovoRodozoz
