#pragma once
#include "Dunmere/model/BackupEntity.h"
#include "Dunmere/model/FileEntity.h"
#include "Dunmere/model/app/AppEntity.h"
#include "Dunmere/model/app/ItemNode.h"

#include <QList>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

class iTunesAppEntity;

// How the media data record reports its scan and removal to its driver;
// asked with answers() first like the other engine protocols.
class ITunesRecordProtocol {
public:
    enum class Op {
        QueryStopState,
        AppClearStart,
        AppScaningWithProgress,
        AppScanItemWithFileItem,
        AppScanCompleted,
        AppCleaningWithItem,
        AppCleanCompleted,
    };
    virtual ~ITunesRecordProtocol() = default;
    virtual bool answers(Op) const { return true; }
    virtual bool queryStopState() { return false; }
    virtual void appClearStart(iTunesAppEntity*) { }
    virtual void appScaning(iTunesAppEntity*, double) { }
    virtual void appScanItem(iTunesAppEntity*, const std::shared_ptr<FileEntity>&) { }
    virtual void appScanCompleted(iTunesAppEntity*) { }
    // An entry (for backups, its device group) is gone: the removed share of the ticked bytes.
    virtual void appCleaning(iTunesAppEntity*, const std::shared_ptr<ItemBase>&, double, bool) { }
    virtual void appCleanCompleted(iTunesAppEntity*) { }
};

namespace ITunesRecordKind {
enum : int {
    iTunesAppEntity = 1710,
};
} // namespace ITunesRecordKind

// The media application (iTunes, Music or TV) in the tool box: six kinds of
// data it and iOS devices leave in the home folder (1 backups by device,
// 2 iOS applications, 4 media caches, 8 downloads, 16 iOS software updates,
// 32 extras), the category tree the page ticks, and their removal.
// Each scan hands the record to the scanners itself, so scans never share state.
class iTunesAppEntity : public AppEntity {
    Q_OBJECT

public:
    using FileList = QList<std::shared_ptr<FileEntity>>;
    using BackupList = QList<std::shared_ptr<BackupEntity>>;
    static constexpr qint64 kAllKinds = 63;

    iTunesAppEntity();
    ~iTunesAppEntity() override;

    static std::shared_ptr<AppEntity> create();
    int kind() const override { return ITunesRecordKind::iTunesAppEntity; }
    bool isKindOf(int k) const override { return k == ITunesRecordKind::iTunesAppEntity || AppEntity::isKindOf(k); }
    AppEntityClass entityClass() const override { return &iTunesAppEntity::create; }

    QString itunesVersion() const { return m_itunesVersion; }
    void setItunesVersion(const QString& v) { m_itunesVersion = v; }
    bool installed() const { return m_installed; }
    void setInstalled(bool v) { m_installed = v; }
    qint64 clearItems() const { return m_clearItems; }
    ITunesRecordProtocol* delegate() const { return m_delegate; }
    void setDelegate(ITunesRecordProtocol* v) { m_delegate = v; }

    BackupList iosBackups() const;
    // The file list of a kind (2 to 32); empty for others.
    FileList files(qint64 kind) const;
    QList<std::shared_ptr<ItemNode>> bindingItems() const;
    quint64 selectTotalSize() const { return m_selectTotalSize; }
    quint64 removedTotalSize() const { return m_removedTotalSize; }

    bool getStopState();
    void startQueryDetails(qint64 mask);
    QList<std::shared_ptr<ItemNode>> buildItemNodesWithCheckState(CheckState state);
    void startRemoveDetails();
    void clearAllData();

    // The folders (host paths) a kind's entries are listed from and must still lie in.
    static QStringList kindFolders(qint64 kind);
    static QString nodeKey(qint64 kind);

    quint64 totalSize() override;
    quint64 totalCount() override;
    void addUpSelectedCountAndSize() override;
    using AppEntity::setCheckState;
    void setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes) override;
    void checkRefreshNodes(RefreshList* refreshNodes) override;
    void notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes) override;
    CheckState selfCheckState() override;

    // --- filing of scanned entries (called from the scanner callbacks) ---
    std::shared_ptr<FileEntity> addStatus(const FileStatus* status, qint64 kind, bool checkPermission);
    std::shared_ptr<BackupFolderEntity> addBackupStatus(const FileStatus* status, bool checkPermission);

private:
    void reportFound(const std::shared_ptr<FileEntity>& item);
    // Removes one entry (record's, at path) when it is still where the scan found it; true when
    // it is gone. One left is noted on record with why (KeptRecords).
    bool removeEntry(const std::shared_ptr<ItemBase>& record, const QString& path, qint64 kind);
    void removeFiles(qint64 kind);
    void removeBackups();
    void gone(const std::shared_ptr<ItemBase>& reported, quint64 bytes);

    QString m_itunesVersion;
    std::atomic<bool> m_installed { false };
    std::atomic<qint64> m_clearItems { 0 };
    ITunesRecordProtocol* m_delegate = nullptr;
    mutable std::mutex m_listLock;
    BackupList m_iosBackups; // guarded by m_listLock, as are the lists below
    QHash<qint64, FileList> m_files;
    QList<std::shared_ptr<ItemNode>> m_bindingItems;
    std::atomic<quint64> m_selectTotalSize { 0 };
    std::atomic<quint64> m_removedTotalSize { 0 };
    std::atomic<qint64> m_totalItems { 0 };
    std::atomic<qint64> m_currIndex { 0 };
};
