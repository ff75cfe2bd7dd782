#include "RovoRodozoz/Junk/RootJunksManager.h"

#include "Dunmere/MacFileAccesss/BaseOperation.h"

namespace RovoRodozoz {

void RootJunksManager::forEachOperation(void (BaseOperation::*call)())
{
    std::lock_guard lock(m_opLock);
    for (BaseOperation* op : operations())
        if (op)
            (op->*call)();
}

void RootJunksManager::reset()
{
    m_isStop = false;
    forEachOperation(&BaseOperation::reset);
}

void RootJunksManager::pause()
{
    m_isPause = true;
    forEachOperation(&BaseOperation::pause);
}

void RootJunksManager::resume()
{
    m_isPause = false;
    forEachOperation(&BaseOperation::resume);
}

void RootJunksManager::stop()
{
    // Under the lock the worker makes an operation under: one made meanwhile
    // sees the flag and stops itself.
    std::lock_guard lock(m_opLock);
    for (BaseOperation* op : operations())
        if (op)
            op->stop();
    m_isStop = true;
}

} // namespace RovoRodozoz
