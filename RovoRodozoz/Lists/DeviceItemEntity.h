#pragma once
#include "Marrowfield/BaseInfoEntity.h"

namespace RovoRodozoz {

// A drop-down entry that stands for a device, told apart by its unique key.
class DeviceItemEntity : public BaseInfoEntity {
    Q_OBJECT
public:
    QString uniqueKey() const { return m_uniqueKey; }
    void setUniqueKey(const QString& key) { m_uniqueKey = key; }

private:
    QString m_uniqueKey;
};

} // namespace RovoRodozoz
