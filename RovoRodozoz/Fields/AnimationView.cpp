/*
 * Shows three chevron images that step sideways through three shared places in an endless loop.
 * startAnimation builds one named layer per row of the Chevrons table and gives it a group of four
 * short moves, timed by StepTimes. The names let a later start find and replace the layers of an
 * earlier one.
 */
#include "RovoRodozoz/Fields/AnimationView.h"

#include "Corvath/animation/Animation.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Platform/AppKit/Layer.h"

namespace AK = Platform::AppKit;

namespace RovoRodozoz {

namespace {
struct Chevron {
    const char* name;
    const char* image;
    const char* key;
    float places[4];
    bool keepsFinal;
};

// Read by column, the places are 5, 12, 19, then 12, 19, 5, then 19, 5, 12, then 5, 12, 19 again.
// No two chevrons share a place, and the last step equals the first, so the loop restarts without
// a jump.
constexpr Chevron Chevrons[] = {
    { "one", "right1", "move-layer1", { 5, 12, 19, 5 }, false },
    { "two", "right2", "move-layer2", { 12, 19, 5, 12 }, true },
    { "there", "right3", "move-layer3", { 19, 5, 12, 19 }, true },
};
constexpr float StepTimes[4] = { 0.0f, 0.2f, 0.4f, 0.6f };
constexpr double Side = 16;
} // namespace

AnimationView::AnimationView(const QRectF& frame, QWidget* parent)
    : AK::View(frame, parent)
{
}

void AnimationView::startAnimation()
{
    setWantsLayer(true);
    AK::Layer* root = layer();
    // A second start replaces the chevrons rather than stacking more.
    const QList<AK::LayerPtr> old = root->sublayers();
    // Iterates over a copy of the list, since removing a layer changes the root's own.
    for (const AK::LayerPtr& sub : old)
        for (const Chevron& chevron : Chevrons)
            if (sub->name() == QLatin1String(chevron.name))
                sub->removeFromSuperlayer();
    for (const Chevron& chevron : Chevrons) {
        auto sub = AK::Layer::make();
        sub->setName(QLatin1String(chevron.name));
        sub->setFrame(QRectF(0, 0, Side, Side));
        sub->setContents(ExtendTool::getSVGImage(QLatin1String(chevron.image), QSizeF(Side, Side)));
        QList<std::shared_ptr<AK::Animation>> steps;
        for (int i = 0; i < 4; ++i)
            steps.append(::Animation::moveXStayFinalWithDuration(0.001, chevron.places[i], 1, StepTimes[i]));
        auto group = AK::AnimationGroup::animation();
        group->setAnimations(steps);
        // Must exceed the last step time, 0.6, or that step would be cut off before the group
        // repeats.
        group->setDuration(0.7);
        group->setRepeatCount(::Animation::Forever);
        group->setRemovedOnCompletion(false);
        if (chevron.keepsFinal)
            group->setFillMode(AK::FillMode::Forwards);
        // In the tree first, so the group starts on the view's clock.
        root->addSublayer(sub);
        sub->addAnimation(*group, QLatin1String(chevron.key));
    }
}

void AnimationView::endAnimation()
{
    if (AK::Layer* root = layer())
        root->removeAllAnimations();
}

} // namespace RovoRodozoz
