#include "Platform/Metadata.h"

#include "Platform/PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

#include <QtEndian>
#include <mutex>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace Platform::Metadata {

namespace {

const char kFinderInfoName[] = "user.com.apple.FinderInfo";
const char kResourceForkName[] = "user.com.apple.ResourceFork";
const char kUserPrefix[] = "user.";

QByteArray native(const QString& path) { return QFile::encodeName(path); }

bool lstatOf(const QString& path, struct stat& st)
{
    return !path.isEmpty() && ::lstat(native(path).constData(), &st) == 0;
}

// Attributes of the item itself, never of a link's target. error, when given,
// is set to the errno of the first read that failed (0 when it was read).
bool readAttribute(const QString& path, const char* name, QByteArray& out, int* error = nullptr)
{
    const QByteArray p = native(path);
    if (error)
        *error = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::lgetxattr(p.constData(), name, nullptr, 0);
        if (size < 0) {
            if (error)
                *error = errno;
            return false;
        }
        out.resize(size);
        const ssize_t got = ::lgetxattr(p.constData(), name, out.data(), size_t(size));
        if (got >= 0) {
            out.resize(got);
            return true;
        }
        if (errno != ERANGE) // grew between the two calls: ask again
            return false;
    }
    return false;
}

bool writeAttribute(const QString& path, const char* name, const QByteArray& data)
{
    return ::lsetxattr(native(path).constData(), name, data.constData(), size_t(data.size()), 0) == 0;
}

bool removeAttribute(const QString& path, const char* name)
{
    const int r = ::lremovexattr(native(path).constData(), name);
    return r == 0 || errno == ENODATA;
}

QStringList attributeNamesOf(const QString& path)
{
    const QByteArray p = native(path);
    QByteArray buf;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::llistxattr(p.constData(), nullptr, 0);
        if (size <= 0)
            return {};
        buf.resize(size);
        const ssize_t got = ::llistxattr(p.constData(), buf.data(), size_t(size));
        if (got >= 0) {
            buf.resize(got);
            break;
        }
        if (errno != ERANGE)
            return {};
        buf.clear();
    }
    QStringList names;
    for (const QByteArray& n : buf.split('\0')) {
        if (!n.isEmpty())
            names.append(QString::fromUtf8(n));
    }
    return names;
}

bool isSpotlightKey(const QString& key)
{
    return key.startsWith(QLatin1String("kMDItem")) && !key.contains(QLatin1Char('/'));
}

QString kindFromStatus(const QString& path, const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return path.endsWith(QLatin1String(".app"), Qt::CaseInsensitive) ? QStringLiteral("Application")
                                                                         : QStringLiteral("Folder");
    if (S_ISLNK(st.st_mode) || (finderFlags(path) & kIsAlias))
        return QStringLiteral("Alias");
    // As the platform's kind follows the name's extension, only a file
    // without one is judged by its content (which means reading it). The
    // kind of an extension is looked up once: a trash or cache holds
    // thousands of files of a few kinds.
    const QString suffix = QFileInfo(path).completeSuffix().toLower();
    QString comment;
    if (suffix.isEmpty()) {
        comment = QMimeDatabase().mimeTypeForFile(path).comment();
    } else {
        static std::mutex lock;
        static QHash<QString, QString> bySuffix;
        std::unique_lock guard(lock);
        const auto known = bySuffix.constFind(suffix);
        if (known != bySuffix.cend()) {
            comment = *known;
        } else {
            guard.unlock();
            comment = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).comment();
            guard.lock();
            bySuffix.insert(suffix, comment);
        }
    }
    return comment.isEmpty() ? QStringLiteral("Document") : comment;
}

