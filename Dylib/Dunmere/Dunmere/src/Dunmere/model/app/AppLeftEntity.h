#pragma once
#include "Dunmere/model/app/AppUninstallEntity.h"

struct AppFile;

// An application already removed whose files may still lie about: a record
// the local server reported, or a candidate made from the identifier of a
// preference file or saved-state folder. Scanned with the ordinary leftover
// rules; it starts unticked.
class AppLeftEntity : public AppUninstallEntity {
    Q_OBJECT

public:
    AppLeftEntity();
    ~AppLeftEntity() override;

    static std::shared_ptr<AppEntity> create();
    int kind() const override { return UninstallRecordKind::AppLeftEntity; }
    bool isKindOf(int k) const override
    {
        return k == UninstallRecordKind::AppLeftEntity || AppUninstallEntity::isKindOf(k);
    }
    AppEntityClass entityClass() const override { return &AppLeftEntity::create; }

    // A record from one checked server record (see LeftAppJunk::acceptServerRecord).
    static std::shared_ptr<AppLeftEntity> fromServerRecord(const AppFile& file);
    // A candidate: only the identifier, and its last component as the name.
    static std::shared_ptr<AppLeftEntity> fromIdentifier(const QString& identifier);

    // Where the server said the application lay (a macOS path); empty for a
    // candidate. The bundle is gone, so appPath() itself stays empty.
    QString leftAppPath() const;
    void setLeftAppPath(const QString& v);

    // Items in the eleven arrays together, the executables included.
    qint64 getLeftItemCount() const;
    // Their summed size, measured once.
    quint64 leftSize();
    void setLeftSize(quint64 v) { m_leftSize = v; }

    static bool hasSameBundleIdntifier(const QString& identifier, const QList<std::shared_ptr<AppLeftEntity>>& list);
    static bool hasSamePath(const QString& path, const QList<std::shared_ptr<AppItem>>& items);

private:
    mutable std::mutex m_leftLock;
    QString m_leftAppPath; // guarded by m_leftLock
    std::atomic<quint64> m_leftSize { 0 };
};

using LeftEntityList = QList<std::shared_ptr<AppLeftEntity>>;
