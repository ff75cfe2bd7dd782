#pragma once
#include "Dunmere/model/ScanRecordKind.h"
#include "Marrowfield/ItemBase.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

struct FileList;
class FileManageEntity;

using FileManageList = QList<std::shared_ptr<FileManageEntity>>;

// One entry of a trash, with its sub-entries, made from a node of a traversal.
class FileManageEntity : public ItemBase {
    Q_OBJECT
    Q_PROPERTY(QString path READ path)
    Q_PROPERTY(QString fileName READ fileName)
    Q_PROPERTY(quint64 size READ size)
    Q_PROPERTY(quint64 createdDate READ createdDate)
    Q_PROPERTY(quint64 modifiedDate READ modifiedDate)
    Q_PROPERTY(quint64 lastUseDate READ lastUseDate)
    Q_PROPERTY(qint64 fileCategory READ fileCategory)

public:
    // File categories, four-character codes.
    enum : qint64 {
        Folder = 0x666C6473, // flds
        Archive = 0x61637673, // acvs
        Audio = 0x6D736963, // msic
        Video = 0x6D766973, // mvis
        Picture = 0x696D6773, // imgs
        Document = 0x64636D74, // dcmt
        Other = 0x6F746873, // oths
    };

    FileManageEntity();
    // Builds the entry from the node; the node is only read while building
    // (the caller frees the traversal right after). With hasSubDir every
    // folder below gets its entries; without, a folder gets its direct
    // entries only when none of them is a folder. Entries removal leaves
    // (another user's, and what lies in their folders) are not among them.
    FileManageEntity(const FileList* node, bool hasSubDir, QObject* delegate);
    ~FileManageEntity() override;

    static std::shared_ptr<FileManageEntity> create(const FileList* node, bool hasSubDir, QObject* delegate);
    // The same entry, which takes the records below node off the traversal
    // (node->child is then null) and makes its sub-entries from them only when
    // first asked: a trash holds many times more files than entries, and the
    // page lists the entries alone.
    static std::shared_ptr<FileManageEntity> adopt(FileList* node, bool hasSubDir, QObject* delegate);

    int kind() const override { return ScanRecordKind::FileManageEntity; }
    bool isKindOf(int k) const override { return k == ScanRecordKind::FileManageEntity || ItemBase::isKindOf(k); }

    // Not owned.
    QObject* delegate() const;
    void setDelegate(QObject* v);
    QString path() const;
    void setPath(const QString& v);
    QString fileName() const;
    void setFileName(const QString& v);
    quint64 size() const { return m_size; }
    void setSize(quint64 v) { m_size = v; }
    quint64 createdDate() const { return m_createdDate; }
    void setCreatedDate(quint64 v) { m_createdDate = v; }
    quint64 modifiedDate() const { return m_modifiedDate; }
    void setModifiedDate(quint64 v) { m_modifiedDate = v; }
    // Read from the item when first asked for: a trash holds thousands of entries,
    // few of whose rows ever show it.
    quint64 lastUseDate() const;
    void setLastUseDate(quint64 v);
    qint64 fileCategory() const { return m_fileCategory; }
    void setFileCategory(qint64 v) { m_fileCategory = v; }
    FileManageList subFileManages() const;
    void setSubFileManages(const FileManageList& v);
    // The folder the entry was found below; removal checks the way from it
    // (ScanGuard) and refuses an entry without one.
    QString scanFolder() const;
    void setScanFolder(const QString& v);

    quint64 totalCount() override;
    quint64 totalSize() override;
    using ItemBase::setCheckState;
    void setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes) override;
    void checkRefreshNodes(RefreshList*) override { }
    void notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes) override;

    // The stored icon, else the workspace icon of path, which is then kept.
    QImage icon() override;
    // Years, months, days, hours, minutes and seconds since the last use, packed.
    quint64 timeGap() const;
    // 1 moves the entry to the Trash, 2 deletes it; any other method does nothing.
    bool removeFromDunmereWithMethod(qint64 method);
    static qint64 getFileCategory(const QString& extension);

private:
    void fillEntity(const FileList* node, bool hasSubDir, QObject* delegate);
    // Whether the entry of node lists what lies in it (a folder, not a package).
    static bool fillsItself(const FileList* node, bool hasSubDir);
    // The entries of first and its siblings.
    static FileManageList entriesOf(const FileList* first, bool hasSubDir, QObject* delegate);
    void releaseUnmade() const;

    // Held while the sub-entries are made from the records; m_lock is not, so
    // the entry's other fields stay readable meanwhile.
    mutable std::mutex m_making;
    mutable FileList* m_unmade = nullptr; // the records of the sub-entries not made yet; guarded by m_making
    bool m_unmadeHasSubDir = false;
    QPointer<QObject> m_unmadeDelegate;

    QPointer<QObject> m_delegate; // guarded by m_lock, like the texts and the list
    QString m_path;
    QString m_fileName;
    std::atomic<quint64> m_size { 0 };
    std::atomic<quint64> m_createdDate { 0 };
    std::atomic<quint64> m_modifiedDate { 0 };
    mutable std::atomic<quint64> m_lastUseDate { 0 };
    mutable std::atomic<bool> m_lastUseUnread { false };
    quint64 m_accessTime = 0; // what stands for the last use where the item tells none
    std::atomic<qint64> m_fileCategory { 0 };
    mutable FileManageList m_subFileManages; // made late from m_unmade
    QString m_scanFolder;
};

// The trash of the user or of one volume: a node over its entries, although
// it is an item.
class DriveDataEntity : public ItemBase {
    Q_OBJECT
    Q_PROPERTY(QString absolutePath READ absolutePath)

public:
    DriveDataEntity();
    ~DriveDataEntity() override;

    int kind() const override { return ScanRecordKind::DriveDataEntity; }
    bool isKindOf(int k) const override { return k == ScanRecordKind::DriveDataEntity || ItemBase::isKindOf(k); }

    // The user's trash folder, or the root of a volume.
    QString absolutePath() const;
    void setAbsolutePath(const QString& v);
    FileManageList childs() const;
    void setChilds(const FileManageList& v);
    void addChild(const std::shared_ptr<FileManageEntity>& child);
    void removeChilds(const FileManageList& gone);

    // Sums over the children, stored and returned.
    quint64 totalSize() override;
    quint64 totalCount() override;
    quint64 selectedSize() override;
    quint64 selectedCount() override;
    void addUpSelectedCountAndSize() override;
    using ItemBase::setCheckState;
    void setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes) override;
    void checkRefreshNodes(RefreshList* refreshNodes) override;
    void notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes) override;
    CheckState selfCheckState() override;
    // By the value at keyPath, compared as Finder does.
    void sort(const QString& keyPath, bool isAscending);

private:
    QString m_absolutePath; // guarded by m_lock, like the children
    FileManageList m_childs;
};
