#include "Dunmere/MacFileAccesss/BaseOperation.h"

#include "Dunmere/StatisticFactory/SystemStatistic.h"

#include "Platform/AppRegistry.h"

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

// Pause and stop are the gate's: the walks under stopScope() test the same
// flags between entries.
void BaseOperation::reset() { m_gate.reset(); }

void BaseOperation::pause() { m_gate.pause(); }

void BaseOperation::resume() { m_gate.resume(); }

void BaseOperation::stop() { m_gate.stop(); }

bool BaseOperation::isPause() const { return m_gate.isPaused(); }

bool BaseOperation::isStop() const { return m_gate.isStopped(); }

bool BaseOperation::waitWhilePaused() { return m_gate.waitWhilePaused(); }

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
