#pragma once
#include <QList>
#include <QVariant>

// A first-in, first-out queue with an upper bound on its length; never
// unbounded (a bound below 1 stands for the largest 32-bit count).
class NSQueue {
public:
    explicit NSQueue(qint64 maxQueueCount = 0, const QVariant& delegate = {});

    // False, and nothing changes, when the queue is full.
    bool enqueue(const QVariant& object);
    // The head, removed; invalid when empty.
    QVariant dequeue();
    QVariant queueHeadObject() const;
    void removeHeadObject();
    // Every queued object equal to object.
    void removeObject(const QVariant& object);
    void clear();
    const QList<QVariant>& queueObjects() const { return m_array; }

    qint64 count() const { return m_array.size(); }
    qint64 maxQueueCount() const { return m_maxQueueCount; }
    // Objects already beyond a lowered bound stay; only later enqueues are refused.
    void setMaxQueueCount(qint64 count);
    // Kept for the owner; the queue never calls it.
    QVariant delegate() const { return m_delegate; }
    void setDelegate(const QVariant& delegate) { m_delegate = delegate; }

private:
    static qint64 bounded(qint64 count) { return count < 1 ? 2147483647 : count; }

    QList<QVariant> m_array;
    QVariant m_delegate;
    qint64 m_maxQueueCount;
};
