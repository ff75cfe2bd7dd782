#pragma once
#include "Dunmere/model/FileEntity.h"
#include "Marrowfield/ItemBase.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <mutex>

class BackupFolderEntity;

// One iOS device of the backups: its names from the backup's information file
// and its backup folders. Folders without information form one group of
// broken backups. A row of its own in the tree; ticking it ticks the device.
class BackupEntity : public ItemBase {
    Q_OBJECT

public:
    static constexpr const char* kBrokenGroup = "brokenbackupsgroup";

    BackupEntity();
    ~BackupEntity() override;

    QString deviceName() const;
    void setDeviceName(const QString& v);
    // The row's text: the device's name; the group of broken backups also names the
    // devices it holds (a folder's own name when its backup does not say), so no
    // backup goes without its device shown.
    QString shownName() const;
    QString productName() const;
    void setProductName(const QString& v);
    QString productType() const;
    void setProductType(const QString& v);
    // The device identifier; null when the information file had none.
    QString uuid() const;
    void setUuid(const QString& v);
    QList<std::shared_ptr<BackupFolderEntity>> items() const;
    void addItem(const std::shared_ptr<BackupFolderEntity>& folder);
    void removeItem(const std::shared_ptr<BackupFolderEntity>& folder);

    // Sums over the folders, fixed the first time they are asked.
    quint64 totalSize() override;
    quint64 totalCount() override;
    using ItemBase::setCheckState;
    void setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes) override;
    void checkRefreshNodes(RefreshList*) override { }
    void notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes) override;

private:
    QString m_deviceName; // guarded by m_groupLock, as are the fields below
    QString m_productName;
    QString m_productType;
    QString m_uuid;
    QList<std::shared_ptr<BackupFolderEntity>> m_items;
    mutable std::mutex m_groupLock;
};

// One backup folder of a device.
class BackupFolderEntity : public FileEntity {
    Q_OBJECT

public:
    BackupFolderEntity(const std::shared_ptr<BackupEntity>& group, const FileStatus* status);
    ~BackupFolderEntity() override;

    std::shared_ptr<BackupEntity> group() const { return m_group.lock(); }
    void setGroup(const std::shared_ptr<BackupEntity>& g) { m_group = g; }
    QDateTime lastBackupDate() const { return m_lastBackupDate; }
    void setLastBackupDate(const QDateTime& v);
    // "Today", "Yesterday", a weekday within the week, else the date.
    QString dateDesc() const { return m_dateDesc; }
    QString guid() const { return m_guid; }
    void setGuid(const QString& v) { m_guid = v; }
    // The device a broken backup names in its information file; empty when it has none.
    QString deviceName() const { return m_deviceName; }
    void setDeviceName(const QString& v) { m_deviceName = v; }

private:
    std::weak_ptr<BackupEntity> m_group;
    QDateTime m_lastBackupDate;
    QString m_dateDesc;
    QString m_guid;
    QString m_deviceName;
};
