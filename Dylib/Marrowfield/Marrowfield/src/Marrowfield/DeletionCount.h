#pragma once
#include <QVariant>

#include <atomic>

class QObject;

// The deletion counting that items and nodes share: the holder hears of a
// deletion before the row that reports it, so every level of a chain adds up
// what was deleted below it.
namespace DeletionCount {

// Sends operation(count, size) to parent when it has it, then adds each
// argument that is a number to its counter. The counters are atomics because
// parallel removals report into one parent.
void increase(QObject* parent, const char* operation, const QVariant& count, const QVariant& size,
    std::atomic<quint64>& countField, std::atomic<quint64>& sizeField);

} // namespace DeletionCount
