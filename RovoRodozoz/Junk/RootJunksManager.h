#pragma once
#include "RovoRodozoz/Junk/ScanManager.h"

#include <QList>

#include <mutex>

class BaseOperation;

namespace RovoRodozoz {

// The base of the three root managers: the GUI thread's reset, pause, resume and stop reach
// every engine operation the manager has made so far, under the one lock that guards them.
// Each manager names its operations; the scan and the clean stay its own.
class RootJunksManager : public ScanManager {
public:
    // reset clears the stop flag first, stop sets it after the operations stopped,
    // both on the GUI thread before and after a run starts: never the worker.
    // An operation the worker makes later takes the pause and stop in force.
    void reset() override;
    void pause() override;
    void resume() override;
    void stop() override;

protected:
    // The engine operations made so far (null for one not made yet); m_opLock held.
    virtual QList<BaseOperation*> operations() const = 0;
    // Calls call on every operation made so far, under m_opLock.
    void forEachOperation(void (BaseOperation::*call)());

    // Guards the manager's operations, made on the worker and reached from the GUI thread.
    mutable std::mutex m_opLock;
};

} // namespace RovoRodozoz
