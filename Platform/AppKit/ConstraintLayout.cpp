/*
 * Keeps a view's layout constraints in a child object and places the view's direct subviews by
 * them. Adding or removing constraints and resizing the view all lead to layout(), which sorts
 * them by priority, sizes the view itself, works out subview frames in boxes over three passes and
 * then writes them to the widgets. It solves no system of equations: each constraint in turn moves
 * or stretches one box, so the order of application decides conflicts.
 */
#include "Platform/AppKit/ConstraintLayout.h"

#include "Platform/AppKit/View.h"

#include <QEvent>

#include <algorithm>
#include <map>

namespace Platform::AppKit {

namespace {

using Attr = LayoutConstraint::Attribute;
using Rel = LayoutConstraint::Relation;

// The constraints of one view, kept on it as a child that also watches its resizes.
class Holder : public QObject {
public:
    explicit Holder(QWidget* view)
        : QObject(view)
    {
        setObjectName(QStringLiteral("rrz-constraints"));
        view->installEventFilter(this);
    }
    QList<LayoutConstraint> list;

protected:
    // Event filters run first, so the subviews are placed before the view handles its own resize;
    // returning false passes the event on.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == parent())
            ConstraintLayout::layout(static_cast<QWidget*>(watched));
        return false;
    }
};

// The holder is found by its object name alone and the cast is unchecked, so no other child of the
// view may use that name.
Holder* holderOf(const QWidget* view, bool make)
{
    for (QObject* child : view->children())
        if (child->objectName() == QStringLiteral("rrz-constraints"))
            return static_cast<Holder*>(child);
    return make ? new Holder(const_cast<QWidget*>(view)) : nullptr;
}

// One item's frame in the holder's numbers, and which edges this pass has fixed.
struct Box {
    QRectF r;
    bool fixedStartX = false, fixedEndX = false, fixedW = false;
    bool fixedStartY = false, fixedEndY = false, fixedH = false;
};

QRectF frameIn(const QWidget* holder, const QWidget* item)
{
    if (item == holder)
        return QRectF(QPointF(0, 0), QSizeF(holder->size()));
    if (auto* v = qobject_cast<const View*>(item); v && item->parentWidget() == holder)
        return v->frame();
    return QRectF(item->mapTo(const_cast<QWidget*>(holder), QPoint(0, 0)), QSizeF(item->size()));
}

double valueOf(const QRectF& r, Attr a)
{
    switch (a) {
    case Attr::Left:
    case Attr::Leading:
        return r.left();
    case Attr::Right:
    case Attr::Trailing:
        return r.right();
    case Attr::Top:
        return r.top();
    case Attr::Bottom:
        return r.bottom();
    case Attr::Width:
        return r.width();
    case Attr::Height:
        return r.height();
    case Attr::CenterX:
        return r.center().x();
    case Attr::CenterY:
        return r.center().y();
    default:
        return 0;
    }
}

// Moves one axis of the box so that the attribute takes the value.
void setValue(Box& b, Attr a, double v)
{
    const bool horizontal = a == Attr::Left || a == Attr::Leading || a == Attr::Right || a == Attr::Trailing
        || a == Attr::Width || a == Attr::CenterX;
    double start = horizontal ? b.r.left() : b.r.top();
    double length = horizontal ? b.r.width() : b.r.height();
    bool& fixedStart = horizontal ? b.fixedStartX : b.fixedStartY;
    bool& fixedEnd = horizontal ? b.fixedEndX : b.fixedEndY;
    bool& fixedLength = horizontal ? b.fixedW : b.fixedH;
    switch (a) {
    case Attr::Left:
    case Attr::Leading:
    case Attr::Top:
        // With the far edge fixed the box stretches: 0 to 100 with its left set to 20 becomes 20
        // to 100. Otherwise it moves whole, to 20 to 120.
        if (fixedEnd && !fixedLength)
            length = std::max(0.0, start + length - v);
        start = v;
        fixedStart = true;
        break;
    case Attr::Right:
    case Attr::Trailing:
    case Attr::Bottom:
        if (fixedStart && !fixedLength)
            length = std::max(0.0, v - start);
        else
            start = v - length;
        fixedEnd = true;
        break;
    case Attr::Width:
    case Attr::Height:
        // A box held only by its far edge is resized from there: 0 to 100 set to width 40 becomes
        // 60 to 100.
        if (fixedEnd && !fixedStart)
            start = start + length - std::max(0.0, v);
        length = std::max(0.0, v);
        fixedLength = true;
        break;
    case Attr::CenterX:
    case Attr::CenterY:
        start = v - length / 2;
        fixedStart = true;
        break;
    default:
        return;
    }
    if (horizontal)
        b.r = QRectF(start, b.r.top(), length, b.r.height());
    else
        b.r = QRectF(b.r.left(), start, b.r.width(), length);
}

bool holds(double lhs, Rel rel, double rhs)
{
    // Without the tolerance, rounding could make a limit that is just met look broken.
    constexpr double eps = 1e-6;
    switch (rel) {
    case Rel::Equal:
        return std::abs(lhs - rhs) < eps;
    case Rel::GreaterThanOrEqual:
        return lhs >= rhs - eps;
    case Rel::LessThanOrEqual:
        return lhs <= rhs + eps;
    }
    return true;
}

// A view's own width and height constraints (on nothing, or on itself) size the view;
// its position is its superview's business.
void applyOwnSize(QWidget* view, const QList<LayoutConstraint>& ordered)
{
    auto* asView = qobject_cast<View*>(view);
    QSizeF size = asView ? asView->frame().size() : QSizeF(view->size());
    for (const LayoutConstraint& c : ordered) {
        const bool sizing = c.firstAttribute == Attr::Width || c.firstAttribute == Attr::Height;
        if (c.firstItem != view || !sizing || (c.secondItem && c.secondItem != view))
            continue;
        // Taken afresh each turn, so a height tied to the view's own width sees a width set just
        // before.
        const QRectF own(QPointF(0, 0), size);
        const double rhs = c.secondItem ? c.multiplier * valueOf(own, c.secondAttribute) + c.constant : c.constant;
        if (c.relation != Rel::Equal && holds(valueOf(own, c.firstAttribute), c.relation, rhs))
            continue;
        if (c.firstAttribute == Attr::Width)
            size.setWidth(std::max(0.0, rhs));
        else
            size.setHeight(std::max(0.0, rhs));
    }
    // A resize starts layout() again, so the size is set only when it differs. Plain widgets hold
    // whole pixels, so theirs is compared after rounding; a wanted 80.4 would otherwise never
    // equal 80.
    if (asView) {
        if (size != asView->frame().size())
            asView->setFrame(QRectF(asView->frame().topLeft(), size));
    } else if (size.toSize() != view->size()) {
        view->resize(size.toSize());
    }
}

} // namespace

