#include "Dunmere/model/FileEntity.h"
#include "Corvath/util/Locked.h"

#include "Corvath/category/NSStringExtendTool.h"
#include "Corvath/category/NSStringExtendToolPath.h"
#include "Corvath/mac_file/file_list.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/PathText.h"
#include "Dunmere/RuntimeVar.h"
#include "Dunmere/model/LeafRecord.h"
#include "Marrowfield/TextCall.h"

#include "Platform/Workspace.h"

#include <QFile>
#include <QFileInfo>

#include <mutex>

FileEntity::FileEntity() = default;

FileEntity::FileEntity(const FileStatus* status) { initialWithFileStatus(status); }

FileEntity::~FileEntity() = default;

std::shared_ptr<FileEntity> FileEntity::create(const FileStatus* status)
{
    return std::make_shared<FileEntity>(status);
}

void FileEntity::initialWithFileStatus(const FileStatus* status)
{
    m_fileCount = 0;
    if (!status || !status->path || !*status->path)
        return;
    // A path that does not read back as the same bytes (a name that is not
    // UTF-8) would name another entry or none: such a record keeps no path, so
    // nobody offers it.
    const QString path = QFile::decodeName(status->path);
    if (QFile::encodeName(path) != QByteArray(status->path))
        return;
    // The permission text is at most three letters and always terminated by the scanner.
    const QString permission = QString::fromLatin1(status->permission, qstrnlen(status->permission, 3));
    {
        std::lock_guard lock(m_lock);
        m_filePath = path;
        if (!permission.isEmpty())
            m_permission = permission;
        m_fileName = QFileInfo(path).fileName();
    }
    m_tag = status->tag;
    m_link = status->link;
    m_fileType = status->file_type;
    m_size = status->size;
    m_modDate = status->modify_time;
}

QString FileEntity::filePath() const { return Locked::read(m_lock, m_filePath); }

void FileEntity::setFilePath(const QString& v) { Locked::write(m_lock, m_filePath, v); }

QString FileEntity::fileName() const { return Locked::read(m_lock, m_fileName); }

void FileEntity::setFileName(const QString& v) { Locked::write(m_lock, m_fileName, v); }

QString FileEntity::permission() const { return Locked::read(m_lock, m_permission); }

void FileEntity::setPermission(const QString& v) { Locked::write(m_lock, m_permission, v); }

// The shared icons of RuntimeVar, reached from any scanning or drawing thread.
static std::mutex s_iconLock;

static QImage sharedIcon(const QString& key)
{
    std::lock_guard lock(s_iconLock);
    return RuntimeVar::shared().extIconDict().value(key);
}

// Keeps the first icon stored under the key, so that all records share it.
static QImage keepIcon(const QString& key, const QImage& icon)
{
    if (icon.isNull())
        return icon;
    std::lock_guard lock(s_iconLock);
    auto& icons = RuntimeVar::shared().extIconDict();
    const auto it = icons.constFind(key);
    if (it != icons.cend())
        return *it;
    icons.insert(key, icon);
    return icon;
}

QImage FileEntity::image()
{
    QString path;
    QString name;
    {
        std::lock_guard lock(m_lock);
        if (!m_image.isNull())
            return m_image;
        path = m_filePath;
        name = m_fileName;
    }
    if (path.isEmpty())
        return QImage();
    const QString extension = PathText::extension(path);
    QImage icon;
    if (extension.isEmpty()) {
        // Content that names a type gets that type's icon below; the rest,
        // office documents included, the plain folder or file icon.
        const QString guessed = ExtendTool::fileExtension(path);
        if ((guessed.isEmpty() || guessed == QLatin1String("office")) && !ExtendTool::isUrl(path)
            && ExtendTool::fileExist(path)) {
            const QString key = ExtendTool::folderExist(path) ? QStringLiteral("folder") : QStringLiteral("file");
            icon = sharedIcon(key);
            if (icon.isNull())
                icon = keepIcon(key, GeneralUtility::iconForFile(path, 64));
        }
    }
    if (icon.isNull()) {
        icon = sharedIcon(extension);
        if (icon.isNull())
            icon = keepIcon(extension, Platform::Workspace::iconForFileType(PathText::extension(name)));
    }
    std::lock_guard lock(m_lock);
    if (m_image.isNull())
        m_image = icon;
    return m_image;
}

void FileEntity::setImage(const QImage& v) { Locked::write(m_lock, m_image, v); }

QObject* FileEntity::delegate() const
{
    std::lock_guard lock(m_lock);
    return m_delegate.data();
}

void FileEntity::setDelegate(QObject* v) { Locked::write(m_lock, m_delegate, v); }

quint64 FileEntity::totalCount() { return LeafRecord::totalCount(*this); }

quint64 FileEntity::totalSize()
{
    const qint64 own = size();
    return LeafRecord::totalSize(*this, own > 0 ? quint64(own) : 0);
}

void FileEntity::setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes)
{
    ItemBase::setCheckState(state, changeChildState, refreshNodes);
    LeafRecord::followState(*this, state);
}

void FileEntity::notifyCheckStateChanged(CheckState, RefreshList* refreshNodes)
{
    LeafRecord::notifyParent(*this, refreshNodes);
}

void FileEntity::changeCheckState()
{
    if (QObject* d = delegate())
        TextCall::send(d, "changeCheckState", { QVariant::fromValue<QObject*>(this) });
}
