#include "Marrowfield/NodeRowViews.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Pellion/progress/indeterminate/MaterialProgress.h"
#include "Pellion/view/BadgeSuperView.h"

#include <QApplication>

std::shared_ptr<NodeRowViews> NodeRowViews::make()
{
    auto views = std::make_shared<NodeRowViews>();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return views;
    std::weak_ptr<NodeRowViews> weak = views;
    Platform::Dispatch::main([weak] {
        if (auto alive = weak.lock())
            alive->build();
    });
    return views;
}

NodeRowViews::NodeRowViews() = default;

// The owned views are deleted on the main thread, wherever the node dies.
NodeRowViews::~NodeRowViews() = default;

void NodeRowViews::build()
{
    if (!Platform::AppKit::View::canCreateViews())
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
    std::lock_guard lock(m_lock);
    m_loadView.reset(load);
    m_countView.reset(count);
}

MaterialProgress* NodeRowViews::loadView() const
{
    std::lock_guard lock(m_lock);
    return m_loadView.get();
}

BadgeSuperView* NodeRowViews::countView() const
{
    std::lock_guard lock(m_lock);
    return m_countView.get();
}
