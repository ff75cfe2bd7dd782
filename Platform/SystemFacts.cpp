/*
 * Reads facts about the machine from small kernel text files, from uname and from property lists
 * of the Mac tree. Each call reads its source afresh, so nothing is cached and repeated calls may
 * differ. The base folders and the machine name can be replaced through one shared, mutex-guarded
 * record, which the helpers copy before they touch a file. A file that cannot be opened reads as
 * empty text, and the parsers turn that into the neutral value of their fact.
 */
#include "Platform/SystemFacts.h"

#include "Platform/Doors/UserFile.h"
#include "Platform/Paths.h"
#include "Platform/PropertyList.h"
#include "Platform/RegularFile.h"

#include <QFile>
#include <QMutex>

#include <sys/utsname.h>
#include <unistd.h>

namespace Platform::SystemFacts {

namespace {

// Guards g_sources, and is held only while the record is copied, never during file reading.
QMutex g_lock;
Sources g_sources;

// Returns a copy, so callers work on their own snapshot after the lock is gone.
Sources sources()
{
    QMutexLocker lock(&g_lock);
    return g_sources;
}

QString procPath(const QString& rel)
{
    const QString base = sources().proc;
    return (base.isEmpty() ? QStringLiteral("/proc") : base) + QLatin1Char('/') + rel;
}

// Small text files of /proc and /sys report a size of 0 or 4096 whatever they
// hold, so read until the end instead of trusting the size.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

QString dmiValue(const char* name)
{
    QString base = sources().dmi;
    if (base.isEmpty())
        base = QStringLiteral("/sys/class/dmi/id");
    const QString v = QString::fromUtf8(readAll(base + QLatin1Char('/') + QLatin1String(name))).trimmed();
    // A file of nothing but white space gives a null string, not merely an empty one.
    return v.isEmpty() ? QString() : v;
}

// "MemTotal:  16318480 kB" -> bytes; -1 when the field is missing.
qint64 meminfoBytes(const QByteArray& field)
{
    const QByteArray text = readAll(procPath(QStringLiteral("meminfo")));
    for (const QByteArray& line : text.split('\n')) {
        // The colon is part of the match, so a longer field name with the same beginning is not
        // taken.
        if (!line.startsWith(QByteArray(field + ':')))
            continue;
        // The padding collapses to single spaces, leaving the number at 0 and the unit at 1.
        // 16318480 kB gives 16710123520 bytes; without a unit the number counts as bytes.
        const QList<QByteArray> parts = line.mid(field.size() + 1).simplified().split(' ');
        bool ok = false;
        const qint64 n = parts.value(0).toLongLong(&ok);
        if (!ok || n < 0)
            return -1;
        return parts.value(1) == "kB" ? n * 1024 : n;
    }
    return -1;
}

// The blocks of /proc/cpuinfo, one map of "key" -> "value" per processor.
QList<QMap<QByteArray, QByteArray>> cpuBlocks()
{
    QList<QMap<QByteArray, QByteArray>> blocks;
    QMap<QByteArray, QByteArray> cur;
    for (const QByteArray& line : readAll(procPath(QStringLiteral("cpuinfo"))).split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon).trimmed();
        // A "processor" line opens a new block, so the one gathered so far is closed first. Blank
        // lines have no colon and play no part.
        if (key == "processor" && !cur.isEmpty()) {
            blocks.append(cur);
            cur.clear();
        }
        cur.insert(key, line.mid(colon + 1).trimmed());
    }
    // The last block has no successor to close it. Requiring the key keeps an empty or foreign
    // text from counting as a processor.
    if (cur.contains("processor"))
        blocks.append(cur);
    return blocks;
}

} // namespace

void setSources(const Sources& s)
{
    QMutexLocker lock(&g_lock);
    g_sources = s;
}

QString productVersion()
{
    const QVariantMap v = PropertyList::readResourceDictionary(
        rooted(QStringLiteral("/System/Library/CoreServices/SystemVersion.plist")));
    const QVariant pv = v.value(QStringLiteral("ProductVersion"));
    // Only a true string is taken; a version stored as a number would otherwise be converted to
    // text.
    return pv.typeId() == QMetaType::QString ? pv.toString() : QString();
}

