#include "Dunmere/MacFileAccesss/BaseOperation.h"

#include "Dunmere/StatisticFactory/SystemStatistic.h"

#include "Platform/AppRegistry.h"

#include <atomic>

// Our registry stand-in is always there; the pointer stays a variable so a
// caller can still meet the registry missing.
CopyAllApplicationURLsFunction ZDCopyAllApplicationURLs = &Platform::AppRegistry::allApplicationURLs;

BaseOperation::BaseOperation()
    : m_statistic(&SystemStatistic::shared())
{
}

BaseOperation::~BaseOperation() = default;

void BaseOperation::clearAllData() { }

void BaseOperation::releaseAllData() { }

// The stop flag is also read by the plain scanners through stopFlag(), and
// both flags by waitWhilePaused() without the lock, so every write and read here is atomic.
static int32_t load(const int32_t& flag) { return std::atomic_ref<int32_t>(const_cast<int32_t&>(flag)).load(); }
static void store(int32_t& flag, int32_t v) { std::atomic_ref<int32_t>(flag).store(v); }

void BaseOperation::reset()
{
    std::lock_guard<std::mutex> g(m_lock);
    if (load(m_isStop) == 1)
        store(m_isStop, 0);
    if (load(m_isPause) == 1)
        store(m_isPause, 0);
    m_wake.notify_all();
}

void BaseOperation::pause()
{
    std::lock_guard<std::mutex> g(m_lock);
    if (load(m_isStop) == 0 && load(m_isPause) == 0)
        store(m_isPause, 1);
}

void BaseOperation::resume()
{
    std::lock_guard<std::mutex> g(m_lock);
    if (load(m_isPause) == 1) {
        store(m_isPause, 0);
        m_wake.notify_all();
    }
}

void BaseOperation::stop()
{
    std::lock_guard<std::mutex> g(m_lock);
    if (load(m_isStop) != 0)
        return;
    store(m_isStop, 1);
    store(m_isPause, 0);
    m_wake.notify_all();
}

bool BaseOperation::isPause() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return load(m_isPause) == 1;
}

bool BaseOperation::isStop() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return load(m_isStop) == 1;
}

bool BaseOperation::waitWhilePaused()
{
    // Scans ask for every entry they look at: while not paused, the flags are read without the lock.
    if (load(m_isPause) != 1)
        return load(m_isStop) != 1;
    std::unique_lock<std::mutex> g(m_lock);
    m_wake.wait(g, [this] { return load(m_isPause) != 1 || load(m_isStop) == 1; });
    return load(m_isStop) != 1;
}

void BaseOperation::resetStatisticOfType(qint64 kind) { m_statistic->statisticEntityWithType(kind)->clear(); }

void BaseOperation::countUpOfType(qint64 kind, qint64 count)
{
    m_statistic->statisticEntityWithType(kind)->addCount(count);
}

void BaseOperation::sizeUpOfType(qint64 kind, qint64 size)
{
    m_statistic->statisticEntityWithType(kind)->addSize(size);
}

void BaseOperation::countDownOfType(qint64 kind, qint64 count)
{
    m_statistic->statisticEntityWithType(kind)->lowerCount(count);
}

void BaseOperation::sizeDownOfType(qint64 kind, qint64 size)
{
    m_statistic->statisticEntityWithType(kind)->lowerSize(size);
}