// The birth time where the file system keeps one, else the modification time
// (links followed, as a file's info reads them); one status call.
QDateTime creationFromStatus(const QString& path)
{
    struct statx sx { };
    if (::statx(AT_FDCWD, native(path).constData(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0)
        return QDateTime();
    const struct statx_timestamp& t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
    if (!(sx.stx_mask & (STATX_BTIME | STATX_MTIME)))
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000, Qt::UTC);
}

// Classic resource fork: 16-byte header, the data (each resource a 4-byte length
// and its bytes), then the map with its type list and reference lists.
struct Resource {
    QByteArray type;
    qint16 id = 0;
    QByteArray data;
};

quint32 be32(const QByteArray& b, qint64 at) { return qFromBigEndian<quint32>(b.constData() + at); }
quint16 be16(const QByteArray& b, qint64 at) { return qFromBigEndian<quint16>(b.constData() + at); }
void put32(QByteArray& b, quint32 v)
{
    char c[4];
    qToBigEndian(v, c);
    b.append(c, 4);
}
void put16(QByteArray& b, quint16 v)
{
    char c[2];
    qToBigEndian(v, c);
    b.append(c, 2);
}

QList<Resource> parseFork(const QByteArray& fork)
{
    QList<Resource> out;
    if (fork.size() < 16)
        return out;
    const qint64 dataOff = be32(fork, 0), mapOff = be32(fork, 4), mapLen = be32(fork, 12);
    if (mapOff + 30 > fork.size() || mapOff + mapLen > fork.size())
        return out;
    const qint64 typeList = mapOff + be16(fork, mapOff + 24);
    if (typeList + 2 > fork.size())
        return out;
    const int types = int(be16(fork, typeList)) + 1;
    for (int t = 0; t < types; ++t) {
        const qint64 entry = typeList + 2 + t * 8;
        if (entry + 8 > fork.size())
            return out;
        const QByteArray type = fork.mid(entry, 4);
        const int count = int(be16(fork, entry + 4)) + 1;
        const qint64 refs = typeList + be16(fork, entry + 6);
        for (int r = 0; r < count; ++r) {
            const qint64 ref = refs + r * 12;
            if (ref + 12 > fork.size())
                return out;
            const qint64 at = dataOff + (be32(fork, ref + 4) & 0xFFFFFF);
            if (at + 4 > fork.size())
                continue;
            const qint64 len = be32(fork, at);
            if (at + 4 + len > fork.size())
                continue;
            out.append({ type, qint16(be16(fork, ref)), fork.mid(at + 4, len) });
        }
    }
    return out;
}

QByteArray buildFork(const QList<Resource>& resources)
{
    QList<QByteArray> types;
    for (const Resource& r : resources) {
        if (!types.contains(r.type))
            types.append(r.type);
    }
    QByteArray data;
    QList<quint32> offsets;
    for (const Resource& r : resources) {
        offsets.append(quint32(data.size()));
        put32(data, quint32(r.data.size()));
        data.append(r.data);
    }
    const quint32 dataOff = 256;
    const quint32 mapOff = dataOff + quint32(data.size());
    QByteArray typeList;
    QByteArray refList;
    put16(typeList, quint16(types.size() - 1));
    const int typeListSize = 2 + 8 * int(types.size());
    for (const QByteArray& type : types) {
        int count = 0;
        const int refStart = typeListSize + int(refList.size());
        for (int i = 0; i < resources.size(); ++i) {
            if (resources[i].type != type)
                continue;
            ++count;
            put16(refList, quint16(resources[i].id));
            put16(refList, 0xFFFF); // no name
            put32(refList, offsets[i] & 0xFFFFFF); // attributes 0, data offset
            put32(refList, 0);
        }
        typeList.append(type.leftJustified(4, ' ', true));
        put16(typeList, quint16(count - 1));
        put16(typeList, quint16(refStart));
    }
    const quint32 mapLen = 28 + quint32(typeList.size() + refList.size());
    QByteArray header;
    put32(header, dataOff);
    put32(header, mapOff);
    put32(header, quint32(data.size()));
    put32(header, mapLen);
    QByteArray map = header;
    put32(map, 0); // next map
    put16(map, 0); // file reference
    put16(map, 0); // attributes
    put16(map, 28); // type list
    put16(map, quint16(mapLen)); // name list (empty)
    map += typeList + refList;
    QByteArray fork = header;
    fork.append(QByteArray(int(dataOff) - 16, '\0'));
    fork += data + map;
    return fork;
}

} // namespace

