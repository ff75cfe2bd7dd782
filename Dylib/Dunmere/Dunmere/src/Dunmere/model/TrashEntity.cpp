/*
 * Turns the nodes of a folder traversal into trash entries, and keeps the sums and check state of
 * a whole trash over them. An entry copies its node's figures at once; its sub-entries are either
 * built in the same pass or left as raw records and made when the list is first read. Lists are
 * handed out as copies, so work on the children runs without the record's lock. Where the mutex
 * for making sub-entries and the record's lock are both needed, the former is taken first. An
 * entry needs its scan folder set before it can be removed.
 */
#include "Dunmere/model/TrashEntity.h"
#include "Corvath/util/Locked.h"

#include "Corvath/category/NSDateExtendTool.h"
#include "Corvath/mac_file/file_list.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/PathText.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"
#include "Dunmere/model/LeafRecord.h"
#include "Marrowfield/ChildSums.h"
#include "Marrowfield/FinderOrder.h"

#include "Platform/Metadata.h"
#include "Platform/Workspace.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

} // namespace

// ---- FileManageEntity ------------------------------------------------------

FileManageEntity::FileManageEntity() = default;

FileManageEntity::FileManageEntity(const FileList* node, bool hasSubDir, QObject* delegate)
{
    fillEntity(node, hasSubDir, delegate);
}

FileManageEntity::~FileManageEntity() { releaseUnmade(); }

// The pointer is cleared as the records are handed over, so a later call, such as the
// destructor's, cannot free them twice. Outside the destructor the caller must hold m_making.
void FileManageEntity::releaseUnmade() const
{
    // Siblings and their records only: what lies above was the traversal's.
    free_file_list_method(std::exchange(m_unmade, nullptr));
}

std::shared_ptr<FileManageEntity> FileManageEntity::create(const FileList* node, bool hasSubDir, QObject* delegate)
{
    return std::make_shared<FileManageEntity>(node, hasSubDir, delegate);
}

std::shared_ptr<FileManageEntity> FileManageEntity::adopt(FileList* node, bool hasSubDir, QObject* delegate)
{
    auto entry = std::make_shared<FileManageEntity>();
    // The children are unhooked before fillEntity runs: it then finds node->child null and builds
    // no sub-entries, which is what puts the work off.
    FileList* below = node && fillsItself(node, hasSubDir) ? std::exchange(node->child, nullptr) : nullptr;
    entry->fillEntity(node, hasSubDir, delegate);
    if (below) {
        // The parent node stays with the traversal and is freed with it, so the detached records
        // must not keep pointing at it.
        for (FileList* child = below; child; child = child->next)
            child->parent = nullptr;
        entry->m_unmade = below;
        // The late build needs the same arguments as an immediate one. The delegate is held
        // through a QPointer and reads as null if it is destroyed before then.
        entry->m_unmadeHasSubDir = hasSubDir;
        entry->m_unmadeDelegate = delegate;
    }
    return entry;
}

// Needs a non-null node, but tolerates a missing status because adopt() asks before fillEntity has
// checked it. With hasSubDir false, a folder holding two files qualifies, while one holding two
// files and a folder does not and lists nothing at all.
bool FileManageEntity::fillsItself(const FileList* node, bool hasSubDir)
{
    const FileStatus* r = node->status;
    return r && r->path && r->file_type == 4 && !r->extension && (hasSubDir || !r->has_sub_dir);
}

