/*
 * Stacks an optional header over a content widget and folds the content away. The header reports
 * to the section as its delegate: a toggle is handled here by resizing, while a checkbox change
 * goes on to the section's own delegate together with the section's index. Calls in the other
 * direction set the header's state and do nothing when the section was made without one.
 */
#include "RovoRodozoz/Lists/ExpandableItemView.h"

#include "Platform/AppKit/Button.h"
#include "RovoRodozoz/Lists/ExpandableListHeaderView.h"
#include "RovoRodozoz/Lists/ExpandableListView.h"
#include "RovoRodozoz/Lists/ListContainerView.h"
#include "RovoRodozoz/Palette/CommonColors.h"

namespace RovoRodozoz {

using namespace Platform::AppKit;

namespace {

QRectF frameOf(const QWidget* w)
{
    // A View keeps its frame in fractions; a plain widget has whole pixels, so setFrameOf rounds
    // for it.
    if (auto* v = qobject_cast<const View*>(w))
        return v->frame();
    return QRectF(w->geometry());
}

void setFrameOf(QWidget* w, const QRectF& f)
{
    if (auto* v = qobject_cast<View*>(w))
        v->setFrame(f);
    else
        w->setGeometry(f.toRect());
}

} // namespace

ExpandableItemView::ExpandableItemView(QWidget* contentView, bool needHeader, ExpandableItemViewDelegate* delegate)
    : m_delegate(delegate)
{
    const double h = needHeader ? HeaderHeight : 0;
    const double w = listWidth();
    const QRectF content = frameOf(contentView);
    const double cw = content.width();
    // Set before commonInit, which takes the header's width from this frame.
    setFrame(QRectF(0, 0, w, content.height() + h));
    commonInit(contentView, needHeader);
    setFrameOf(contentView, QRectF((w - cw) / 2, h, w, content.height()));
    if (m_headerView)
        m_headerView->setFrame(QRectF((w - cw) / 2, 0, w, HeaderHeight));
}

ExpandableItemView::ExpandableItemView(
    QWidget* contentView, double height, bool needHeader, ExpandableItemViewDelegate* delegate)
    : m_delegate(delegate)
{
    const double h = needHeader ? HeaderHeight : 0;
    const double w = listWidth();
    const QRectF content = frameOf(contentView);
    double total = content.height() + h;
    // Content 100 high with a header makes 126. A wished height of 200 is taken in a list 300
    // high, but in a list 120 high the section stays at 126.
    if (height > total && listBounds().height() > total)
        total = height;
    setFrame(QRectF(0, 0, w, total));
    commonInit(contentView, needHeader);
    setFrameOf(contentView,
        QRectF((w - content.width()) / 2, h + (total - h - content.height()) / 2 + 6, content.width(), total - h));
    if (m_headerView)
        m_headerView->setFrame(QRectF(0, 0, w, HeaderHeight));
}

QRectF ExpandableItemView::listBounds() const
{
    // A null delegate, or one of another class, fails the cast and gives an empty rectangle, so
    // width and height count as 0.
    if (auto* list = dynamic_cast<ExpandableListView*>(m_delegate))
        return list->bounds();
    return QRectF();
}

// Sections are made by the list; made for another delegate they start without width.
double ExpandableItemView::listWidth() const { return listBounds().width(); }

void ExpandableItemView::commonInit(QWidget* contentView, bool needHeader)
{
    m_expanded = true;
    setAutoresizingMask(WidthSizable);
    m_contentView = contentView;
    // The width flag is added to the flags the content came with, which stay in force.
    if (auto* v = qobject_cast<View*>(contentView))
        v->setAutoresizingMask(v->autoresizingMask() | WidthSizable);
    addSubview(contentView);
    if (!needHeader)
        return;
    m_headerView = new ExpandableListHeaderView(QRectF(0, 0, frame().width(), HeaderHeight));
    m_headerView->setDelegate(this);
    m_headerView->setAutoresizingMask(WidthSizable);
    addSubview(m_headerView);
    // Kept for a header that paints; ours paints nothing.
    const CommonColors& p = CommonColors::shared();
    m_headerView->setRadius(2);
    m_headerView->setTopBorderColor(p.headerBorderColor());
    m_headerView->setBottomBorderColor(p.headerBorderColor());
    m_headerView->setLeftBorderColor(p.headerBorderColor());
    m_headerView->setRightBorderColor(p.headerBorderColor());
    m_headerView->setHasBorderOptions(
        BackgroundView::Top | BackgroundView::Bottom | BackgroundView::Left | BackgroundView::Right);
    m_headerView->setBackgroundColor(p.headerBackgroundColor());
    m_headerView->setUseGradientBackground(true);
}

void ExpandableItemView::toggleChanged(qint64 status)
{
    m_expanded = status == 1;
    const QRectF f = frame();
    // With content 100 high, status 1 gives 126 and any other status 26. Folding hides the
    // content, and unfolding reads the height from the content's own frame again.
    const double height = HeaderHeight + (m_expanded ? frameOf(m_contentView).height() : 0);
    setFrame(QRectF(f.x(), f.y(), f.width(), height));
    m_contentView->setHidden(!m_expanded);
    // The neighbouring sections have to be placed anew after the height change; under another kind
    // of parent this step is skipped.
    if (auto* container = qobject_cast<ListContainerView*>(superview()))
        container->layout();
}

void ExpandableItemView::changeCheckStatus(qint64 state)
{
    // The index is read back from the identifier, which has to hold a decimal number; other text
    // converts to 0.
    if (m_delegate)
        m_delegate->changeItemsStatus(state, identifier().toLongLong());
}

void ExpandableItemView::changeHeaderToggleStatus(qint64 status)
{
    if (m_headerView)
        m_headerView->changeToggle(status);
}

void ExpandableItemView::setHeaderCheckboxStatus(qint64 state)
{
    if (m_headerView)
        m_headerView->setCheckStatus(state);
}

qint64 ExpandableItemView::headerCheckboxStatus() const
{
    // Without a header the section counts as unchecked.
    return m_headerView ? m_headerView->checkStatus() : Platform::AppKit::Button::OffState;
}

void ExpandableItemView::setTitle(const QString& title)
{
    if (m_headerView)
        m_headerView->setTitle(title);
}

} // namespace RovoRodozoz
