#pragma once
#include "Marrowfield/BaseInfoEntity.h"

#include <atomic>

namespace RovoRodozoz {

// The entry of a photo-category row of the drop-down list: a kind, the number of items
// counted so far and whether counting has finished. Changes are told by signal on the
// thread that made them.
class DropdownInfoEntity : public BaseInfoEntity {
    Q_OBJECT
public:
    DropdownInfoEntity() = default;
    DropdownInfoEntity(const QString& name, qint64 nodeType);

    qint64 nodeType() const { return m_nodeType; }
    void setNodeType(qint64 type) { m_nodeType = type; }
    qint64 count() const { return m_count; }
    void setCount(qint64 count);
    bool loaded() const { return m_loaded; }
    void setLoaded(bool loaded);

signals:
    void countChanged(qint64 oldCount, qint64 newCount);
    void loadedChanged();

private:
    std::atomic<qint64> m_nodeType { 0 };
    std::atomic<qint64> m_count { 0 };
    std::atomic<bool> m_loaded { false };
};

} // namespace RovoRodozoz