void FileManageEntity::fillEntity(const FileList* node, bool hasSubDir, QObject* delegate)
{
    const FileStatus* r = node ? node->status : nullptr;
    // Such an entry stays blank: its category is 0, and since the unread flag is not set,
    // lastUseDate() returns 0 without asking for metadata.
    if (!r || !r->path)
        return;
    const QString path = QString::fromUtf8(r->path);
    const QString name = PathText::lastComponent(path);
    setPath(path);
    setFileName(name);
    // Negative values become 0 before the cast, here and for the times below; cast directly, -1
    // would turn into the largest quint64.
    m_size = r->size > 0 ? quint64(r->size) : 0;
    m_createdDate = quint64(std::max<int64_t>(r->change_time, 0));
    m_modifiedDate = quint64(std::max<int64_t>(r->modify_time, 0));
    // (A link whose end is gone has no status from the walk: 0.)
    m_accessTime = quint64(std::max<int64_t>(r->access_time, 0));
    m_lastUseUnread = true;
    // A package folder (one with an extension) is one item, like a file.
    if (r->file_type != 4 || r->extension) {
        // Only a dot after the first character starts an extension: "a.tar.gz" is looked up as
        // "gz", while ".profile" has its dot at 0 and becomes Other.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        m_fileCategory = dot > 0 ? getFileCategory(name.mid(dot + 1)) : Other;
        return;
    }
    m_fileCategory = Folder;
    if (!fillsItself(node, hasSubDir))
        return;
    // Recurses through entriesOf(), create() and the constructor, one round for each folder level.
    // After adopt() has taken the children this stores an empty list.
    setSubFileManages(entriesOf(node->child, hasSubDir, delegate));
}

FileManageList FileManageEntity::entriesOf(const FileList* first, bool hasSubDir, QObject* delegate)
{
    FileManageList subs;
    // What removal leaves (another user's, and what lies in their folders) is no part of the entry.
    for (const FileList* child = first; child; child = child->next) {
        // A kept record is skipped together with everything below it. A child without a status is
        // not skipped and yields a blank entry.
        if (!child->status || !child->status->kept)
            subs.append(create(child, hasSubDir, delegate));
    }
    return subs;
}

QObject* FileManageEntity::delegate() const
{
    std::lock_guard lock(m_lock);
    return m_delegate.data();
}

void FileManageEntity::setDelegate(QObject* v) { Locked::write(m_lock, m_delegate, v); }

QString FileManageEntity::path() const { return Locked::read(m_lock, m_path); }

void FileManageEntity::setPath(const QString& v) { Locked::write(m_lock, m_path, v); }

QString FileManageEntity::fileName() const { return Locked::read(m_lock, m_fileName); }

void FileManageEntity::setFileName(const QString& v) { Locked::write(m_lock, m_fileName, v); }

FileManageList FileManageEntity::subFileManages() const
{
    // A second reader waits here while the first makes the list, then finds m_unmade null and
    // takes the finished one, so the entries are made once and all callers share them.
    std::lock_guard making(m_making);
    if (m_unmade) {
        // Built before m_lock is taken, as a large folder can take long. Declared ahead of the
        // lock, subs also outlives it, so the replaced list is destroyed after the unlock.
        FileManageList subs = entriesOf(m_unmade, m_unmadeHasSubDir, m_unmadeDelegate.data());
        releaseUnmade();
        std::lock_guard lock(m_lock);
        m_subFileManages.swap(subs);
    }
    std::lock_guard lock(m_lock);
    // Copying by iterators gives the caller a list of its own instead of one sharing Qt's
    // copy-on-write data; the entries themselves are shared.
    return FileManageList(m_subFileManages.cbegin(), m_subFileManages.cend());
}

void FileManageEntity::setSubFileManages(const FileManageList& v)
{
    FileManageList own(v.cbegin(), v.cend());
    std::lock_guard making(m_making);
    // Without this the next read would make entries from the old records and overwrite the list
    // set here.
    releaseUnmade();
    std::lock_guard lock(m_lock);
    m_subFileManages.swap(own);
}

QString FileManageEntity::scanFolder() const { return Locked::read(m_lock, m_scanFolder); }

void FileManageEntity::setScanFolder(const QString& v) { Locked::write(m_lock, m_scanFolder, v); }

QImage FileManageEntity::icon()
{
    QString path;
    {
        std::lock_guard lock(m_lock);
        if (!m_icon.isNull())
            return m_icon;
        path = m_path;
    }
    // Looked up without the lock, so two threads may both get here. The second check below lets
    // the first stored icon win, and both return that one.
    const QImage made = Platform::Workspace::iconForFile(path);
    std::lock_guard lock(m_lock);
    if (m_icon.isNull())
        m_icon = made;
    return m_icon;
}