bool hasItem(const QString& path)
{
    struct stat st { };
    return lstatOf(path, st);
}

namespace {

// One item's extended attributes through a descriptor when it can be opened.
class OpenItem {
public:
    OpenItem(const QString& path, const struct stat& st)
        : m_path(path)
    {
        if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
            m_fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    ~OpenItem()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenItem(const OpenItem&) = delete;
    OpenItem& operator=(const OpenItem&) = delete;

    // Names as the file system keeps them; the path serves when no descriptor does.
    QList<QByteArray> attributeNames() const
    {
        QList<QByteArray> names;
        if (m_fd < 0) {
            for (const QString& n : attributeNamesOf(m_path))
                names.append(n.toUtf8());
            return names;
        }
        char small[1024];
        QByteArray large;
        const char* buf = small;
        ssize_t got = ::flistxattr(m_fd, small, sizeof small);
        if (got < 0 && errno == ERANGE) {
            const ssize_t size = ::flistxattr(m_fd, nullptr, 0);
            if (size <= 0)
                return {};
            large.resize(size);
            got = ::flistxattr(m_fd, large.data(), size_t(size));
            buf = large.constData();
        }
        for (const char *p = buf, *end = buf + qMax<ssize_t>(got, 0); p < end;) {
            const char* nul = static_cast<const char*>(memchr(p, 0, size_t(end - p)));
            const qsizetype n = (nul ? nul : end) - p;
            if (n > 0)
                names.append(QByteArray(p, n));
            p += n + 1;
        }
        return names;
    }

    bool read(const char* name, QByteArray& out) const
    {
        if (m_fd < 0)
            return readAttribute(m_path, name, out);
        out.resize(512);
        ssize_t got = ::fgetxattr(m_fd, name, out.data(), size_t(out.size()));
        for (int attempt = 0; got < 0 && errno == ERANGE && attempt < 4; ++attempt) {
            const ssize_t size = ::fgetxattr(m_fd, name, nullptr, 0);
            if (size < 0)
                return false;
            out.resize(size);
            got = ::fgetxattr(m_fd, name, out.data(), size_t(size));
        }
        if (got < 0)
            return false;
        out.resize(got);
        return true;
    }

private:
    QString m_path;
    int m_fd = -1;
};

// Whether the item's attribute names include one that can hold a metadata
// key: most items have none, and then need not be opened. Unsure (a list too
// long for the buffer, an error other than having none) counts as yes.
bool mayHoldMetadata(const QByteArray& path)
{
    char names[1024];
    const ssize_t got = ::llistxattr(path.constData(), names, sizeof names);
    if (got < 0)
        return errno != ENOTSUP && errno != ENOENT;
    for (const char *p = names, *end = names + got; p < end;) {
        const char* nul = static_cast<const char*>(memchr(p, 0, size_t(end - p)));
        const qsizetype n = (nul ? nul : end) - p;
        if (QByteArrayView(p, n).startsWith("user.kMDItem"))
            return true;
        p += n + 1;
    }
    return false;
}

QDateTime creationOf(const struct statx& sx)
{
    const struct statx_timestamp& t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
    if (!(sx.stx_mask & (STATX_BTIME | STATX_MTIME)))
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000, Qt::UTC);
}

// An attribute's value with its dates as QDateTime, as the status gives them.
QVariant spotlightValue(const QVariant& v)
{
    if (PropertyList::isDate(v))
        return PropertyList::dateTime(v);
    if (v.typeId() == QMetaType::QVariantList) {
        QVariantList l = v.toList();
        for (QVariant& e : l)
            e = spotlightValue(e);
        return l;
    }
    if (v.typeId() == QMetaType::QVariantMap) {
        QVariantMap m = v.toMap();
        for (QVariant& e : m)
            e = spotlightValue(e);
        return m;
    }
    return v;
}

} // namespace

