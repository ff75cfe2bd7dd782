/*
 * Holds the counters of one kind as separate atomics, so each update is whole without a lock,
 * though several fields read together are no snapshot. Adding raises the total and the current
 * figure alike, while lowering touches only the current one, so totals keep what was added until a
 * setter or clear() replaces them.
 */
#pragma once
#include <QtGlobal>

#include <atomic>

// Counters of one kind of junk: what the last scan found and what remains.
// Operations on several worker threads may raise and lower the same kind.
class StatisticEntity {
public:
    explicit StatisticEntity(qint64 kind = 0)
        : m_kind(kind)
    {
    }

    qint64 kind() const { return m_kind; }
    void setKind(qint64 v) { m_kind = v; }
    qint64 totalCount() const { return m_totalCount; }
    void setTotalCount(qint64 v) { m_totalCount = v; }
    qint64 currentCount() const { return m_currentCount; }
    void setCurrentCount(qint64 v) { m_currentCount = v; }
    qint64 totalSize() const { return m_totalSize; }
    void setTotalSize(qint64 v) { m_totalSize = v; }
    qint64 currentSize() const { return m_currentSize; }
    void setCurrentSize(qint64 v) { m_currentSize = v; }

    void addCount(qint64 n)
    {
        m_totalCount += n;
        m_currentCount += n;
    }
    void addSize(qint64 n)
    {
        m_totalSize += n;
        m_currentSize += n;
    }
    // After adding 5 and lowering 2, the total is 5 and the current count 3; the figure is signed
    // and not clamped at zero.
    void lowerCount(qint64 n) { m_currentCount -= n; }
    void lowerSize(qint64 n) { m_currentSize -= n; }
    void clear()
    {
        m_totalCount = 0;
        m_currentCount = 0;
        m_totalSize = 0;
        m_currentSize = 0;
    }

private:
    std::atomic<qint64> m_kind;
    std::atomic<qint64> m_totalCount { 0 };
    std::atomic<qint64> m_currentCount { 0 };
    std::atomic<qint64> m_totalSize { 0 };
    std::atomic<qint64> m_currentSize { 0 };
};
