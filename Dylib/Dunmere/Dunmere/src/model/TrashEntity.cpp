/*
 * Turns scanned file nodes into a tree of entries that can be ticked, measured, given an icon and
 * moved to the trash or deleted, and gathers such trees under a drive entry. Ticks travel down
 * through setCheckState, while notifyCheckStateChanged carries a change upwards so that a drive
 * works out its state again from its children. Paths, names and lists are copied or swapped under
 * m_lock, and the drive's loops run on a copied list, so children are called without the lock
 * held. An entry needs its scan folder set before it can be removed from disk.
 */
#include "model/TrashEntity.h"

#include "MacFileAccesss/ScanGuard.h"
#include "category/NSDateExtendTool.h"
#include "mac_file/file_list.h"
#include "model/LeafRecord.h"
#include "util/GeneralUtility.h"

#include "Platform/Workspace.h"

#include <QCollator>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace {

// The extension of the last component; a leading dot starts no extension.
QString extensionOf(const QString& path)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The last dot decides: "a.tar.gz" gives "gz", while ".profile" has its dot at 0 and gives an
    // empty string.
    return dot > 0 ? name.mid(dot + 1) : QString();
}

// Without a slash lastIndexOf gives -1 and the whole string is taken; a path that ends in a slash
// gives an empty name.
QString lastComponent(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

} // namespace

// ---- FileManageEntity ------------------------------------------------------

FileManageEntity::FileManageEntity() = default;

FileManageEntity::FileManageEntity(const FileList* node, bool hasSubDir, QObject* delegate)
{
    fillEntity(node, hasSubDir, delegate);
}

FileManageEntity::~FileManageEntity() = default;

std::shared_ptr<FileManageEntity> FileManageEntity::create(const FileList* node, bool hasSubDir, QObject* delegate)
{
    return std::make_shared<FileManageEntity>(node, hasSubDir, delegate);
}

// Copies one scanned node into the entry and, for a plain folder, builds the children by recursion
// through create().
void FileManageEntity::fillEntity(const FileList* node, bool hasSubDir, QObject* delegate)
{
    const FileStatus* r = node ? node->status : nullptr;
    // A node without a status or a path leaves the entry as it was.
    if (!r || !r->path)
        return;
    const QString path = QString::fromUtf8(r->path);
    setPath(path);
    setFileName(lastComponent(path));
    // Negative sizes and times become 0 before the cast, since -1 as an unsigned number would be
    // enormous.
    m_size = r->size > 0 ? quint64(r->size) : 0;
    m_createdDate = quint64(std::max<int64_t>(r->change_time, 0));
    m_modifiedDate = quint64(std::max<int64_t>(r->modify_time, 0));
    // The last-used date from the file's metadata is preferred and the access time is the
    // fallback. A path that no longer exists keeps the last-use date the entry already had.
    if (QFileInfo::exists(path)) {
        const QVariant lastUsed = GeneralUtility::specialAttributesOfFile(path).value(QStringLiteral("kMDItemLastUsedDate"));
        if (lastUsed.canConvert<QDateTime>() && lastUsed.toDateTime().isValid())
            m_lastUseDate = quint64(std::max(0.0, ExtendTool::getTimeStampFrom1970(lastUsed.toDateTime())));
        else
            m_lastUseDate = quint64(std::max<int64_t>(r->access_time, 0));
    }
    // A package folder (one with an extension) is one item, like a file.
    if (r->file_type != 4 || r->extension) {
        const QString ext = extensionOf(path);
        m_fileCategory = ext.isEmpty() ? Other : getFileCategory(ext);
        return;
    }
    m_fileCategory = Folder;
    // With hasSubDir false, a folder flagged as having subfolders is left unexpanded; one without
    // them still gets its children.
    if (!hasSubDir && r->has_sub_dir)
        return;
    FileManageList subs;
    for (const FileList* child = node->child; child; child = child->next)
        subs.append(create(child, hasSubDir, delegate));
    setSubFileManages(subs);
}

QObject* FileManageEntity::delegate() const
{
    std::lock_guard lock(m_lock);
    return m_delegate.data();
}

void FileManageEntity::setDelegate(QObject* v)
{
    std::lock_guard lock(m_lock);
    m_delegate = v;
}

QString FileManageEntity::path() const
{
    std::lock_guard lock(m_lock);
    return m_path;
}

void FileManageEntity::setPath(const QString& v)
{
    std::lock_guard lock(m_lock);
    m_path = v;
}

QString FileManageEntity::fileName() const
{
    std::lock_guard lock(m_lock);
    return m_fileName;
}

void FileManageEntity::setFileName(const QString& v)
{
    std::lock_guard lock(m_lock);
    m_fileName = v;
}

FileManageList FileManageEntity::subFileManages() const
{
    // The iterator pair builds a separate list, so the caller can walk it without the lock. The
    // entries in it are still the shared ones.
    std::lock_guard lock(m_lock);
    return FileManageList(m_subFileManages.cbegin(), m_subFileManages.cend());
}

