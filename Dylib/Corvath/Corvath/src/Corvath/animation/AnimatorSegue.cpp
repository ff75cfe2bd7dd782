/*
 * Runs a transition between two views or two view controllers by handing the work to a
 * TransitionAnimator. A caller sets the two ends through configuration() and then calls perform(),
 * which finds out what kind of objects they are and calls the matching animator method. Timing,
 * colour and root controller are not stored here but passed through to the animator, so they
 * change with it. The ready-made segues differ only in the transition flags they set on that
 * animator when they are built.
 */
#include "Corvath/animation/AnimatorSegue.h"

#include "Platform/AppKit/View.h"
#include "Platform/AppKit/ViewController.h"

using Platform::AppKit::View;
using Platform::AppKit::ViewController;

// The default animator is a child of the segue and is deleted with it.
AnimatorSegue::AnimatorSegue(QObject* parent)
    : QObject(parent)
    , m_animator(new TransitionAnimator(this))
{
}

// The previous animator is not deleted here; the default one stays a child of the segue. The new
// one is not adopted, so its owner must keep it alive.
void AnimatorSegue::setAnimator(TransitionAnimator* animator) { m_animator = animator; }

// The animator can be null, or become null when its object is destroyed. The getters then give a
// neutral value and the setters drop theirs.
double AnimatorSegue::duration() const { return m_animator ? m_animator->duration() : 0; }
void AnimatorSegue::setDuration(double seconds)
{
    if (m_animator)
        m_animator->setDuration(seconds);
}
Platform::AppKit::TimingFunction AnimatorSegue::mediaTimingFunction() const
{
    return m_animator ? m_animator->mediaTimingFunction() : Platform::AppKit::TimingFunction::Default;
}
void AnimatorSegue::setMediaTimingFunction(Platform::AppKit::TimingFunction timing)
{
    if (m_animator)
        m_animator->setMediaTimingFunction(timing);
}
QColor AnimatorSegue::backgroundColor() const { return m_animator ? m_animator->backgroundColor() : QColor(); }
void AnimatorSegue::setBackgroundColor(const QColor& color)
{
    if (m_animator)
        m_animator->setBackgroundColor(color);
}
RootViewController* AnimatorSegue::rootViewController() const
{
    return m_animator ? m_animator->rootViewController() : nullptr;
}
void AnimatorSegue::setRootViewController(RootViewController* root)
{
    if (m_animator)
        m_animator->setRootViewController(root);
}

void AnimatorSegue::configuration(QObject* source, QObject* destination)
{
    m_source = source;
    m_destination = destination;
}

void AnimatorSegue::perform(bool fromIsRoot, bool isPush)
{
    if (!m_animator)
        return;
    // Controllers are tried first, and both casts must succeed. The ends are tracked weakly, so
    // one destroyed since configuration() casts to null and falls through to no transition.
    auto* sourceController = qobject_cast<ViewController*>(m_source.data());
    auto* destController = qobject_cast<ViewController*>(m_destination.data());
    if (sourceController && destController) {
        m_animator->animatePresentationToViewController(destController, sourceController, fromIsRoot, isPush);
        return;
    }
    auto* sourceView = qobject_cast<View*>(m_source.data());
    auto* destView = qobject_cast<View*>(m_destination.data());
    if (sourceView && destView)
        m_animator->animatePresentationToView(destView, sourceView, fromIsRoot, isPush);
}

namespace {

// Function-local statics are made once even under concurrent first calls.
template <typename Segue> Segue* sharedSegue()
{
    // Each segue type gets its own instance, which has no parent and is not deleted. Its ends and
    // settings last between uses, so set the ends before each perform().
    static Segue* const instance = new Segue();
    return instance;
}

} // namespace

SlideDownSegue* SlideDownSegue::shared() { return sharedSegue<SlideDownSegue>(); }
SlideDownSegue::SlideDownSegue(QObject* parent)
    : AnimatorSegue(parent)
{
    // The base constructor has just made the animator, so it is not null here. The direction bit
    // chooses the slide and the Crossfade bit adds the fade.
    animator()->setTransition(TransitionAnimator::Down | TransitionAnimator::Crossfade);
}

SlideUpSegue* SlideUpSegue::shared() { return sharedSegue<SlideUpSegue>(); }
SlideUpSegue::SlideUpSegue(QObject* parent)
    : AnimatorSegue(parent)
{
    animator()->setTransition(TransitionAnimator::Up | TransitionAnimator::Crossfade);
}

SlideLeftSegue* SlideLeftSegue::shared() { return sharedSegue<SlideLeftSegue>(); }
SlideLeftSegue::SlideLeftSegue(QObject* parent)
    : AnimatorSegue(parent)
{
    animator()->setTransition(TransitionAnimator::Left | TransitionAnimator::Crossfade);
}

SlideRightSegue* SlideRightSegue::shared() { return sharedSegue<SlideRightSegue>(); }
SlideRightSegue::SlideRightSegue(QObject* parent)
    : AnimatorSegue(parent)
{
    animator()->setTransition(TransitionAnimator::Right | TransitionAnimator::Crossfade);
}

CrossfadeSegue* CrossfadeSegue::shared() { return sharedSegue<CrossfadeSegue>(); }
CrossfadeSegue::CrossfadeSegue(QObject* parent)
    : AnimatorSegue(parent)
{
    // Without a direction bit the frames do not slide, so the destination fades in over the
    // source's place.
    animator()->setTransition(TransitionAnimator::Crossfade);
}
