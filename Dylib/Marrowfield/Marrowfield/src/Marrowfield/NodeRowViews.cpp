/*
 * Makes a node's two row views lazily and as a pair. Both getters take the lock, let buildLocked()
 * make what is absent, and return a pointer that the node still owns, so it must not be used after
 * release().
 */
#include "Marrowfield/NodeRowViews.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Pellion/progress/indeterminate/MaterialProgress.h"
#include "Pellion/view/BadgeSuperView.h"
#include "Platform/AppKit/View.h"

NodeRowViews::NodeRowViews() = default;

// The owned views are deleted on the main thread, wherever the node dies.
NodeRowViews::~NodeRowViews() = default;

void NodeRowViews::buildLocked()
{
    // The caller holds m_lock, which is not recursive, so this must not lock again. m_loadView
    // alone tells whether the pair exists, hence both are set and reset together.
    if (m_loadView || !Platform::AppKit::View::canCreateViews())
        return;
    auto* load = new MaterialProgress(QRectF(0, 0, 28, 28));
    load->setIdentifier(QStringLiteral("0"));
    auto* count = new BadgeSuperView(QRectF(0, 0, 50, 20));
    if (BadgeView* badge = count->badgeView()) {
        badge->setShadowText(true);
        badge->setBorderWidth(1.0);
        badge->setBadgeBackgroundColor(QColor(Qt::transparent));
        badge->setBorderColor(ExtendTool::colorWithRGBA(QStringLiteral("#5BA7FFFF")));
        badge->setTextColor(ExtendTool::colorWithRGBA(QStringLiteral("#FFFFFFFF")));
    }
    m_loadView.reset(load);
    m_countView.reset(count);
}

MaterialProgress* NodeRowViews::loadView()
{
    std::lock_guard lock(m_lock);
    buildLocked();
    return m_loadView.get();
}

BadgeSuperView* NodeRowViews::countView()
{
    std::lock_guard lock(m_lock);
    buildLocked();
    return m_countView.get();
}

void NodeRowViews::release()
{
    std::lock_guard lock(m_lock);
    m_loadView.reset();
    m_countView.reset();
}