quint64 FileManageEntity::totalCount() { return LeafRecord::totalCount(*this); }

quint64 FileManageEntity::totalSize() { return LeafRecord::totalSize(*this, size()); }

void FileManageEntity::setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes)
{
    ItemBase::setCheckState(state, changeChildState, refreshNodes);
    LeafRecord::followState(*this, state);
}

void FileManageEntity::notifyCheckStateChanged(CheckState, RefreshList* refreshNodes)
{
    // An entry does not derive its state from its sub-entries, so the state passed in is ignored
    // and only the parent is told.
    LeafRecord::notifyParent(*this, refreshNodes);
}

quint64 FileManageEntity::lastUseDate() const
{
    if (!m_lastUseUnread.load())
        return m_lastUseDate;
    // Only the one key, not every attribute of the item (whose kind alone
    // means a look at its type). Reading it tells whether the item is there;
    // only a failed read costs a look of its own.
    const QString at = path();
    int error = 0;
    const QVariant lastUsed = Platform::Metadata::value(at, QStringLiteral("kMDItemLastUsedDate"), &error);
    // ENODATA (no such attribute) and ENOTSUP (attributes not supported) still mean the item was
    // reached, so they spare the existence check.
    const bool read = error == 0 || error == ENODATA || error == ENOTSUP;
    // Remains 0 for an item that is gone. That 0 is stored as well, so the item is not asked for
    // again.
    quint64 date = 0;
    if (read || QFileInfo::exists(at)) {
        if (lastUsed.canConvert<QDateTime>() && lastUsed.toDateTime().isValid())
            date = quint64(std::max(0.0, ExtendTool::getTimeStampFrom1970(lastUsed.toDateTime())));
        else
            date = m_accessTime;
    }
    // The date is stored before the flag is cleared: a reader that sees the flag down must find
    // the date in place. setLastUseDate() keeps the same order.
    m_lastUseDate = date;
    m_lastUseUnread = false;
    return date;
}

void FileManageEntity::setLastUseDate(quint64 v)
{
    m_lastUseDate = v;
    m_lastUseUnread = false;
}

quint64 FileManageEntity::timeGap() const
{
    // Goes through lastUseDate(), so the first call may read the item's metadata.
    return quint64(ExtendTool::getTimeGapWithTimeStamp1970(double(lastUseDate())));
}

bool FileManageEntity::removeFromDunmereWithMethod(qint64 method)
{
    if (method != 1 && method != 2)
        return false;
    const QString p = path();
    const QString folder = scanFolder();
    // Both removal calls check the path against this folder; without it there is nothing to check
    // against, so the entry is refused.
    if (folder.isEmpty())
        return false;
    return method == 1 ? ScanGuard::moveToTrashUnder(p, { folder }) : ScanGuard::removeUnder(p, { folder });
}

qint64 FileManageEntity::getFileCategory(const QString& extension)
{
    switch (GeneralUtilityAttributes::kindOfExtension(extension)) {
    case GeneralUtilityAttributes::FileKind::Archive:
        return Archive;
    case GeneralUtilityAttributes::FileKind::Audio:
        return Audio;
    case GeneralUtilityAttributes::FileKind::Video:
        return Video;
    case GeneralUtilityAttributes::FileKind::Picture:
        return Picture;
    case GeneralUtilityAttributes::FileKind::Text:
        return Document;
    case GeneralUtilityAttributes::FileKind::None:
        break;
    }
    return Other;
}

// ---- DriveDataEntity -------------------------------------------------------

DriveDataEntity::DriveDataEntity() = default;

DriveDataEntity::~DriveDataEntity() = default;

QString DriveDataEntity::absolutePath() const { return Locked::read(m_lock, m_absolutePath); }

