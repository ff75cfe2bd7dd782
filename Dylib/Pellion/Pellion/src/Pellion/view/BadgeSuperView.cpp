#include "Pellion/view/BadgeSuperView.h"

BadgeSuperView::BadgeSuperView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
    , m_badgeView(new BadgeView(QRectF(0, 0, 20, frame.height())))
{
}

BadgeSuperView::BadgeSuperView()
    : View()
    , m_badgeView(new BadgeView(QRectF(0, 0, 20, 20)))
{
}

BadgeSuperView::~BadgeSuperView()
{
    // A badge that never went on screen is not our child yet.
    if (m_badgeView && m_badgeView->parentWidget() != this)
        delete m_badgeView.data();
}

void BadgeSuperView::setFrame(const QRectF& frame)
{
    View::setFrame(frame);
    // A badge as high as its host has the same numbers either way up.
    m_badgeView->setFrame(QRectF(0, 0, 20, frame.height()));
    m_badgeView->reInitLayer();
}

void BadgeSuperView::attachBadge()
{
    m_badgeView->setFrame(QRectF(0, 0, 20, this->frame().height()));
    m_badgeView->reInitLayer();
    addSubview(m_badgeView);
    m_badgeView->updateDisplay();
}

void BadgeSuperView::viewWillMoveToSuperview(QWidget* newSuperview)
{
    if (newSuperview)
        attachBadge();
}

void BadgeSuperView::viewWillMoveToWindow(QWidget*)
{
    if (!m_badgeView->superview())
        attachBadge();
}

void BadgeSuperView::removeFromSuperview()
{
    m_badgeView->removeFromSuperview();
    View::removeFromSuperview();
}
