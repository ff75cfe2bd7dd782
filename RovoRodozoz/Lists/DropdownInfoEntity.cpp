/*
 * Stores the count and the loaded flag first and then signals, even when the value is unchanged.
 */
#include "RovoRodozoz/Lists/DropdownInfoEntity.h"

namespace RovoRodozoz {

DropdownInfoEntity::DropdownInfoEntity(const QString& name, qint64 nodeType)
{
    setName(name);
    m_nodeType = nodeType;
}

void DropdownInfoEntity::setCount(qint64 count)
{
    // One exchange reads and replaces, so concurrent callers each report the value they replaced.
    const qint64 old = m_count.exchange(count);
    emit countChanged(old, count);
}

void DropdownInfoEntity::setLoaded(bool loaded)
{
    m_loaded = loaded;
    emit loadedChanged();
}

} // namespace RovoRodozoz
