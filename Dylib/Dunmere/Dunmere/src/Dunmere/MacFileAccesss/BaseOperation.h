#pragma once
#include "Corvath/mac_file/walk_stop.h"

#include <QList>
#include <QUrl>

#include <cstdint>

class SystemStatistic;

// Lists the URLs of every registered application; null when the registry
// cannot be reached, which callers must test before each use.
using CopyAllApplicationURLsFunction = QList<QUrl> (*)();
extern CopyAllApplicationURLsFunction ZDCopyAllApplicationURLs;

// The base of every engine operation: pause, resume and stop from the screen
// while a worker runs a query or a removal, and the shared statistics.
class BaseOperation {
public:
    BaseOperation();
    virtual ~BaseOperation();
    BaseOperation(const BaseOperation&) = delete;
    BaseOperation& operator=(const BaseOperation&) = delete;

    virtual void clearAllData();
    virtual void releaseAllData();
    virtual void reset();
    virtual void pause();
    virtual void resume();
    virtual void stop();

    bool isPause() const;
    bool isStop() const;
    // Worker side: blocks while a pause is pending; false once a stop was asked for.
    bool waitWhilePaused();
    // The stop flag for the plain scanners, which test it between entries.
    int32_t* stopFlag() { return m_gate.stopFlag(); }
    // The pause and stop above, as every walk on a thread under stopScope() tests them.
    const Platform::WalkContext::Gate& gate() const { return m_gate; }
    // Held by a worker for the length of its query or removal: the sizes it
    // asks without a flag (sizeOfFileWithPath and the like) and its removals
    // stop with this operation too, and hold at their next entry while it is
    // paused, inside an item as well as between items.
    [[nodiscard]] mac_file::WalkStopScope stopScope() { return mac_file::WalkStopScope(stopFlag(), &m_gate); }

    SystemStatistic* statistic() const { return m_statistic; }
    void resetStatisticOfType(qint64 kind);
    void countUpOfType(qint64 kind, qint64 count);
    void sizeUpOfType(qint64 kind, qint64 size);
    void countDownOfType(qint64 kind, qint64 count);
    void sizeDownOfType(qint64 kind, qint64 size);

protected:
    SystemStatistic* m_statistic = nullptr;

private:
    Platform::WalkContext::Gate m_gate;
};
