#pragma once
#include "Dunmere/model/app/AppItem.h"

#include <QVariantMap>

// One universal binary of an application: the architectures it can lose,
// each with its size, and the one that stays.
class UniversalItem : public AppItem {
    Q_OBJECT

public:
    UniversalItem();
    ~UniversalItem() override;

    static std::shared_ptr<AppEntity> create();
    int kind() const override { return ItemNodeKind::UniversalItem; }
    bool isKindOf(int k) const override { return k == ItemNodeKind::UniversalItem || AppItem::isKindOf(k); }
    AppEntityClass entityClass() const override { return &UniversalItem::create; }

    // "<architecture>\<path>" -> bytes, one entry per removable architecture.
    QVariantMap arcSizePair() const;
    QString thinToPlatform() const;
    void setThinToPlatform(const QString& v);
    bool isThinned() const { return m_isThinned; }

    // The total size becomes the sum of the removable architectures.
    quint64 totalThinSize();
    // An empty key is ignored.
    void setRedunDancy(const QString& key, quint64 size);
    // Thins the binary to thinToPlatform with the lipo tool at lipo.
    bool startThinToPlatform(const QString& lipo);

private:
    QVariantMap m_arcSizePair; // guarded by m_lock, as is the field below
    QString m_thinToPlatform;
    std::atomic<bool> m_isThinned { false };
};
