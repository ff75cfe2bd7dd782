#include "Dunmere/MacFileAccesss/TrashOperation.h"
#include "Corvath/util/Locked.h"

#include "Corvath/category/NSStringExtendTool.h"
#include "Corvath/mac_file/file_traverse.h"
#include "Corvath/mac_file/find_user_cache/find_user_cache.h"
#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/KeptRecords.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"
#include "Dunmere/model/ItemSize.h"

#include "Platform/FolderNames.h"
#include "Platform/Paths.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString volumesFolder() { return Platform::rooted(QStringLiteral("/Volumes")); }

bool isVolume(const QString& path) { return path.startsWith(volumesFolder() + QLatin1Char('/')); }

bool isRealFolder(const QString& path)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The mounted volumes: the folders in /Volumes. A link there (the start-up
// disk shows up as one) is no removable volume.
QStringList mountedVolumes()
{
    QStringList out;
    const QString root = volumesFolder();
    const QStringList names = Platform::folderNames(root, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = root + QLatin1Char('/') + name;
        if (isRealFolder(path))
            out.append(path);
    }
    return out;
}

QString parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash > 0 ? path.left(slash) : QStringLiteral("/");
}

// Where the entries of a trash record live, and the folder the way down is checked from.
// A volume keeps one trash per user in .Trashes, named after the uid: the
// user's own is the one opened by that name, and .Trashes itself is never listed.
QString trashFolderOf(const DriveDataEntity& drive)
{
    const QString path = drive.absolutePath();
    return isVolume(path) ? path + QStringLiteral("/.Trashes/") + QString::number(Platform::userId()) : path;
}

QString anchorOf(const DriveDataEntity& drive)
{
    const QString path = drive.absolutePath();
    return isVolume(path) ? path : parentOf(path);
}

// A walked entry of a trash that is the user's to offer. Another user's entry
// (whoever put it there) stays when the trash is emptied, so it is neither
// listed nor counted, as in any other folder; what lies inside another user's
// folder stays with it.
bool offered(const FileStatus* status)
{
    return status && status->path && !status->kept && ScanGuard::mayOffer(QString::fromUtf8(status->path));
}

} // namespace

TrashOperation::TrashOperation() = default;

TrashOperation::~TrashOperation() = default;

DriveDataList TrashOperation::trashDatas() const
{
    std::lock_guard lock(m_dataLock);
    return DriveDataList(m_trashDatas.cbegin(), m_trashDatas.cend());
}

void TrashOperation::setTrashDatas(const DriveDataList& v)
{
    DriveDataList own(v.cbegin(), v.cend());
    own.removeAll(nullptr);
    std::lock_guard lock(m_dataLock);
    m_trashDatas.swap(own);
}

std::shared_ptr<DriveDataEntity> TrashOperation::currentDiskData() const
{
    return Locked::read(m_dataLock, m_currentDiskData);
}

void TrashOperation::setCurrentDiskData(const std::shared_ptr<DriveDataEntity>& v)
{
    Locked::write(m_dataLock, m_currentDiskData, v);
}

std::shared_ptr<DriveDataEntity> TrashOperation::currentDriveData() const
{
    return Locked::read(m_dataLock, m_currentDriveData);
}

void TrashOperation::setCurrentDriveData(const std::shared_ptr<DriveDataEntity>& v)
{
    Locked::write(m_dataLock, m_currentDriveData, v);
}

void TrashOperation::appendDrive(const std::shared_ptr<DriveDataEntity>& drive)
{
    std::lock_guard lock(m_dataLock);
    m_trashDatas.append(drive);
}

void TrashOperation::trashRecordFound(const FileStatus* status)
{
    if (status && status->file_type != 4 && !status->kept)
        ++m_totalCount;
}