void DriveDataEntity::setAbsolutePath(const QString& v) { Locked::write(m_lock, m_absolutePath, v); }

FileManageList DriveDataEntity::childs() const
{
    std::lock_guard lock(m_lock);
    return FileManageList(m_childs.cbegin(), m_childs.cend());
}

void DriveDataEntity::setChilds(const FileManageList& v)
{
    // Nulls are dropped here and refused in addChild(), which lets sort() dereference each child
    // without a test.
    FileManageList own = ChildSums::withoutNulls(v);
    std::lock_guard lock(m_lock);
    m_childs.swap(own);
}

void DriveDataEntity::addChild(const std::shared_ptr<FileManageEntity>& child)
{
    if (!child)
        return;
    std::lock_guard lock(m_lock);
    m_childs.append(child);
}

void DriveDataEntity::removeChilds(const FileManageList& gone)
{
    if (gone.isEmpty())
        return;
    std::lock_guard lock(m_lock);
    // Compares pointers, not paths: another entry object for the same file stays, while a child
    // listed twice is removed twice.
    m_childs.removeIf([&gone](const std::shared_ptr<FileManageEntity>& c) { return gone.contains(c); });
}

quint64 DriveDataEntity::totalSize()
{
    // Works on a copy, so m_lock is free while the children are asked. The three sums below do the
    // same, and each read also refreshes the stored figure.
    const quint64 sum = ChildSums::sum(childs(), &Base::totalSize);
    setTotalSize(sum);
    return sum;
}

quint64 DriveDataEntity::totalCount()
{
    const quint64 sum = ChildSums::sum(childs(), &Base::totalCount);
    setTotalCount(sum);
    return sum;
}

quint64 DriveDataEntity::selectedSize()
{
    const quint64 sum = ChildSums::sum(childs(), &Base::selectedSize);
    setSelectedSize(sum);
    return sum;
}

quint64 DriveDataEntity::selectedCount()
{
    const quint64 sum = ChildSums::sum(childs(), &Base::selectedCount);
    setSelectedCount(sum);
    return sum;
}

void DriveDataEntity::addUpSelectedCountAndSize() { ChildSums::storeSelected(*this, childs()); }

void DriveDataEntity::setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes)
{
    Base::setCheckState(state);
    if (!changeChildState)
        return;
    const FileManageList all = childs();
    // With no entries nothing can be selected, so both figures are 0 even when the state set is a
    // full tick.
    if (all.isEmpty()) {
        setSelectedCount(0);
        setSelectedSize(0);
        return;
    }
    ChildSums::pushDown(all, state, changeChildState, refreshNodes);
    ChildSums::selectFromState(*this, state);
}

void DriveDataEntity::checkRefreshNodes(RefreshList* refreshNodes) { ChildSums::appendIfCounted(*this, refreshNodes); }

void DriveDataEntity::notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes)
{
    // A mixed state passed in is replaced by one worked out from the children. Without children
    // there is nothing to work it out from, and the stored state stays.
    if (state == CheckState::Mixed && !childs().isEmpty())
        Base::setCheckState(selfCheckState());
    // Stands in when the caller gave no list, so that passUp() gets one in either case; what it
    // collects is then dropped on return.
    RefreshList own;
    ChildSums::passUp(*this, parent(), refreshNodes ? refreshNodes : &own);
}

CheckState DriveDataEntity::selfCheckState() { return ChildSums::storeDerived(*this, childs()); }

void DriveDataEntity::sort(const QString& keyPath, bool isAscending)
{
    const FileManageList before = childs();
    if (before.isEmpty())
        return;
    // Sorts a copy without the lock, since reading the keys calls into each child. The values go
    // into the comparison as text.
    FileManageList sorted = finderSorted(
        before, [&](const std::shared_ptr<FileManageEntity>& c) { return c->valueForKeyPath(keyPath).toString(); },
        isAscending);
    std::lock_guard lock(m_lock);
    // Someone changed the entries meanwhile: their order wins.
    if (m_childs == before)
        m_childs.swap(sorted);
}
