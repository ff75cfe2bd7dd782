/*
 * Builds five dots and a looping path animation for each, kept in two lists paired by index.
 * configureLayers discards both lists, rebuilds them from the current bounds and starts the motion
 * again if animate() is true. Stopping removes the animations but keeps the dots, and a restyle
 * only recolours them.
 */
#include "Pellion/progress/indeterminate/Crawler.h"

#include "Platform/AppKit/Drawing.h"

#include <cfloat>

using namespace Platform::AppKit;

namespace {
// Each dot runs under the empty key (a key like any other), so starting again replaces its
// lap rather than adding one.
const QString kCrawlKey = QStringLiteral("");
} // namespace

Crawler::Crawler(const QRectF& frame, QWidget* parent)
    : IndeterminateAnimation(frame, parent)
{
    m_defaultForegroundColor = Qt::white;
    m_defaultBackgroundColor = QColor::fromRgbF(0, 0, 0, 0.4f);
    m_duration = 1.2;
    // The flag has to be set before the call, since configureLayers makes no dots without it.
    m_made = true;
    configureLayers();
}

void Crawler::configureLayers()
{
    IndeterminateAnimation::configureLayers();
    if (!m_made)
        return; // not made yet
    for (const auto& dot : m_starList)
        dot->removeFromSuperlayer();
    m_starList.clear();
    m_animationGroups.clear();
    const QRectF b = bounds();
    const double d = b.width() * 0.15;
    // A view 100 wide is inset by 15 on each side, which leaves a path of radius 35.
    const QRectF q = b.adjusted(d, d, -d, -d);
    for (int k = 0; k < 5; ++k) {
        // In a view 100 wide the dots measure 20, 18, 16, 14 and 12.
        const double s = smallCircleSize() - 2 * k;
        auto dot = Layer::make();
        dot->setBounds(QRectF(0, 0, s, s));
        dot->setCornerRadius(s / 2);
        dot->setBackgroundColor(foreground());
        // This is where a dot rests while no animation runs.
        dot->setPosition(QPointF(b.center().x(), b.center().y() + q.height() / 2));
        layer()->addSublayer(dot);
        m_starList.append(dot);

        auto lap = KeyframeAnimation::animationWithKeyPath(QStringLiteral("position"));
        lap->setPath(arcPath(q.center(), q.width() / 2, 90, -270, true));
        lap->setTimingFunction(TimingFunction::EaseOut);
        lap->setCalculationMode(KeyframeAnimation::CalculationMode::CubicPaced);
        // With 1.2 seconds per lap the dots set off 0.09 seconds apart. The delay sits inside the
        // repeating group, so it applies again on every round.
        lap->setBeginTime(m_duration * 0.075 * k);
        lap->setDuration(m_duration);
        auto group = AnimationGroup::animation();
        group->setAnimations({ lap });
        group->setDuration(m_duration);
        group->setRepeatCount(FLT_MAX);
        m_animationGroups.append(group);
    }
    if (animate())
        startAnimation();
}

void Crawler::notifyViewRedesigned()
{
    IndeterminateAnimation::notifyViewRedesigned();
    for (const auto& dot : m_starList)
        dot->setBackgroundColor(foreground());
}

void Crawler::startAnimation()
{
    for (qsizetype i = 0; i < m_starList.size() && i < m_animationGroups.size(); ++i)
        m_starList.at(i)->addAnimation(*m_animationGroups.at(i), kCrawlKey);
}

void Crawler::stopAnimation()
{
    for (const auto& dot : m_starList)
        dot->removeAllAnimations();
}
