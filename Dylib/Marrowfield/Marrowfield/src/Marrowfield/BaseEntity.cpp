/*
 * Starts a counted row as checked and guards its two object references with m_lock. The view
 * controller and the parent are held weakly, so either getter answers null once its object is
 * gone.
 */
#include "Marrowfield/BaseEntity.h"

#include "Marrowfield/BaseNode.h"

BaseEntity::BaseEntity()
    : m_sortStr(QLatin1String(""))
{
    setCheckState(CheckState::On);
}

BaseEntity::~BaseEntity() = default;

QObject* BaseEntity::viewController() const
{
    std::lock_guard lock(m_lock);
    return m_viewController.data();
}

void BaseEntity::setViewController(QObject* v)
{
    std::lock_guard lock(m_lock);
    m_viewController = v;
}

std::shared_ptr<BaseNode> BaseEntity::parent() const
{
    std::lock_guard lock(m_lock);
    return m_parent.lock();
}

void BaseEntity::setParent(const std::shared_ptr<BaseNode>& parent)
{
    std::lock_guard lock(m_lock);
    m_parent = parent;
}
