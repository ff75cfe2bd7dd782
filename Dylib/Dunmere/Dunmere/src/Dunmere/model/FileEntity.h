#pragma once
#include "Dunmere/model/ScanRecordKind.h"
#include "Marrowfield/ItemBase.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>

struct FileStatus;

// One file or folder a junk scan found: what the scanner's record told of it,
// and the leaf behaviour of a row in the result tree. The browser and tool-box
// records derive from it.
class FileEntity : public ItemBase {
    Q_OBJECT
    Q_PROPERTY(QString filePath READ filePath)
    Q_PROPERTY(QString fileName READ fileName)
    Q_PROPERTY(qint64 size READ size)
    Q_PROPERTY(qint64 modDate READ modDate)

public:
    FileEntity();
    // The record is only read; the scanner frees it.
    explicit FileEntity(const FileStatus* status);
    ~FileEntity() override;

    static std::shared_ptr<FileEntity> create(const FileStatus* status);

    int kind() const override { return ScanRecordKind::FileEntity; }
    bool isKindOf(int k) const override { return k == ScanRecordKind::FileEntity || ItemBase::isKindOf(k); }

    // Takes path, permission, name, tag, link, type, size and time from the
    // record; fileCount goes to 0 and nothing else happens for a record
    // without a path or with one that does not read back as the same bytes.
    void initialWithFileStatus(const FileStatus* status);

    QString filePath() const;
    void setFilePath(const QString& v);
    QString fileName() const;
    void setFileName(const QString& v);
    QString permission() const;
    void setPermission(const QString& v);
    // The row icon, made on first use and kept: every folder without an
    // extension shares one, every plain file without one another, and every
    // extension has one per process.
    QImage image();
    void setImage(const QImage& v);
    qint16 tag() const { return m_tag; }
    void setTag(qint16 v) { m_tag = v; }
    qint32 link() const { return m_link; }
    void setLink(qint32 v) { m_link = v; }
    qint32 fileType() const { return m_fileType; }
    void setFileType(qint32 v) { m_fileType = v; }
    qint64 size() const { return m_size; }
    void setSize(qint64 v) { m_size = v; }
    qint64 fileCount() const { return m_fileCount; }
    void setFileCount(qint64 v) { m_fileCount = v; }
    qint64 modDate() const { return m_modDate; }
    void setModDate(qint64 v) { m_modDate = v; }
    bool isChecked() const { return m_isChecked; }
    void setIsChecked(bool v) { m_isChecked = v; }
    // Not owned; asked for changeCheckState with this record.
    QObject* delegate() const;
    void setDelegate(QObject* v);

    // The stored total, else 1 (stored); the stored size, else size (stored).
    quint64 totalCount() override;
    quint64 totalSize() override;
    using ItemBase::setCheckState;
    // Selected figures follow the state: the totals when checked, else 0.
    void setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes) override;
    // A file never asks for its own row refresh.
    void checkRefreshNodes(RefreshList*) override { }
    // Adds itself to the rows and lets the parent derive its state again.
    void notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes) override;
    void changeCheckState();

protected:
    QString m_filePath; // guarded by m_lock, like the other texts and the image
    QString m_fileName;
    QString m_permission;
    QImage m_image;
    std::atomic<qint16> m_tag { 0 };
    std::atomic<qint32> m_link { 0 };
    std::atomic<qint32> m_fileType { 0 };
    std::atomic<qint64> m_size { 0 };
    std::atomic<qint64> m_fileCount { 0 };
    std::atomic<qint64> m_modDate { 0 };
    std::atomic<bool> m_isChecked { false };
    QPointer<QObject> m_delegate; // guarded by m_lock
};

using FileEntityList = QList<std::shared_ptr<FileEntity>>;
