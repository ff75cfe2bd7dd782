/*
 * Helpers that search, restack, colour, enable, animate, capture and constrain a tree of widgets.
 * The searches go through childViews, which defines what counts as a subview, and visit the tree
 * level by level. Layer and colour calls act only on widgets that are Platform::AppKit::View, and
 * the enabling calls only on Control. The constraint helpers build constraints and install them
 * only when a target view is given.
 */
#include "Corvath/category/NSViewExtendTool.h"

#include "Platform/AppKit/AnimationContext.h"
#include "Platform/AppKit/ConstraintLayout.h"
#include "Platform/AppKit/Control.h"
#include "Platform/AppKit/View.h"
#include "Platform/AppKit/VisualFormat.h"

#include "Platform/Dispatch.h"

#include <QPointer>
#include <QQueue>

namespace ExtendTool {

// Direct children only, in the order Qt keeps them. Child objects that aren't widgets are skipped,
// and so are dialogs and other windows, which may have a parent but aren't drawn inside it.
static QList<QWidget*> childViews(const QWidget* view)
{
    QList<QWidget*> views;
    for (QObject* child : view->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            views.append(w);
    return views;
}

// A View carries its own identifier; for other widgets the Qt object name takes its place. The
// view must not be null.
static QString identifierOf(const QWidget* view)
{
    if (const auto* v = qobject_cast<const Platform::AppKit::View*>(view))
        return v->identifier();
    return view->objectName();
}

// A view without an identifier matches no text, not even an empty one.
static bool hasIdentifier(const QWidget* view, const QString& identifier)
{
    const QString own = identifierOf(view);
    return !own.isEmpty() && own == identifier;
}

// Returns every match below the view, nearer levels first; the view itself is never tested.
QList<QWidget*> subViewsWithIdentifier(const QWidget* self, const QString& identifier)
{
    QList<QWidget*> found;
    if (!self)
        return found;
    QQueue<QWidget*> queue;
    for (QWidget* w : childViews(self))
        queue.enqueue(w);
    // First in, first out gives breadth-first order: with children A and B, and A1 inside A, the
    // visits are A, B, A1.
    while (!queue.isEmpty()) {
        QWidget* w = queue.dequeue();
        if (hasIdentifier(w, identifier))
            found.append(w);
        for (QWidget* c : childViews(w))
            queue.enqueue(c);
    }
    return found;
}

// Does nothing unless the view is a direct, non-window child, so a deeper descendant is not raised
// within its own parent.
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
    // The layer is requested before it is used below. An invalid colour still turns the layer on
    // but leaves its colour as it was.
    view->setWantsLayer(true);
    if (color.isValid())
        view->layer()->setBackgroundColor(color);
}

// An invalid colour means that the widget is not a View or has no layer.
QColor getBgColor(const QWidget* self)
{
    const auto* view = qobject_cast<const Platform::AppKit::View*>(self);
    if (!view || !view->layer())
        return QColor();
    return view->layer()->backgroundColor();
}

// Only direct children count; a grandchild gives false.
bool hasSubView(const QWidget* self, const QWidget* view)
{
    return self && view && view->parentWidget() == self && !view->isWindow();
}

// A widget without a parent is left alone, so a top-level window is not raised over other windows.
void bringViewToFront(QWidget* self)
{
    if (self && self->parentWidget())
        self->raise();
}

// All descendants in breadth-first order, without the view itself; empty for null, which lets
// callers pass null unchecked.
QList<QWidget*> allSubviews(const QWidget* self)
{
    QList<QWidget*> all;
    if (!self)
        return all;
    QQueue<QWidget*> queue;
    for (QWidget* w : childViews(self))
        queue.enqueue(w);
    while (!queue.isEmpty()) {
        QWidget* w = queue.dequeue();
        all.append(w);
        for (QWidget* c : childViews(w))
            queue.enqueue(c);
    }
    return all;
}

// With duplicate identifiers the match nearest to the view wins, and within a level the one
// visited first.
QWidget* viewWithIdentifier(const QWidget* self, const QString& identifier)
{
    for (QWidget* w : allSubviews(self))
        if (hasIdentifier(w, identifier))
            return w;
    return nullptr;
}

// Reaches controls at any depth, also those nested in plain views, whose own enabled state is not
// set here.
void setSubViewsEnabled(QWidget* self, bool enabled)
{
    for (QWidget* w : allSubviews(self))
        if (qobject_cast<Platform::AppKit::Control*>(w))
            w->setEnabled(enabled);
}

void disableSubViews(QWidget* self) { setSubViewsEnabled(self, false); }
void enableSubViews(QWidget* self) { setSubViewsEnabled(self, true); }

// Ordering callback that ranks the context view above the others: 1 when it comes first, -1 when
// it comes second. Other pairs compare equal, so their relative order is left to the sort.
int compareViews(const QWidget* a, const QWidget* b, const QWidget* context)
{
    if (a == context)
        return 1;
    if (b == context)
        return -1;
    return 0;
}

int bringToFront(const QWidget* a, const QWidget* b, const QWidget* context) { return compareViews(a, b, context); }

// Returns the view itself at once and schedules its layer to be turned off when the current
// animation's duration has passed.
QWidget* viewAnimator(QWidget* self)
{
    if (!self)
        return nullptr;
    const Platform::AppKit::AnimationContext* context = Platform::AppKit::AnimationContext::currentContext();
    const double seconds = context ? context->duration() : 0.25;
    // The view may be destroyed before the delay ends; QPointer then becomes null and the callback
    // does nothing.
    QPointer<QWidget> view(self);
    // The delay is in whole milliseconds: the 0.25 seconds used without a context become 250.
    Platform::Dispatch::after(int(float(seconds) * 1000), [view] {
        if (view)
            turnOffLayer(view);
    });
    return self;
}

void turnOffLayer(QWidget* self)
{
    if (auto* view = qobject_cast<Platform::AppKit::View*>(self))
        view->setWantsLayer(false);
}

void setBackgroundBlurRadius(QWidget* self, double radius)
{
    Q_UNUSED(self)
    Q_UNUSED(radius)
}

void applyGaussianBlurWithRadius(QWidget* self, double radius)
{
    addCGSFilterWithName(self, QStringLiteral("CIZoomBlur"), { { QStringLiteral("inputRadius"), radius } }, true);
}

void addCGSFilterWithName(QWidget* self, const QString& name, const QVariantMap& options, bool backgroundOnly)
{
    Q_UNUSED(self)
    Q_UNUSED(name)
    Q_UNUSED(options)
    Q_UNUSED(backgroundOnly)
}

QImage imageWithSubviews(QWidget* self)
{
    if (!self || self->size().isEmpty())
        return QImage();
    // The image has one pixel per logical unit of the widget's size, whatever the screen's scale.
    QImage image(self->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren is passed without DrawWindowBackground, so areas that nothing paints stay
    // transparent.
    self->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Only the first attribute is compared; a constraint that has the attribute just on its second
// side is not returned.
QList<Platform::AppKit::LayoutConstraint> constaintsForAttribute(
    const QWidget* self, Platform::AppKit::LayoutConstraint::Attribute attribute)
{
    QList<Platform::AppKit::LayoutConstraint> found;
    for (const auto& c : Platform::AppKit::ConstraintLayout::constraints(self))
        if (c.firstAttribute == attribute)
            found.append(c);
    return found;
}

// When several constraints match, the first in ConstraintLayout's order is taken; nullopt means
// none did.
std::optional<Platform::AppKit::LayoutConstraint> constraintForAttribute(
    const QWidget* self, Platform::AppKit::LayoutConstraint::Attribute attribute)
{
    const auto all = constaintsForAttribute(self, attribute);
    if (all.isEmpty())
        return std::nullopt;
    return all.first();
}

// With a null toView the constraints are only built and returned, and installing them is up to the
// caller.
QList<Platform::AppKit::LayoutConstraint> addConstraintsWithVisualFormat(const QString& format, unsigned options,
    const QHash<QString, double>& metrics, const QHash<QString, QWidget*>& views, QWidget* toView)
{
    const auto made = Platform::AppKit::VisualFormat::constraints(format, options, metrics, views);
    if (toView)
        Platform::AppKit::ConstraintLayout::addConstraints(toView, made);
    return made;
}

// The returned constraint carries the arguments as given, whether or not toView was there to
// install it on.
Platform::AppKit::LayoutConstraint addConstraintWithItem(QWidget* item,
    Platform::AppKit::LayoutConstraint::Attribute attribute, Platform::AppKit::LayoutConstraint::Relation relation,
    QWidget* toItem, Platform::AppKit::LayoutConstraint::Attribute toAttribute, double multiplier, double constant,
    QWidget* toView, float priority)
{
    Platform::AppKit::LayoutConstraint c;
    c.firstItem = item;
    c.firstAttribute = attribute;
    c.relation = relation;
    c.secondItem = toItem;
    c.secondAttribute = toAttribute;
    c.multiplier = multiplier;
    c.constant = constant;
    c.priority = priority;
    if (toView)
        Platform::AppKit::ConstraintLayout::addConstraint(toView, c);
    return c;
}

} // namespace ExtendTool
