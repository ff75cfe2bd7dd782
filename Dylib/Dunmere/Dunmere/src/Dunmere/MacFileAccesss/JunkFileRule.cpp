#include "Dunmere/MacFileAccesss/JunkFileRule.h"

#include <QFile>

#include "Corvath/mac_file/file_list.h"
#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/BaseOperation.h"
#include "Dunmere/MacFileAccesss/KeptRecords.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"
#include "Dunmere/model/ItemSize.h"
#include "Marrowfield/TextCall.h"

#include <QDebug>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

// ---- JunkFileList ----------------------------------------------------------

// Copies never share storage with the list another thread edits.
FileEntityList JunkFileList::items() const
{
    std::lock_guard lock(m_lock);
    return FileEntityList(m_items.cbegin(), m_items.cend());
}

void JunkFileList::setItems(const FileEntityList& v)
{
    FileEntityList own(v.cbegin(), v.cend());
    own.removeAll(nullptr);
    std::lock_guard lock(m_lock);
    m_items.swap(own);
}

void JunkFileList::append(const std::shared_ptr<FileEntity>& e)
{
    if (!e)
        return;
    std::lock_guard lock(m_lock);
    m_items.append(e);
}

void JunkFileList::remove(const std::shared_ptr<FileEntity>& e)
{
    std::lock_guard lock(m_lock);
    m_items.removeAll(e);
}

void JunkFileList::removeAll(const FileEntityList& gone)
{
    if (gone.isEmpty())
        return;
    std::lock_guard lock(m_lock);
    m_items.removeIf([&gone](const std::shared_ptr<FileEntity>& e) { return gone.contains(e); });
}

void JunkFileList::clear()
{
    std::lock_guard lock(m_lock);
    m_items.clear();
}

bool JunkFileList::isEmpty() const
{
    std::lock_guard lock(m_lock);
    return m_items.isEmpty();
}

// ---- the rules -------------------------------------------------------------

namespace JunkFileRule {

namespace {

// The record handler of the scan running on this thread.
thread_local const Found* t_found = nullptr;

// A path that does not read back as its own bytes (a name that is not UTF-8)
// would name another entry or none once it is text: never handed on.
bool readsBack(const FileStatus* status)
{
    if (!status || !status->path)
        return true;
    // Invalid UTF-8 never reads back; valid UTF-8 does, unless a leading
    // byte-order mark is taken as one, which the long way tells.
    const QByteArrayView bytes(status->path);
    if (!bytes.isValidUtf8())
        return false;
    return !bytes.startsWith("\xEF\xBB\xBF") || QFile::encodeName(QFile::decodeName(status->path)) == bytes;
}

int onFound(FileStatus* status, int32_t*)
{
    if (t_found && readsBack(status))
        (*t_found)(status);
    return 0;
}

} // namespace

void scan(const Found& found, const std::function<void(FileCallback)>& walk)
{
    struct Current {
        const Found* before;
        explicit Current(const Found* now)
            : before(t_found)
        {
            t_found = now;
        }
        ~Current() { t_found = before; }
    } current(&found);
    walk(&onFound);
}

std::shared_ptr<FileEntity> admit(
    BaseOperation& op, const FileStatus* status, JunkFileList& list, bool checkPermission, Variant variant)
{
    if (!op.waitWhilePaused() || !status)
        return nullptr;
    if (!status->path || !*status->path) {
        qDebug("found");
        return nullptr;
    }
    if (checkPermission && !std::memchr(status->permission, 'w', qstrnlen(status->permission, 3)))
        return nullptr;
    auto entity = FileEntity::create(status);
    const QString path = entity->filePath();
    // Another user's entry is never offered, whoever may write it.
    if (path.isEmpty() || !ScanGuard::belongsToUser(path))
        return nullptr;
    if (variant == Variant::Log)
        std::printf("%s\n", status->path);
    if (variant == Variant::Cache || QFileInfo::exists(path)) {
        // A tree walk measured the allocated size on its way: no second walk.
        bool keepsOwn = status->has_allocated_size && status->keeps_own;
        const std::optional<quint64> below = status->has_allocated_size
            ? std::optional<quint64>(status->allocated_size)
            : GeneralUtility::sizeOfFileWithPath(path, &keepsOwn);
        const std::optional<quint64> size = ItemSize::withOwnEntry(path, below, keepsOwn);
        // A Stop during that walk leaves only part of the size: not listed as whole.
        if (!size || !op.waitWhilePaused())
            return nullptr;
        entity->setSize(qint64(*size));
    }
    entity->setCheckState(CheckState::On);
    list.append(entity);
    return entity;
}

void found(BaseOperation& op, const Kind& kind, const FileStatus* status)
{
    if (kind.passes && !kind.passes(status))
        return;
    const auto entity = admit(op, status, *kind.list, kind.checkPermission, kind.variant);
    if (!entity)
        return;
    if (kind.ignored && kind.ignored(*entity)) {
        kind.list->remove(entity);
        return;
    }
    op.countUpOfType(kind.kind, 1);
    op.sizeUpOfType(kind.kind, entity->size());
    kind.scanned(entity);
}

void query(BaseOperation& op, const Kind& kind)
{
    const auto stopping = op.stopScope();
    if (op.waitWhilePaused()) {
        op.resetStatisticOfType(kind.kind);
        scan([&](const FileStatus* s) { found(op, kind, s); },
            [&](FileCallback callback) { kind.scanner(callback, op.stopFlag()); });
    }
    kind.scanned(nullptr);
}

void tellParent(ItemBase& record, bool removed)
{
    const std::shared_ptr<Base> holder = record.parent();
    if (!holder)
        return;
    const QVariantList figures { QVariant::fromValue<quint64>(record.totalCount()),
        QVariant::fromValue<quint64>(record.totalSize()) };
    TextCall::send(holder.get(), "increaseDeletedCount", figures);
    if (removed)
        TextCall::send(holder.get(), "increaseRealDeletedCount", figures);
}

void removeChecked(BaseOperation& op, const Kind& kind)
{
    // A stop ends the removal between items and inside one: an item stopped
    // half-way is not removed, though what it freed is in the tally.
    const auto stopping = op.stopScope();
    FileEntityList removed;
    if (op.waitWhilePaused()) {
        const QStringList folders = kind.folders();
        const DescriptorWalk::Sweep sweep;
        for (const auto& record : kind.list->items()) {
            if (!op.waitWhilePaused())
                break;
            if (record->checkState() != CheckState::On)
                continue;
            const bool ok = KeptRecords::remove(record, record->filePath(), folders);
            if (ok) {
                // What remains of the kind drops only by what really went.
                op.countDownOfType(kind.kind, 1);
                op.sizeDownOfType(kind.kind, record->size());
                removed.append(record);
            }
            tellParent(*record, ok);
            if (ok)
                kind.removed(record);
        }
    }
    kind.list->removeAll(removed);
    kind.removed(nullptr);
}

} // namespace JunkFileRule