QVariantMap attributes(const QString& path) { return attributes(path, nullptr); }

QVariantMap attributes(const QString& path, qint64* accessed)
{
    if (accessed)
        *accessed = -1;
    QVariantMap m;
    // One status call of the item itself gives its kind, size and, unless it
    // is a link, its creation date.
    const QByteArray native = QFile::encodeName(path);
    struct statx sx { };
    if (path.isEmpty()
        || ::statx(AT_FDCWD, native.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return m;
    struct stat st { };
    st.st_mode = sx.stx_mode;
    st.st_size = off_t(sx.stx_size);
    if (accessed && !S_ISLNK(st.st_mode) && (sx.stx_mask & STATX_ATIME))
        *accessed = qint64(sx.stx_atime.tv_sec);
    if (!S_ISDIR(st.st_mode))
        m.insert(QStringLiteral("kMDItemLogicalSize"), qlonglong(st.st_size));
    m.insert(QStringLiteral("kMDItemKind"), kindFromStatus(path, st));
    if (mayHoldMetadata(native)) {
        // The item itself opened once (never a link's target): its attributes are
        // then read without a path lookup each; the paths serve when it cannot be opened.
        const OpenItem item(path, st);
        const int prefix = int(sizeof(kUserPrefix)) - 1;
        for (const QByteArray& raw : item.attributeNames()) {
            // Only names that can hold a metadata key are decoded.
            if (!raw.startsWith("user.kMDItem"))
                continue;
            const QString name = QString::fromUtf8(raw);
            const QString key = name.mid(prefix);
            if (!isSpotlightKey(key))
                continue;
            QByteArray data;
            if (!item.read(name.toUtf8().constData(), data))
                continue;
            const QVariant v = spotlightValue(PropertyList::fromData(data));
            if (v.isValid())
                m.insert(key, v);
        }
    }
    // The status only when no stored creation date stands for it; a link's is its target's.
    if (!m.contains(QStringLiteral("kMDItemContentCreationDate")))
        m.insert(QStringLiteral("kMDItemContentCreationDate"),
            S_ISLNK(st.st_mode) ? creationFromStatus(path) : creationOf(sx));
    return m;
}

QVariant value(const QString& path, const QString& key) { return value(path, key, nullptr); }

QVariant value(const QString& path, const QString& key, int* error)
{
    if (error)
        *error = EINVAL;
    if (!isSpotlightKey(key))
        return QVariant();
    // An attribute is read only from an item that is there: the status is
    // asked only when the key has a value from it.
    QByteArray raw;
    if (readAttribute(path, QByteArray(QByteArray(kUserPrefix) + key.toUtf8()).constData(), raw, error)) {
        const QVariant v = spotlightValue(PropertyList::fromData(raw));
        if (v.isValid())
            return v;
    }
    // Only these keys have a value from the status; the others never ask for
    // it (a trash of thousands of entries asks each for its last use).
    struct stat st { };
    if (key == QLatin1String("kMDItemLogicalSize"))
        return lstatOf(path, st) && !S_ISDIR(st.st_mode) ? QVariant(qlonglong(st.st_size)) : QVariant();
    if (key == QLatin1String("kMDItemContentCreationDate"))
        return lstatOf(path, st) ? creationFromStatus(path) : QVariant();
    if (key == QLatin1String("kMDItemKind"))
        return lstatOf(path, st) ? kindFromStatus(path, st) : QVariant();
    return QVariant();
}

bool setValue(const QString& path, const QString& key, const QVariant& value)
{
    if (!isSpotlightKey(key) || !hasItem(path))
        return false;
    const QByteArray name = QByteArray(kUserPrefix) + key.toUtf8();
    if (!value.isValid())
        return removeAttribute(path, name.constData());
    const QByteArray data = PropertyList::toData(value, PropertyList::Format::Binary);
    return !data.isEmpty() && writeAttribute(path, name.constData(), data);
}

QByteArray finderInfo(const QString& path)
{
    QByteArray info;
    if (!readAttribute(path, kFinderInfoName, info))
        info.clear();
    info = info.left(32);
    info.append(QByteArray(32 - int(info.size()), '\0'));
    return info;
}

bool setFinderInfo(const QString& path, const QByteArray& info)
{
    if (!hasItem(path) || info.size() != 32)
        return false;
    // An all-zero record is no record, as on macOS.
    if (info.count('\0') == 32)
        return removeAttribute(path, kFinderInfoName);
    return writeAttribute(path, kFinderInfoName, info);
}

quint16 finderFlags(const QString& path) { return be16(finderInfo(path), 8); }

bool setFinderFlags(const QString& path, quint16 flags)
{
    QByteArray info = finderInfo(path);
    qToBigEndian(flags, info.data() + 8);
    return setFinderInfo(path, info);
}

QByteArray fileType(const QString& path)
{
    const QByteArray t = finderInfo(path).left(4);
    return t.count('\0') == 4 ? QByteArray() : t;
}

bool setFileType(const QString& path, const QByteArray& type)
{
    QByteArray info = finderInfo(path);
    info.replace(0, 4, type.leftJustified(4, '\0', true));
    return setFinderInfo(path, info);
}

bool isHidden(const QString& path)
{
    if (!hasItem(path))
        return false;
    return QFileInfo(path).fileName().startsWith(QLatin1Char('.')) || (finderFlags(path) & kIsInvisible);
}

bool setHidden(const QString& path, bool hidden)
{
    if (!hasItem(path))
        return false;
    const quint16 flags = finderFlags(path);
    return setFinderFlags(path, hidden ? (flags | kIsInvisible) : (flags & ~kIsInvisible));
}

bool setHiddenOpen(int fd, bool hidden)
{
    QByteArray info(32, '\0');
    const ssize_t got = ::fgetxattr(fd, kFinderInfoName, info.data(), size_t(info.size()));
    // A record longer than ours is kept as it is past the flags.
    if (got < 0 && errno == ERANGE) {
        const ssize_t size = ::fgetxattr(fd, kFinderInfoName, nullptr, 0);
        if (size < 32)
            return false;
        info.resize(size);
        if (::fgetxattr(fd, kFinderInfoName, info.data(), size_t(size)) != size)
            return false;
    } else if (got < 0 && errno != ENODATA) {
        return false;
    }
    const quint16 flags = be16(info, 8);
    qToBigEndian(quint16(hidden ? (flags | kIsInvisible) : (flags & ~kIsInvisible)), info.data() + 8);
    if (info.count('\0') == info.size())
        return ::fremovexattr(fd, kFinderInfoName) == 0 || errno == ENODATA;
    return ::fsetxattr(fd, kFinderInfoName, info.constData(), size_t(info.size()), 0) == 0;
}

QByteArray resource(const QString& path, const QByteArray& type, qint16 id)
{
    QByteArray fork;
    if (!readAttribute(path, kResourceForkName, fork))
        return QByteArray();
    for (const Resource& r : parseFork(fork)) {
        if (r.type == type && r.id == id)
            return r.data;
    }
    return QByteArray();
}

bool setResource(const QString& path, const QByteArray& type, qint16 id, const QByteArray& data)
{
    if (!hasItem(path) || type.size() != 4)
        return false;
    QByteArray fork;
    QList<Resource> all;
    if (readAttribute(path, kResourceForkName, fork))
        all = parseFork(fork);
    bool replaced = false;
    for (Resource& r : all) {
        if (r.type == type && r.id == id) {
            r.data = data;
            replaced = true;
        }
    }
    if (!replaced)
        all.append({ type, id, data });
    return writeAttribute(path, kResourceForkName, buildFork(all));
}

} // namespace Platform::Metadata