void FileManageEntity::setSubFileManages(const FileManageList& v)
{
    // The copy is made before locking. After the swap own holds the old list, and since locals are
    // destroyed in reverse order, the old entries are released once the lock is gone.
    FileManageList own(v.cbegin(), v.cend());
    std::lock_guard lock(m_lock);
    m_subFileManages.swap(own);
}

QString FileManageEntity::scanFolder() const
{
    std::lock_guard lock(m_lock);
    return m_scanFolder;
}

void FileManageEntity::setScanFolder(const QString& v)
{
    std::lock_guard lock(m_lock);
    m_scanFolder = v;
}

// Looks the icon up on first use and keeps it. The lookup runs without the lock, so two threads
// may both do it; the first result stored wins. A null result is not remembered, so the next call
// tries again.
QImage FileManageEntity::icon()
{
    QString path;
    {
        std::lock_guard lock(m_lock);
        if (!m_icon.isNull())
            return m_icon;
        path = m_path;
    }
    const QImage made = Platform::Workspace::iconForFile(path);
    std::lock_guard lock(m_lock);
    if (m_icon.isNull())
        m_icon = made;
    return m_icon;
}

quint64 FileManageEntity::totalCount() { return LeafRecord::totalCount(*this); }

quint64 FileManageEntity::totalSize() { return LeafRecord::totalSize(*this, size()); }

void FileManageEntity::setCheckState(qint64 state, bool changeChildState, RefreshList* refreshNodes)
{
    ItemBase::setCheckState(state, changeChildState, refreshNodes);
    LeafRecord::followState(*this, state);
}

// The reported state is ignored, because a leaf has no mixed state of its own to work out here;
// the news just goes on to the parent.
void FileManageEntity::notifyCheckStateChanged(qint64, RefreshList* refreshNodes)
{
    LeafRecord::notifyParent(*this, refreshNodes);
}

quint64 FileManageEntity::timeGap() const
{
    return quint64(ExtendTool::getTimeGapWithTimeStamp1970(double(lastUseDate())));
}

// Method 1 moves the file to the trash and method 2 deletes it; other values fail. The path must
// also pass the check against the scan folder, so an entry whose folder was not set is refused.
bool FileManageEntity::removeFromDunmereWithMethod(qint64 method)
{
    if (method != 1 && method != 2)
        return false;
    const QString p = path();
    const QString folder = scanFolder();
    if (folder.isEmpty())
        return false;
    switch (ScanGuard::check(p, folder)) {
    case ScanGuard::Verdict::Refused:
        return false;
    case ScanGuard::Verdict::Gone:
        // A file that has already gone counts as deleted, but not as moved to the trash, since
        // nothing was put there.
        return method == 2;
    case ScanGuard::Verdict::Safe:
        break;
    }
    return method == 1 ? GeneralUtility::moveToTrash(p) : GeneralUtility::remove(p);
}

// The tests run in a fixed order and the first match wins, so an extension accepted by both the
// archive and the text test is an Archive.
qint64 FileManageEntity::getFileCategory(const QString& extension)
{
    // The kind tests read the extension of a name.
    const QString name = QStringLiteral("x.") + extension;
    if (GeneralUtility::isArchiveFile(name))
        return Archive;
    if (GeneralUtility::isAudioFile(name))
        return Audio;
    if (GeneralUtility::isVideoFile(name))
        return Video;
    if (GeneralUtility::isPictureFile(name))
        return Picture;
    if (GeneralUtility::isTextFile(name))
        return Document;
    return Other;
}

// ---- DriveDataEntity -------------------------------------------------------

DriveDataEntity::DriveDataEntity() = default;

DriveDataEntity::~DriveDataEntity() = default;

QString DriveDataEntity::absolutePath() const
{
    std::lock_guard lock(m_lock);
    return m_absolutePath;
}

void DriveDataEntity::setAbsolutePath(const QString& v)
{
    std::lock_guard lock(m_lock);
    m_absolutePath = v;
}

FileManageList DriveDataEntity::childs() const
{
    std::lock_guard lock(m_lock);
    return FileManageList(m_childs.cbegin(), m_childs.cend());
}

void DriveDataEntity::setChilds(const FileManageList& v)
{
    // Null entries are dropped here and in addChild, which lets the loops below use each child
    // without testing it.
    FileManageList own;
    for (const auto& c : v) {
        if (c)
            own.append(c);
    }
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
    // Entries match by pointer, not by path: a different entity for the same file stays in the
    // list.
    m_childs.removeIf([&gone](const std::shared_ptr<FileManageEntity>& c) { return gone.contains(c); });
}

// Adds up the children afresh and also stores the sum, so the call changes the entity. The three
// methods after it work the same way.
quint64 DriveDataEntity::totalSize()
{
    quint64 sum = 0;
    for (const auto& c : childs())
        sum += c->totalSize();
    setTotalSize(sum);
    return sum;
}

quint64 DriveDataEntity::totalCount()
{
    quint64 sum = 0;
    for (const auto& c : childs())
        sum += c->totalCount();
    setTotalCount(sum);
    return sum;
}

