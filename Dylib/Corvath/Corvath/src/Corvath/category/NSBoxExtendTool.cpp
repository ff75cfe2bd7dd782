/*
 * Puts a view into a box and animates it in. Each public function only picks numbers, packs them
 * into an Entrance and calls bringIn, which swaps the content, resets the view's layer and adds an
 * optional move plus a fade. Nothing is kept here between calls; the state lives in the widget
 * tree and on the layer. A view that is not an AK::View is ignored, and a null box skips the swap
 * but still gets the animations.
 */
#include "Corvath/category/NSBoxExtendTool.h"

#include "Corvath/animation/Animation.h"
#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/Drawing.h"
#include "Platform/AppKit/Layer.h"
#include "Platform/AppKit/View.h"

#include <optional>

namespace ExtendTool {

namespace AK = Platform::AppKit;

namespace {

// The calls below fill this by position in braces, so a change in the order of the fields changes
// their meaning there.
struct Entrance {
    std::optional<QTransform> from; // none: only the fade
    double moveDuration = 0, moveBegin = 0;
    AK::TimingFunction timing = AK::TimingFunction::EaseInEaseOut;
    double fadeFrom = 0, fadeDuration = 0, fadeBegin = 0;
};

QTransform slideFrom(unsigned mode)
{
    // The system's numbers are y-up: "below" is a negative y.
    switch (mode) {
    case 1:
        return QTransform::fromTranslate(400, 0);
    case 2:
        return QTransform::fromTranslate(0, -400);
    case 3:
        return QTransform::fromTranslate(0, 400);
    default:
        return QTransform::fromTranslate(-400, 0);
    }
}

void bringIn(QWidget* view, QWidget* box, const Entrance& e)
{
    auto* v = qobject_cast<AK::View*>(view);
    if (!v)
        return;
    // The box keeps one content view: the one before is taken out.
    if (box) {
        for (QObject* child : box->children())
            if (auto* old = qobject_cast<QWidget*>(child); old && old != view && !old->isWindow()) {
                if (auto* oldView = qobject_cast<AK::View*>(old))
                    oldView->removeFromSuperview();
                else
                    old->setParent(nullptr);
            }
        if (auto* boxView = qobject_cast<AK::View*>(box))
            boxView->addSubview(v);
        else if (v->parentWidget() != box) {
            // Qt hides a widget when its parent changes, hence the show() that follows.
            v->setParent(box);
            v->show();
        }
        v->setFrame(QRectF(QPointF(0, 0), box->size()));
    }
    v->setWantsLayer(true);
    AK::Layer* layer = v->layer();
    // Hidden in the model, shown by the fade that stays at its end.
    layer->setOpacity(0);
    layer->setContentsScale(AK::backingScaleFactor());
    layer->setAnchorPoint(QPointF(0.5, 0.5));
    layer->setPosition(box ? QPointF(box->width() / 2.0, box->height() / 2.0) : QPointF(0, 0));
    // Leftovers of an earlier switch go before the new animations are added, whatever their keys.
    layer->removeAllAnimations();
    if (e.from) {
        // The move ends at the identity, so `from` is relative to the final place.
        auto move = Animation::scale3DWithFromValue(*e.from, QTransform(), e.moveDuration, 0, e.moveBegin);
        move->setTimingFunction(e.timing);
        layer->addAnimation(*move, QStringLiteral("completeController"));
    }
    auto fade = Animation::opacityStayFinalWithRepeatFromTo(0, e.fadeFrom, 1.0, e.fadeDuration);
    // An absolute start time: with fadeBegin 0.1 the fade starts 0.1 after now().
    fade->setBeginTime(AK::Animator::shared().now() + e.fadeBegin);
    layer->addAnimation(*fade, QStringLiteral("completeController_Fade"));
}

// Floats widened to double: 0.1f becomes about 0.1000000015, not the double 0.1.
constexpr double f01 = double(0.1f), f02 = double(0.2f), f03 = double(0.3f);

} // namespace

void switchToView(QWidget* view, QWidget* box)
{
    bringIn(view, box, { QTransform::fromScale(0.9, 0.9), f01, f01, AK::TimingFunction::EaseInEaseOut, 0.4, f01, 0.1 });
}

void fadeSwitchToView(QWidget* view, QWidget* box)
{
    // From identity to identity the move shows nothing, which leaves the fade.
    bringIn(view, box, { QTransform(), f01, f03, AK::TimingFunction::EaseInEaseOut, 0.4, f03, 0.1 });
}

void switchToView(QWidget* view, unsigned slideMode, QWidget* box)
{
    bringIn(view, box, { slideFrom(slideMode), f03, f01, AK::TimingFunction::EaseInEaseOut, 0.0, 0.5, 0.1 });
}

void loadView(QWidget* box, QWidget* view)
{
    bringIn(view, box, { QTransform::fromScale(0.5, 0.5), f02, f01, AK::TimingFunction::Linear, 0.5, f02, 0.1 });
}

void loadView(QWidget* box, QWidget* view, double duration)
{
    // Without a move its numbers go unused. A zero or negative duration falls back to f02.
    bringIn(view, box, { std::nullopt, 0, 0, AK::TimingFunction::Linear, 0.5, duration > 0 ? duration : f02, 0.1 });
}

void loadView(QWidget* box, QWidget* view, unsigned slideMode)
{
    bringIn(view, box, { slideFrom(slideMode), f02, 0, AK::TimingFunction::EaseInEaseOut, 0.0, f03, 0 });
}

} // namespace ExtendTool
