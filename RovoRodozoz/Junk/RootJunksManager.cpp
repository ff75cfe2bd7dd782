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
    forEachOperation(&BaseOperation::stop);
    m_isStop = true;
}

} // namespace RovoRodozoz