quint64 DriveDataEntity::selectedSize()
{
    quint64 sum = 0;
    for (const auto& c : childs())
        sum += c->selectedSize();
    setSelectedSize(sum);
    return sum;
}

quint64 DriveDataEntity::selectedCount()
{
    quint64 sum = 0;
    for (const auto& c : childs())
        sum += c->selectedCount();
    setSelectedCount(sum);
    return sum;
}

// Refreshes the stored selection. A fully ticked drive takes its children's totals; otherwise each
// child adds up its own selection first. With children of 10 and 30 bytes, state 1 gives 40, and a
// mixed state with just the second ticked gives 30.
void DriveDataEntity::addUpSelectedCountAndSize()
{
    const FileManageList all = childs();
    const bool whole = checkState() == 1;
    quint64 size = 0;
    quint64 count = 0;
    for (const auto& c : all) {
        if (!whole)
            c->addUpSelectedCountAndSize();
        size += whole ? c->totalSize() : c->selectedSize();
        count += whole ? c->totalCount() : c->selectedCount();
    }
    setSelectedSize(size);
    setSelectedCount(count);
}

void DriveDataEntity::setCheckState(qint64 state, bool changeChildState, RefreshList* refreshNodes)
{
    // The state is set before the children are visited, because addUpSelectedCountAndSize reads it
    // back through checkState().
    Base::setCheckState(state);
    if (!changeChildState)
        return;
    const FileManageList all = childs();
    if (all.isEmpty()) {
        setSelectedCount(0);
        setSelectedSize(0);
        return;
    }
    for (const auto& c : all) {
        c->setCheckState(state, changeChildState, refreshNodes);
        c->checkRefreshNodes(refreshNodes);
    }
    if (state == 0) {
        setSelectedCount(0);
        setSelectedSize(0);
    } else if (state == 1) {
        setSelectedCount(totalCount());
        setSelectedSize(totalSize());
    } else {
        addUpSelectedCountAndSize();
    }
}

// Adds the drive to the refresh list unless it holds no items. The totalCount() call also renews
// the stored count.
void DriveDataEntity::checkRefreshNodes(RefreshList* refreshNodes)
{
    if (!refreshNodes || totalCount() == 0)
        return;
    if (auto me = self())
        refreshNodes->append(me);
}

void DriveDataEntity::notifyCheckStateChanged(qint64 state, RefreshList* refreshNodes)
{
    // -1 means that something below has changed, so the state is derived from the children. Other
    // values leave the state as it was set.
    if (state == -1 && !childs().isEmpty())
        Base::setCheckState(selfCheckState());
    const std::shared_ptr<Base> holder = parent();
    if (!holder)
        return;
    // A local list stands in when the caller gave none, so the parent still receives a list. Each
    // level appends itself before calling its parent, which puts children ahead of their holders.
    RefreshList own;
    RefreshList* list = refreshNodes ? refreshNodes : &own;
    if (auto me = self())
        list->append(me);
    holder->notifyCheckStateChanged(-1, list);
}

// Derives the state from the children and stores the selected count and size on the way. States 1,
// 0, 1 give two ticked out of three, hence -1. An empty list would give 1, as 0 equals 0, so
// notifyCheckStateChanged tests for children before calling.
qint64 DriveDataEntity::selfCheckState()
{
    const FileManageList all = childs();
    quint64 count = 0;
    quint64 size = 0;
    qsizetype checked = 0;
    bool mixed = false;
    for (const auto& c : all) {
        count += c->selectedCount();
        size += c->selectedSize();
        if (c->checkState() == -1)
            mixed = true;
        else if (c->checkState() == 1)
            ++checked;
    }
    setSelectedCount(count);
    setSelectedSize(size);
    if (mixed)
        return -1;
    if (checked == all.size())
        return 1;
    return checked > 0 ? -1 : 0;
}

void DriveDataEntity::sort(const QString& keyPath, bool isAscending)
{
    const FileManageList before = childs();
    if (before.isEmpty())
        return;
    // Qt compares by character code in the C locale and ignores numeric mode, so English takes its
    // place.
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(locale);
    // Digits compare as numbers, which puts "file2" before "file10" and also orders numeric values
    // that toString() turned into text.
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Each key is read once before sorting, so a value that changes meanwhile cannot make the
    // comparison inconsistent.
    QList<std::pair<QString, std::shared_ptr<FileManageEntity>>> keyed;
    for (const auto& c : before)
        keyed.append({ c->valueForKeyPath(keyPath).toString(), c });
    // Both directions use a strict comparison, so entries with equal keys keep their earlier order
    // either way.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        const int order = collator.compare(a.first, b.first);
        return isAscending ? order < 0 : order > 0;
    });
    FileManageList sorted;
    for (const auto& k : keyed)
        sorted.append(k.second);
    // The comparison and the swap share one lock, or a change could slip in between them and be
    // overwritten.
    std::lock_guard lock(m_lock);
    // Someone changed the entries meanwhile: their order wins.
    if (m_childs == before)
        m_childs.swap(sorted);
}