FileList* TrashOperation::walkTrash(const QString& trashFolder)
{
    // Only the user's own trash is listed: a real folder all the way from the
    // home or the Mac root, owned by the user. One reached through a link, or
    // another user's folder under the user's name, is not.
    DescriptorWalk::Folder folder = DescriptorWalk::openListedFolder(trashFolder);
    struct stat st { };
    const bool real
        = folder.isOpen() && ::fstat(folder.fd(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == Platform::userId();
    FileList* tree = nullptr;
    if (real) {
        JunkFileRule::scan([this](const FileStatus* s) { trashRecordFound(s); },
            [&](JunkFileRule::FileCallback callback) {
                tree = mac_file::trv_all_file_at(
                    folder.release(), QFile::encodeName(trashFolder).constData(), callback, stopFlag());
            });
    }
    quint64 entries = 0;
    for (const FileList* node = tree; node; node = node->next)
        entries += offered(node->status) ? 1 : 0;
    TrashScanRemoveCallBack* d = delgate();
    if (entries != 0) {
        m_rootCount = entries;
        if (d)
            d->scanningTrashJunkPreStart();
    } else if (d) {
        d->scanningTrashJunk(nullptr);
    }
    return tree;
}

void TrashOperation::queryAllTrashes()
{
    const auto stopping = stopScope();
    m_totalCount = 0;
    const QStringList userTrashes
        = ExtendTool::isGreaterThanOrEqual(GeneralUtility::osVersion(), QStringLiteral("10.8"))
        ? GeneralUtility::pathWithSearchDirectory(102, 1)
        : QStringList { GeneralUtility::userTrashPath() };
    bool stopped = false;
    for (const QString& path : userTrashes) {
        if (!waitWhilePaused()) {
            stopped = true;
            break;
        }
        auto drive = std::make_shared<DriveDataEntity>();
        drive->setAbsolutePath(path);
        setCurrentDiskData(drive);
        appendDrive(drive);
        FileList* tree = walkTrash(path);
        getTrashDunmere(tree, true);
        free_file_list(tree);
    }
    if (!stopped) {
        for (const QString& volume : mountedVolumes()) {
            if (!waitWhilePaused())
                break;
            if (!isVolume(volume))
                continue;
            auto drive = std::make_shared<DriveDataEntity>();
            drive->setAbsolutePath(volume);
            setCurrentDriveData(drive);
            appendDrive(drive);
            FileList* tree = walkTrash(trashFolderOf(*drive));
            if (tree) {
                getTrashDunmere(tree, false);
                free_file_list(tree);
            }
        }
    }
    if (TrashScanRemoveCallBack* d = delgate())
        d->scanningTrashJunk(nullptr);
}

void TrashOperation::getTrashDunmere(FileList* list, bool isDisk)
{
    const qint64 kind = isDisk ? UserTrashKind : VolumeTrashKind;
    const std::shared_ptr<DriveDataEntity> target = isDisk ? currentDiskData() : currentDriveData();
    const QString anchor = target ? anchorOf(*target) : QString();
    for (FileList* node = list; node && target; node = node->next) {
        if (!waitWhilePaused())
            break;
        if (!offered(node->status))
            continue;
        // The walk measured what lies below each entry; a second walk of the trash would only repeat it.
        // An entry that is a folder leaves with its own entry too.
        FileStatus* status = node->status;
        const QString path = QString::fromUtf8(status->path);
        bool keepsOwn = status->has_allocated_size && status->keeps_own;
        const std::optional<quint64> below = status->has_allocated_size
            ? std::optional<quint64>(status->allocated_size)
            : GeneralUtility::sizeOfFileWithPath(path, &keepsOwn);
        const std::optional<quint64> size = ItemSize::withOwnEntry(path, below, keepsOwn);
        // A size cut short by Stop is no size: such an entry is not listed.
        if (!size)
            continue;
        status->size = int64_t(*size);
        auto entry = FileManageEntity::adopt(node, true, nullptr);
        entry->setScanFolder(anchor);
        countUpOfType(kind, 1);
        sizeUpOfType(kind, qint64(entry->size()));
        target->addChild(entry);
        entry->setParent(target);
        if (TrashScanRemoveCallBack* d = delgate())
            d->scanningTrashJunk(entry);
    }
    if (TrashScanRemoveCallBack* d = delgate())
        d->scanningTrashJunk(nullptr);
}

void TrashOperation::removeDriveDatas()
{
    const auto stopping = stopScope();
    for (const auto& drive : trashDatas()) {
        if (drive->checkState() == CheckState::Off)
            continue;
        if (!waitWhilePaused())
            break;
        const qint64 kind = isVolume(drive->absolutePath()) ? VolumeTrashKind : UserTrashKind;
        const QString inside = trashFolderOf(*drive) + QLatin1Char('/');
        const QString anchor = anchorOf(*drive);
        FileManageList removed;
        bool stopped = false;
        const DescriptorWalk::Sweep sweep;
        for (const auto& entry : drive->childs()) {
            if (!waitWhilePaused()) {
                stopped = true;
                break;
            }
            if (entry->checkState() != CheckState::On)
                continue;
            const QString path = entry->path();
            // Only what lies in this trash, reached through real folders.
            const bool inTrash = path.startsWith(inside);
            const bool ok = inTrash && KeptRecords::remove(entry, path, { anchor });
            if (!inTrash)
                KeptRecords::noteOutcome(entry, false, Platform::KeptReason::Changed);
            if (ok) {
                countDownOfType(kind, 1);
                sizeDownOfType(kind, qint64(entry->size()));
                removed.append(entry);
            }
            JunkFileRule::tellParent(*entry, ok);
            if (ok) {
                if (TrashScanRemoveCallBack* d = delgate())
                    d->removingTrashJunk(entry, true);
            }
        }
        drive->removeChilds(removed);
        if (stopped)
            break;
    }
    if (TrashScanRemoveCallBack* d = delgate())
        d->removingTrashJunk(nullptr, true);
}

void TrashOperation::clearAllData()
{
    std::lock_guard lock(m_dataLock);
    m_trashDatas.clear();
}
