/*
 * Holds what one universal binary would lose, as sizes by key, and thins the file to the
 * architecture it keeps. The sizes are entered first, then totalThinSize sums them into the item's
 * total. Thinning checks the file on disk again, as it may have changed since the scan.
 */
#include "Dunmere/model/app/universal/UniversalItem.h"
#include "Corvath/util/Locked.h"

#include "Corvath/mac_file/arch_info.h"
#include "Corvath/util/GeneralUtility.h"

#include <QFile>

#include <sys/stat.h>

UniversalItem::UniversalItem() = default;

UniversalItem::~UniversalItem() = default;

std::shared_ptr<AppEntity> UniversalItem::create() { return std::make_shared<UniversalItem>(); }

QVariantMap UniversalItem::arcSizePair() const { return Locked::read(m_lock, m_arcSizePair); }

QString UniversalItem::thinToPlatform() const { return Locked::read(m_lock, m_thinToPlatform); }

void UniversalItem::setThinToPlatform(const QString& v) { Locked::write(m_lock, m_thinToPlatform, v); }

quint64 UniversalItem::totalThinSize()
{
    quint64 sum = 0;
    // Sums a copy of the map, so the lock is already released when the total is set.
    for (const QVariant& v : arcSizePair())
        sum += v.toULongLong();
    setTotalSize(sum);
    return sum;
}

void UniversalItem::setRedunDancy(const QString& key, quint64 size)
{
    if (key.isEmpty())
        return;
    std::lock_guard lock(m_lock);
    // Entering a key again replaces its size instead of adding to it.
    m_arcSizePair.insert(key, QVariant::fromValue(size));
}

bool UniversalItem::startThinToPlatform(const QString& lipo)
{
    const QString file = path();
    const QString keep = thinToPlatform();
    if (file.isEmpty() || keep.isEmpty())
        return false;
    // The file must still be the binary that was found, and still hold the
    // architecture that stays: a link or a changed file is left alone.
    struct stat st { };
    const QByteArray native = QFile::encodeName(file);
    if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // Thinning to an architecture the file no longer holds would leave nothing to keep, so the
    // list is read afresh from disk.
    bool holdsKeep = false;
    if (ArchList* archs = arc_info_with_path(native.constData())) {
        for (ArchList* a = archs; a; a = a->next) {
            if (a->info && a->info->arch_name && QString::fromUtf8(a->info->arch_name) == keep)
                holdsKeep = true;
        }
        free_arc_arr(archs);
    }
    if (!holdsKeep)
        return false;
    const bool ok = GeneralUtility::thinBinary(file, keep, lipo);
    // Set on success only; a failed attempt leaves the flag as it was.
    if (ok)
        m_isThinned = true;
    return ok;
}
