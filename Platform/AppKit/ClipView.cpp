/*
 * Holds one document widget and scrolls by moving it: the scrolled point is the document's
 * position with its sign turned, not a value stored apart. scrollToPoint() and setDocumentView()
 * emit boundsChanged after the change, so listeners read the new values.
 */
#include "Platform/AppKit/ClipView.h"

#include <algorithm>

namespace Platform::AppKit {

ClipView::ClipView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
}

void ClipView::setDocumentView(QWidget* document)
{
    if (document == m_document)
        return;
    // A document that has since been given another parent is left there; only one still held here
    // is detached.
    if (m_document && m_document->parentWidget() == this) {
        if (auto* v = qobject_cast<View*>(m_document))
            v->removeFromSuperview();
        else
            m_document->setParent(nullptr);
    }
    m_document = document;
    if (document)
        addSubview(document);
    emit boundsChanged();
}

QSizeF ClipView::documentSize() const
{
    if (!m_document)
        return {};
    if (auto* v = qobject_cast<View*>(m_document))
        return v->frame().size();
    return m_document->size();
}

QPointF ClipView::boundsOrigin() const
{
    if (!m_document)
        return {};
    if (auto* v = qobject_cast<View*>(m_document))
        return -v->frame().topLeft();
    return -QPointF(m_document->pos());
}

bool ClipView::scrollToPoint(const QPointF& point)
{
    if (!m_document)
        return false;
    const QSizeF doc = documentSize();
    // A document 500 tall in a clip 200 tall scrolls to 300 at most, so 450 becomes 300; one
    // shorter than the clip stays at 0.
    const double x = std::clamp(point.x(), 0.0, std::max(0.0, doc.width() - frame().width()));
    const double y = std::clamp(point.y(), 0.0, std::max(0.0, doc.height() - frame().height()));
    if (QPointF(x, y) == boundsOrigin())
        return false;
    if (auto* v = qobject_cast<View*>(m_document))
        v->setFrame(QRectF(QPointF(-x, -y), doc));
    else
        m_document->move(-int(x), -int(y));
    emit boundsChanged();
    return true;
}

QRectF ClipView::documentVisibleRect() const
{
    const QRectF shown(boundsOrigin(), frame().size());
    return shown.intersected(QRectF(QPointF(0, 0), documentSize()));
}

} // namespace Platform::AppKit