QString machine()
{
    const QString fake = sources().machine;
    if (!fake.isEmpty())
        return fake;
    struct utsname u { };
    if (::uname(&u) != 0)
        return QString();
    return QString::fromUtf8(u.machine);
}

quint64 physicalMemory()
{
    const qint64 n = meminfoBytes("MemTotal");
    return n < 0 ? 0 : quint64(n);
}

qint64 freeMemory() { return meminfoBytes("MemFree"); }

qint64 residentMemory()
{
    const QList<QByteArray> f = readAll(procPath(QStringLiteral("self/statm"))).simplified().split(' ');
    bool ok = false;
    // The second field of statm is the resident size in pages: 2500 pages of 4096 bytes give
    // 10240000.
    const qint64 pages = f.value(1).toLongLong(&ok);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (!ok || pages < 0 || pageSize <= 0)
        return -1;
    return pages * pageSize;
}

int processorCount() { return int(cpuBlocks().size()); }

QVariantMap processorIds()
{
    QVariantMap ids;
    for (const auto& b : cpuBlocks()) {
        bool okF = false, okM = false, okS = false;
        const uint family = b.value("cpu family").toUInt(&okF);
        const uint model = b.value("model").toUInt(&okM);
        const uint stepping = b.value("stepping").toUInt(&okS);
        if (!okF || !okM || !okS)
            continue;
        // The base family has four bits, so what exceeds 15 goes into the extended field; the
        // model is split into low and high four bits. Family 6, model 158, stepping 10 gives
        // 0x906EA; family 25, model 33, stepping 0 gives 0xA20F10.
        const uint baseFamily = family > 15 ? 15 : family;
        const uint extFamily = family > 15 ? family - 15 : 0;
        const qlonglong sig = (stepping & 0xF) | ((model & 0xF) << 4) | (baseFamily << 8) | (((model >> 4) & 0xF) << 16)
            | ((extFamily & 0xFF) << 20);
        ids.insert(QStringLiteral("CPU") + QString::fromLatin1(b.value("processor")), sig);
    }
    return ids;
}

QString processorBrand()
{
    const auto blocks = cpuBlocks();
    return blocks.isEmpty() ? QString() : QString::fromUtf8(blocks.first().value("model name"));
}

quint64 processorFrequency()
{
    const auto blocks = cpuBlocks();
    if (blocks.isEmpty())
        return 0;
    bool ok = false;
    const double mhz = blocks.first().value("cpu MHz").toDouble(&ok);
    // Over a million gigahertz is no reading of a real clock.
    if (!ok || !(mhz > 0) || mhz > 1e9)
        return 0;
    // Adding a half rounds to the nearest hertz, as the cast cuts the fraction.
    return quint64(mhz * 1e6 + 0.5);
}

QString model() { return dmiValue("product_name"); }
QString serialNumber() { return dmiValue("product_serial"); }
QString hardwareUUID() { return dmiValue("product_uuid"); }

QImage userPicture()
{
    const QString user = loginName();
    if (user.isEmpty() || user.startsWith(QLatin1Char('.')))
        return QImage();
    const QVariantMap rec = PropertyList::readResourceDictionary(
        rooted(QStringLiteral("/var/db/dslocal/nodes/Default/users/") + user + QStringLiteral(".plist")));
    // Attributes of the record are lists, of which the first entry counts. A missing or empty one
    // gives an invalid variant, which fails the type check.
    const QVariant photo = rec.value(QStringLiteral("jpegphoto")).toList().value(0);
    if (photo.typeId() == QMetaType::QByteArray) {
        const QImage img = QImage::fromData(photo.toByteArray());
        // Bytes that do not decode fall through to the "picture" path.
        if (!img.isNull())
            return img;
    }
    const QString picture = rec.value(QStringLiteral("picture")).toList().value(0).toString();
    // The path must be absolute and, once rooted, still lie inside the Mac tree.
    if (!picture.startsWith(QLatin1Char('/')) || !isInsideMacTree(rooted(picture)))
        return QImage();
    // It may lie in the home: read through the door to her files.
    const std::optional<QByteArray> data = UserFile::readDeciding(rooted(picture));
    return data ? QImage::fromData(*data) : QImage();
}

} // namespace Platform::SystemFacts
