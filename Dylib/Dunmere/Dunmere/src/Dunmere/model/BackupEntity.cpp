/*
 * Models a device's backups as one tickable row that groups their folders. The group holds its
 * folders by shared pointer and each folder points back weakly, so the two don't keep each other
 * alive. Texts and the folder list are copied out under the group's lock, and sums then run on the
 * copy without it. Totals are stored on first use, and ticking derives the selected figures from
 * them.
 */
#include "Dunmere/model/BackupEntity.h"
#include "Corvath/util/Locked.h"

#include "Corvath/category/NSDateExtendTool.h"

#include "Platform/Localization.h"

BackupEntity::BackupEntity() { ItemBase::setCheckState(CheckState::Off); }

BackupEntity::~BackupEntity() = default;

QString BackupEntity::deviceName() const { return Locked::read(m_groupLock, m_deviceName); }

void BackupEntity::setDeviceName(const QString& v) { Locked::write(m_groupLock, m_deviceName, v); }

QString BackupEntity::shownName() const
{
    const QString name = deviceName();
    if (uuid() != QLatin1String(kBrokenGroup) && !name.isEmpty())
        return name;
    // A broken group named "Old" with two folders for iPad and one without a device, in folder
    // abc, reads "Old (abc, iPad)"; sorting keeps the text independent of the order in which
    // folders were added.
    QStringList devices;
    for (const auto& f : items()) {
        const QString device = f->deviceName().isEmpty() ? f->fileName() : f->deviceName();
        if (!devices.contains(device))
            devices.append(device);
    }
    devices.sort(Qt::CaseInsensitive);
    if (name.isEmpty())
        return devices.join(QStringLiteral(", "));
    if (devices.isEmpty())
        return name;
    return name + QStringLiteral(" (") + devices.join(QStringLiteral(", ")) + u')';
}

QString BackupEntity::productName() const { return Locked::read(m_groupLock, m_productName); }

void BackupEntity::setProductName(const QString& v) { Locked::write(m_groupLock, m_productName, v); }

QString BackupEntity::productType() const { return Locked::read(m_groupLock, m_productType); }

void BackupEntity::setProductType(const QString& v) { Locked::write(m_groupLock, m_productType, v); }

QString BackupEntity::uuid() const { return Locked::read(m_groupLock, m_uuid); }

void BackupEntity::setUuid(const QString& v) { Locked::write(m_groupLock, m_uuid, v); }

QList<std::shared_ptr<BackupFolderEntity>> BackupEntity::items() const { return Locked::read(m_groupLock, m_items); }

void BackupEntity::addItem(const std::shared_ptr<BackupFolderEntity>& folder)
{
    std::lock_guard lock(m_groupLock);
    m_items.append(folder);
}

void BackupEntity::removeItem(const std::shared_ptr<BackupFolderEntity>& folder)
{
    std::lock_guard lock(m_groupLock);
    m_items.removeAll(folder);
}

quint64 BackupEntity::totalSize()
{
    // Zero doubles as "not computed yet", so an empty group sums again at each call, while a
    // nonzero total no longer follows addItem or removeItem by itself.
    if (const quint64 stored = ItemBase::totalSize())
        return stored;
    quint64 sum = 0;
    for (const auto& f : items())
        sum += f->totalSize();
    setTotalSize(sum);
    return sum;
}

quint64 BackupEntity::totalCount()
{
    if (const quint64 stored = ItemBase::totalCount())
        return stored;
    const quint64 n = quint64(items().size());
    setTotalCount(n);
    return n;
}

void BackupEntity::setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes)
{
    ItemBase::setCheckState(state, changeChildState, refreshNodes);
    // Only On selects anything; Mixed gives 0 just as Off does. Asking for the totals here may
    // also compute and store them.
    setSelectedSize(state == CheckState::On ? totalSize() : 0);
    setSelectedCount(state == CheckState::On ? totalCount() : 0);
}

void BackupEntity::notifyCheckStateChanged(CheckState, RefreshList* refreshNodes)
{
    const auto holder = parent();
    if (!holder)
        return;
    RefreshList own;
    // A caller without a list gets a local one, so the parent is handed a valid list either way;
    // the local one is dropped on return.
    RefreshList* list = refreshNodes ? refreshNodes : &own;
    if (auto me = self())
        list->append(me);
    holder->notifyCheckStateChanged(CheckState::Mixed, list);
}

BackupFolderEntity::BackupFolderEntity(const std::shared_ptr<BackupEntity>& group, const FileStatus* status)
    : FileEntity(status)
    , m_group(group)
{
    FileEntity::setCheckState(CheckState::Off, false, nullptr);
}

BackupFolderEntity::~BackupFolderEntity() = default;

void BackupFolderEntity::setLastBackupDate(const QDateTime& v)
{
    m_lastBackupDate = v;
    if (!v.isValid()) {
        m_dateDesc.clear();
        return;
    }
    const int w = ExtendTool::toWeekedTime(v);
    // Indexed by w - 1, so 1 gives Week_7 and 2 gives Week_1. The text is fixed when the date is
    // set and doesn't move on as days pass.
    static const char* const weekdays[] = { "Week_7", "Week_1", "Week_2", "Week_3", "Week_4", "Week_5", "Week_6" };
    if (w == -1)
        m_dateDesc = Platform::localized(QStringLiteral("Day_1"));
    else if (w == -2)
        m_dateDesc = Platform::localized(QStringLiteral("Day_2"));
    else if (w >= 1 && w <= 7)
        m_dateDesc = Platform::localized(QLatin1String(weekdays[w - 1]));
    else
        m_dateDesc = ExtendTool::toShortDateString(v);
}
