/*
 * Packs a Mac path and its file identity into a tagged big-endian byte record, and reads the path
 * back.
 */
#include "Platform/AliasRecord.h"

#include "Platform/Paths.h"

#include <QDataStream>
#include <QFile>
#include <QIODevice>

#include <sys/stat.h>

namespace Platform::AliasRecord {

namespace {
constexpr quint32 kTag = 0x616c6973; // "alis"
constexpr quint16 kVersion = 1;
} // namespace

QByteArray create(const QString& macPath)
{
    if (!macPath.startsWith(QLatin1Char('/')))
        return {};
    struct stat st { };
    const bool present = ::stat(QFile::encodeName(rooted(macPath)).constData(), &st) == 0;
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    // The path is stored as given, though the lookup used its rooted form. Its length goes before
    // its bytes, so "/A" makes 4 + 2 + 4 + 2 + 8 + 8 = 28 bytes.
    s << kTag << kVersion << macPath.toUtf8() << quint64(present ? st.st_dev : 0) << quint64(present ? st.st_ino : 0);
    return out;
}

QString pathOf(const QByteArray& record)
{
    QDataStream s(record);
    s.setByteOrder(QDataStream::BigEndian);
    quint32 tag = 0;
    quint16 version = 0;
    QByteArray path;
    s >> tag >> version >> path;
    // A record cut short within these three fields fails the status check; the device and inode
    // are not read.
    if (s.status() != QDataStream::Ok || tag != kTag || version != kVersion)
        return {};
    return QString::fromUtf8(path);
}

} // namespace Platform::AliasRecord