void ConstraintLayout::addConstraints(QWidget* view, const QList<LayoutConstraint>& constraints)
{
    if (!view || constraints.isEmpty())
        return;
    holderOf(view, true)->list.append(constraints);
    layout(view);
}

void ConstraintLayout::removeConstraints(QWidget* view, const QList<LayoutConstraint>& constraints)
{
    Holder* h = view ? holderOf(view, false) : nullptr;
    if (!h)
        return;
    // Each constraint given takes out one equal entry, so one that was added twice stays in force
    // once.
    for (const LayoutConstraint& c : constraints)
        h->list.removeOne(c);
    layout(view);
}

QList<LayoutConstraint> ConstraintLayout::constraints(const QWidget* view)
{
    const Holder* h = view ? holderOf(view, false) : nullptr;
    return h ? h->list : QList<LayoutConstraint>();
}

void ConstraintLayout::layout(QWidget* view)
{
    Holder* h = view ? holderOf(view, false) : nullptr;
    if (!h)
        return;
    QList<LayoutConstraint> ordered;
    for (const LayoutConstraint& c : h->list)
        if (c.firstItem)
            ordered.append(c);
    // Ascending, so a higher priority is applied later and has the last word on an attribute. The
    // stable sort keeps list order among equals, where the later one added wins.
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const LayoutConstraint& a, const LayoutConstraint& b) { return a.priority < b.priority; });
    // Sizing the view lays it out again from its resize: that pass places the subviews.
    applyOwnSize(view, ordered);

    // Frames are worked out on copies, so the passes do not move the widgets; the results are
    // written once at the end.
    std::map<QWidget*, Box> boxes;
    auto box = [&](QWidget* w) -> Box& {
        auto it = boxes.find(w);
        if (it == boxes.end())
            it = boxes.emplace(w, Box { frameIn(view, w) }).first;
        return it->second;
    };
    // Only the holder's own subviews move; the holder and anything further away stay put.
    auto movable = [&](QWidget* w) { return w && w != view && w->parentWidget() == view; };

    // A few passes let a chain settle whatever order its links were given in.
    for (int pass = 0; pass < 3; ++pass) {
        // The fixed marks start afresh but the frames carry over. A box 100 wide centred on 50 and
        // then set to width 40 ends the first pass at 0 to 40; the second centres it with the new
        // width, at 30 to 70.
        for (auto& [w, b] : boxes)
            b.fixedStartX = b.fixedEndX = b.fixedW = b.fixedStartY = b.fixedEndY = b.fixedH = false;
        for (const LayoutConstraint& c : ordered) {
            QWidget* target = c.firstItem;
            Attr attr = c.firstAttribute;
            Rel rel = c.relation;
            double rhs = c.secondItem ? c.multiplier * valueOf(box(c.secondItem).r, c.secondAttribute) + c.constant
                                      : c.constant;
            if (!movable(target)) {
                // first = m × second + k, solved for the second item.
                if (!c.secondItem || !movable(c.secondItem) || c.multiplier == 0)
                    continue;
                // If the holder's right edge, at 200, is to equal a subview's right edge plus 10,
                // the subview's right edge goes to 190.
                const double first = valueOf(box(c.firstItem).r, c.firstAttribute);
                target = c.secondItem;
                attr = c.secondAttribute;
                rhs = (first - c.constant) / c.multiplier;
                // Swapping the sides turns the inequality round: 200 >= width + 20 becomes width
                // <= 180. Dividing by a negative multiplier turns it round once more, so the
                // relation then stays as it was.
                if (c.multiplier > 0 && rel != Rel::Equal)
                    rel = rel == Rel::GreaterThanOrEqual ? Rel::LessThanOrEqual : Rel::GreaterThanOrEqual;
            }
            Box& b = box(target);
            // A limit that is met fixes no edge, which leaves the box free for later constraints.
            if (rel != Rel::Equal && holds(valueOf(b.r, attr), rel, rhs))
                continue;
            setValue(b, attr, rhs);
        }
    }
    for (auto& [w, b] : boxes) {
        // The boxes also include items that were only read, such as the holder itself.
        if (!movable(w))
            continue;
        if (auto* v = qobject_cast<View*>(w))
            v->setFrame(b.r);
        else
            w->setGeometry(b.r.toRect());
    }
}

} // namespace Platform::AppKit
