/*
 * Keeps the queue in a list whose front is the head: enqueue appends, dequeue takes from the
 * front, and the bound is checked only on entry.
 */
#include "Marrowfield/NSQueue.h"

NSQueue::NSQueue(qint64 maxQueueCount, const QVariant& delegate)
    : m_delegate(delegate)
    , m_maxQueueCount(bounded(maxQueueCount))
{
}

bool NSQueue::enqueue(const QVariant& object)
{
    // Uses >= because a lowered bound can leave more objects queued than it allows.
    if (count() >= m_maxQueueCount)
        return false;
    m_array.append(object);
    return true;
}

QVariant NSQueue::dequeue()
{
    if (m_array.isEmpty())
        return {};
    return m_array.takeFirst();
}

QVariant NSQueue::queueHeadObject() const { return m_array.isEmpty() ? QVariant() : m_array.first(); }

void NSQueue::removeHeadObject()
{
    if (!m_array.isEmpty())
        m_array.removeFirst();
}

void NSQueue::removeObject(const QVariant& object) { m_array.removeAll(object); }

void NSQueue::clear() { m_array.clear(); }

void NSQueue::setMaxQueueCount(qint64 count)
{
    if (count != m_maxQueueCount)
        m_maxQueueCount = bounded(count);
}
