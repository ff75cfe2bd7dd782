#pragma once
#include "Dunmere/model/app/AppEntity.h"
#include "Dunmere/model/app/ItemNodeKind.h"

class UniversalItem;

// An application with universal binaries: one item per binary, and the
// architecture that has to stay.
class UniversalAppEntity : public AppEntity {
    Q_OBJECT

public:
    UniversalAppEntity();
    ~UniversalAppEntity() override;

    static std::shared_ptr<AppEntity> create();
    int kind() const override { return ItemNodeKind::UniversalAppEntity; }
    bool isKindOf(int k) const override { return k == ItemNodeKind::UniversalAppEntity || AppEntity::isKindOf(k); }
    AppEntityClass entityClass() const override { return &UniversalAppEntity::create; }

    QList<std::shared_ptr<UniversalItem>> binariesItems() const;
    void appendBinariesItems(const QList<std::shared_ptr<UniversalItem>>& items);
    // The architecture to keep, in lipo's naming; empty when unknown.
    QString platform() const override;
    void setPlatform(const QString& v);
    quint64 universalAppSize() const { return m_universalAppSize; }
    void setUniversalAppSize(quint64 v) { m_universalAppSize = v; }
    void addUniversalAppSize(quint64 v) { m_universalAppSize += v; }

    using AppEntity::setCheckState;
    void setCheckState(CheckState state) override;
    // Finds the universal binaries below the bundle; the walk ends when *stop is set.
    void findAllBinaryFiles(int32_t* stop);

private:
    mutable std::mutex m_fieldLock;
    QList<std::shared_ptr<UniversalItem>> m_binariesItems;
    QString m_platform;
    std::atomic<quint64> m_universalAppSize { 0 };
};
