#include "Corvath/category/NSViewExtendTool.h"

#include "Platform/AppKit/View.h"

#include <QQueue>

namespace ExtendTool {

static QList<QWidget*> childViews(const QWidget* view)
{
    QList<QWidget*> views;
    for (QObject* child : view->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            views.append(w);
    return views;
}

static QString identifierOf(const QWidget* view)
{
    if (const auto* v = qobject_cast<const Platform::AppKit::View*>(view))
        return v->identifier();
    return view->objectName();
}

QList<QWidget*> subViewsWithIdentifier(const QWidget* self, const QString& identifier)
{
    QList<QWidget*> found;
    if (!self)
        return found;
    QQueue<QWidget*> queue;
    for (QWidget* w : childViews(self))
        queue.enqueue(w);
    while (!queue.isEmpty()) {
        QWidget* w = queue.dequeue();
        if (identifierOf(w) == identifier)
            found.append(w);
        for (QWidget* c : childViews(w))
            queue.enqueue(c);
    }
    return found;
}

void bringSubViewToFront(QWidget* self, QWidget* view)
{
    if (self && view && view->parentWidget() == self && !view->isWindow())
        view->raise();
}

void setBgColor(QWidget* self, const QColor& color)
{
    auto* view = qobject_cast<Platform::AppKit::View*>(self);
    if (!view)
        return;
    view->setWantsLayer(true);
    if (color.isValid())
        view->layer()->setBackgroundColor(color);
}

} // namespace ExtendTool
