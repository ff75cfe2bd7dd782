/*
 * Shows three pulsing dots as sublayers of the view's layer. startAnimation clears earlier dots,
 * builds new ones, starts the first at once and the others through two nested delayed calls.
 * endAnimation removes the dots and raises m_run; each delayed call compares it with the value it
 * captured, so a stopped or restarted run starts nothing late.
 */
#include "RovoRodozoz/Cells/WaittingAnimation.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Platform/Dispatch.h"

#include <QPointer>

#include <limits>

namespace AK = Platform::AppKit;

namespace RovoRodozoz {

namespace {

// dots() finds the view's own layers by these names, so startAnimation must set the same ones.
const QString kNames[3] = { QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("there") };

AK::KeyframeAnimation wave()
{
    auto a = AK::KeyframeAnimation::animationWithKeyPath(QStringLiteral("transform"));
    QVariantList scales;
    // The scales begin and end at 0, so one round joins the next without a jump.
    for (double s : { 0.0, 0.8, 1.0, 0.4, 0.0 })
        scales.append(QTransform::fromScale(s, s));
    a->setValues(scales);
    a->setDuration(1.4);
    a->setRepeatCount(std::numeric_limits<float>::max());
    a->setRemovedOnCompletion(false);
    a->setFillMode(AK::FillMode::Forwards);
    a->setBeginTime(0);
    a->setTimingFunction(AK::TimingFunction::EaseInEaseOut);
    return *a;
}

} // namespace

WaittingAnimation::WaittingAnimation(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
}

QList<AK::LayerPtr> WaittingAnimation::dots() const
{
    QList<AK::LayerPtr> found;
    if (!layer())
        return found;
    for (const AK::LayerPtr& sub : layer()->sublayers())
        for (const QString& name : kNames)
            if (sub->name() == name)
                found.append(sub);
    return found;
}

void WaittingAnimation::endAnimation()
{
    ++m_run;
    // dots() returns a list of its own, so removing sublayers here does not disturb the loop.
    for (const AK::LayerPtr& dot : dots())
        dot->removeFromSuperlayer();
    if (layer())
        layer()->removeAllAnimations();
}

void WaittingAnimation::startAnimation()
{
    // Started again (a cell puts the view back into a row each time), the old dots go:
    // three more on top would pile up.
    endAnimation();
    // The view may have no layer yet, and addSublayer below needs one.
    setWantsLayer(true);
    const double y = (bounds().height() - 8) * 0.5;
    const QImage image = ExtendTool::getSVGImage(QStringLiteral("circle"), QSizeF(8, 8));
    QList<AK::LayerPtr> made;
    for (int i = 0; i < 3; ++i) {
        AK::LayerPtr dot = AK::Layer::make();
        dot->setName(kNames[i]);
        dot->setContents(image);
        // The dots lie side by side without a gap, at x 4, 12 and 20.
        dot->setFrame(QRectF(4 + 8 * i, y, 8, 8));
        layer()->addSublayer(dot);
        made.append(dot);
    }
    // Taken after endAnimation has raised the counter, so it names this run.
    const quint64 run = m_run;
    made[0]->addAnimation(wave(), QStringLiteral("move-layer1"));
    QPointer<WaittingAnimation> self = this;
    // Weak pointers, so a waiting call does not keep a removed dot alive.
    std::weak_ptr<AK::Layer> second = made[1], third = made[2];
    Platform::Dispatch::after(160, [self, run, second, third] {
        const AK::LayerPtr dot = second.lock();
        if (!self || self->m_run != run || !dot)
            return;
        dot->addAnimation(wave(), QStringLiteral("move-layer2"));
        // Nested, so the 320 ms count from the second dot's start; the third begins about 480 ms
        // after the first.
        Platform::Dispatch::after(320, [self, run, third] {
            const AK::LayerPtr last = third.lock();
            if (self && self->m_run == run && last)
                last->addAnimation(wave(), QStringLiteral("move-layer3"));
        });
    });
}

} // namespace RovoRodozoz
