/*
 * Walks tar and zip archives and turns their entries into Members. For tar, readTarFile looks at
 * the leading bytes, takes the file as it is or has a tool decompress it, and hands the bytes to
 * readTar, which steps from header to header and applies long names and pax records to the member
 * after them. The zip functions use minizip on the /proc path of the same descriptor, so the
 * descriptor must stay open during the call. Members are appended as they are read, so a false
 * result can leave a partial list behind.
 */
#include "Corvath/util/ArchiveMembers.h"

#include "Platform/Tool.h"

#include <QFile>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

namespace ArchiveMembers {

namespace {

// Decompressing may take a while for a large archive, but never forever.
constexpr int DecompressLimitMs = 10 * 60 * 1000;
// Longer link targets are not something an archive of ours would hold.
constexpr int LinkTargetLimit = 4096;

// The open file as a path any process of this user can open: the same file,
// whatever is put in its place under its name meanwhile.
QString pathOf(int fd) { return QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(fd); }

// Uses pread from offset 0, so the descriptor's own position neither matters nor moves. A read
// error gives an empty array, which readTar refuses because not even one header fits in it.
QByteArray readAll(int fd)
{
    QByteArray data;
    char buf[64 * 1024];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n < 0)
            return QByteArray();
        if (n == 0)
            return data;
        data.append(buf, n);
        at += n;
    }
}

// Octal text, or the base-256 form GNU tar writes for large values.
bool number(const char* field, int width, qint64* out)
{
    const auto* u = reinterpret_cast<const unsigned char*>(field);
    if (u[0] & 0x80) {
        // With the top bit marking base-256, the next bit is the sign; only the six bits below it
        // belong to the value.
        if (u[0] & 0x40)
            return false; // negative
        quint64 v = u[0] & 0x3f;
        for (int i = 1; i < width; ++i) {
            // Checked before the shift: v below 2^55 stays below 2^63 after it, so the result
            // still fits a qint64.
            if (v >> 55)
                return false;
            v = (v << 8) | u[i];
        }
        *out = qint64(v);
        return true;
    }
    // Octal digits may have spaces or NULs on both sides: "0000644" and a NUL gives 6*64 + 4*8 + 4
    // = 420. A field of padding only reads as 0.
    qint64 v = 0;
    int i = 0;
    while (i < width && (field[i] == ' ' || field[i] == '\0'))
        ++i;
    for (; i < width && field[i] >= '0' && field[i] <= '7'; ++i) {
        if (v >> 58)
            return false;
        v = v * 8 + (field[i] - '0');
    }
    // Whatever follows the digits must be padding, so a stray character such as '8' fails the
    // field instead of cutting the number short.
    for (; i < width; ++i) {
        if (field[i] != ' ' && field[i] != '\0')
            return false;
    }
    *out = v;
    return true;
}

// A tar text field has no terminating NUL when it fills its whole width, so the length is bounded
// by width.
QByteArray text(const char* field, int width) { return QByteArray(field, int(::strnlen(field, size_t(width)))); }

// The checksum is the sum of all 512 header bytes, with its own eight bytes (148 to 155) counted
// as spaces. Some old tars summed signed chars, so either sum is accepted: a byte 0xE9 adds 233 to
// plain but -23 to signedSum.
bool checksumHolds(const char* h)
{
    qint64 stored = 0;
    if (!number(h + 148, 8, &stored))
        return false;
    qint64 plain = 0, signedSum = 0;
    for (int i = 0; i < 512; ++i) {
        const char c = (i >= 148 && i < 156) ? ' ' : h[i];
        plain += static_cast<unsigned char>(c);
        signedSum += static_cast<signed char>(c);
    }
    return stored == plain || stored == signedSum;
}

// What extended headers said about the member still to come. The flags keep "not given" apart from
// an empty path or a size of 0.
struct Pax {
    QByteArray path, linkpath;
    bool hasPath = false, hasLink = false, hasSize = false, unknownKind = false;
    qint64 size = 0;
};

// "<length> <key>=<value>\n" records.
bool parsePax(const QByteArray& data, Pax* pax)
{
    qsizetype at = 0;
    while (at < data.size()) {
        // A NUL where a record would start is taken as padding and ends the list without an error.
        if (data.at(at) == '\0')
            break;
        const qsizetype space = data.indexOf(' ', at);
        if (space < 0)
            return false;
        bool ok = false;
        const qsizetype len = data.mid(at, space - at).toLongLong(&ok);
        if (!ok || len <= space - at || at + len > data.size() || data.at(at + len - 1) != '\n')
            return false;
        // The length counts the whole record, its own digits and the newline included. In "12
        // path=a/b\n" the space is at 2, so the record is the 12 - 2 - 2 = 8 characters from 3 on:
        // "path=a/b".
        const QByteArray record = data.mid(space + 1, at + len - space - 2);
        const qsizetype eq = record.indexOf('=');
        if (eq <= 0)
            return false;
        const QByteArray key = record.left(eq), value = record.mid(eq + 1);
        if (key == "path") {
            pax->path = value;
            pax->hasPath = true;
        } else if (key == "linkpath") {
            pax->linkpath = value;
            pax->hasLink = true;
        } else if (key == "size") {
            pax->size = value.toLongLong(&ok);
            if (!ok || pax->size < 0)
                return false;
            pax->hasSize = true;
        } else if (key.startsWith("GNU.sparse")) {
            // Sparse files are described by keys of this prefix; the flag makes readTar refuse the
            // member they belong to. Other unknown keys are skipped.
            pax->unknownKind = true;
        }
        at += len;
    }
    return true;
}

// Uses Qt's file name decoding, the counterpart of the encodeName used for paths here.
QString decode(const QByteArray& name) { return QFile::decodeName(name); }

} // namespace

bool readTar(const QByteArray& tar, QList<Member>* members)
{
    const qint64 total = tar.size();
    QByteArray longName, longLink;
    bool hasLongName = false, hasLongLink = false;
    Pax pax;
    for (qint64 at = 0;;) {
        if (at + 512 > total)
            return false; // cut short before its end
        const char* h = tar.constData() + at;
        if (std::all_of(h, h + 512, [](char c) { return c == '\0'; }))
            return true; // tar stops at the first zero block
        if (!checksumHolds(h))
            return false;
        qint64 size = 0;
        if (!number(h + 124, 12, &size) || size < 0)
            return false;
        const char type = h[156];
        // A pax size replaces the header's, whose octal field is too narrow for very large files.
        // Extended headers keep their own size, since the record describes the member after them.
        if (pax.hasSize && type != 'x' && type != 'g')
            size = pax.size;
        const qint64 data = at + 512;
        // Compared by subtraction, because data + size could overflow for a huge size.
        if (size > total - data)
            return false;
        // Bodies are padded to whole 512-byte blocks: a size of 1000 advances by 1024, a size of
        // 512 by exactly 512, and 0 by nothing.
        const qint64 next = data + (size + 511) / 512 * 512;
        const QByteArray body = tar.mid(data, size);
        // Advanced before the switch, so the cases that continue already stand at the next header.
        at = next;
        switch (type) {
        case 'L':
            longName = text(body.constData(), int(body.size()));
            hasLongName = true;
            continue;
        case 'K':
            longLink = text(body.constData(), int(body.size()));
            hasLongLink = true;
            continue;
        case 'x':
            // Parsed into the shared pax, which lasts until the next real member takes it over; a
            // repeated key overwrites the earlier value.
            if (!parsePax(body, &pax))
                return false;
            continue;
        case 'g': {
            Pax global;
            // A name or link set for every later member is not something to guess at.
            if (!parsePax(body, &global) || global.hasPath || global.hasLink || global.hasSize || global.unknownKind)
                return false;
            continue;
        }
        default:
            break;
        }
        if (pax.unknownKind)
            return false;
        Member m;
        switch (type) {
        case '0':
        case '\0':
        case '7':
            m.kind = Member::File;
            break;
        case '1':
            m.kind = Member::HardLink;
            break;
        case '2':
            m.kind = Member::Link;
            break;
        case '5':
            m.kind = Member::Folder;
            break;
        case '3':
        case '4':
        case '6':
            m.kind = Member::Special;
            break;
        default:
            return false; // sparse, volume, multi-volume and other kinds
        }
        // The name is settled from weakest to strongest source: header fields, then a GNU long
        // name, then a pax path. The link target below follows the same order.
        QByteArray name = text(h, 100);
        // The prefix field is the POSIX form's; the old GNU form keeps other data there.
        if (std::memcmp(h + 257, "ustar\0", 6) == 0 && h[345] != '\0')
            name = text(h + 345, 155) + '/' + name;
        if (hasLongName)
            name = longName;
        if (pax.hasPath)
            name = pax.path;
        QByteArray link = text(h + 157, 100);
        if (hasLongLink)
            link = longLink;
        if (pax.hasLink)
            link = pax.linkpath;
        m.name = decode(name);
        if (m.kind == Member::Link || m.kind == Member::HardLink)
            m.target = decode(link);
        members->append(m);
        // Long names and pax values hold for one member only; left set, they would rename the next
        // one too.
        hasLongName = hasLongLink = false;
        pax = Pax();
    }
}

bool readTarFile(int fd, QList<Member>* members)
{
    unsigned char head[6] = {};
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    if (n < 0)
        return false;
    // The two-byte markers 1f 8b and 1f 9d are gzip and compress data, both of which gzip can
    // unpack. The xz marker is split into two literals because the 7 would otherwise be read as
    // part of the hex escape.
    QString tool;
    if (n >= 2 && head[0] == 0x1f && (head[1] == 0x8b || head[1] == 0x9d))
        tool = QStringLiteral("gzip");
    else if (n >= 3 && std::memcmp(head, "BZh", 3) == 0)
        tool = QStringLiteral("bzip2");
    else if (n >= 6
        && std::memcmp(head,
               "\xFD"
               "7zXZ\0",
               6)
            == 0)
        tool = QStringLiteral("xz");
    // Anything unrecognised is tried as a plain tar, where data in another compression fails the
    // header checks.
    if (tool.isEmpty())
        return readTar(readAll(fd), members);
    // The tool is another process, so it gets the path with this process's id rather than
    // /proc/self.
    const Platform::ToolResult r
        = Platform::runTool(tool, { QStringLiteral("-dc"), QStringLiteral("--"), pathOf(fd) }, DecompressLimitMs);
    return r.ok() && readTar(r.out, members);
}

bool readZip(int fd, QList<Member>* members)
{
    unzFile zip = unzOpen64(QFile::encodeName(pathOf(fd)).constData());
    if (!zip)
        return false;
    bool ok = true;
    for (int step = unzGoToFirstFile(zip); ok && step == UNZ_OK; step = unzGoToNextFile(zip)) {
        unz_file_info64 info {};
        char name[65536];
        // minizip cuts a name that does not fit the buffer, so the stored length is checked as
        // well.
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK
            || info.size_filename >= sizeof name) {
            ok = false;
            break;
        }
        Member m;
        m.name = decode(QByteArray(name, int(::strnlen(name, sizeof name))));
        // The mode in the high bits says "link" whatever system made the entry.
        const unsigned mode = unsigned(info.external_fa >> 16);
        if ((mode & S_IFMT) == S_IFLNK) {
            m.kind = Member::Link;
            // A zip keeps a link's target as the entry's content, so it has to be unpacked to be
            // known. The declared size is checked first, as the buffer is fixed.
            if (info.uncompressed_size > LinkTargetLimit || unzOpenCurrentFile(zip) != UNZ_OK) {
                ok = false;
                break;
            }
            char target[LinkTargetLimit + 1];
            const int got = unzReadCurrentFile(zip, target, LinkTargetLimit + 1);
            const bool whole = unzCloseCurrentFile(zip) == UNZ_OK;
            if (got < 0 || !whole || quint64(got) != info.uncompressed_size) {
                ok = false;
                break;
            }
            m.target = decode(QByteArray(target, got));
        } else if ((mode & S_IFMT) == S_IFDIR || m.name.endsWith(QLatin1Char('/'))) {
            // A trailing slash marks a folder even when the entry carries no Unix mode.
            m.kind = Member::Folder;
        } else if ((mode & S_IFMT) != 0 && (mode & S_IFMT) != S_IFREG) {
            m.kind = Member::Special;
        }
        members->append(m);
    }
    unzClose(zip);
    return ok;
}

std::optional<QByteArray> readZipMember(int fd, const QString& name, qint64 cap)
{
    unzFile zip = unzOpen64(QFile::encodeName(pathOf(fd)).constData());
    if (!zip)
        return std::nullopt;
    std::optional<QByteArray> found;
    bool ok = true;
    int step = unzGoToFirstFile(zip);
    for (; ok && step == UNZ_OK; step = unzGoToNextFile(zip)) {
        unz_file_info64 info {};
        char entry[65536];
        if (unzGetCurrentFileInfo64(zip, &info, entry, sizeof entry, nullptr, 0, nullptr, 0) != UNZ_OK
            || info.size_filename >= sizeof entry) {
            ok = false;
            break;
        }
        // Names are compared after decoding, in the same form that readZip reports them.
        if (decode(QByteArray(entry, int(::strnlen(entry, sizeof entry)))) != name)
            continue;
        // A second member of the name: which one a reader takes is not for us to guess.
        const unsigned mode = unsigned(info.external_fa >> 16);
        // Bit 0 of the flags marks an encrypted entry. A mode without type bits passes as a
        // regular file, since not every zip writer stores one.
        if (found || (info.flag & 1) || ((mode & S_IFMT) != 0 && (mode & S_IFMT) != S_IFREG)
            || name.endsWith(QLatin1Char('/')) || info.uncompressed_size > quint64(cap)
            || unzOpenCurrentFile(zip) != UNZ_OK) {
            ok = false;
            break;
        }
        const qint64 size = qint64(info.uncompressed_size);
        QByteArray data(qsizetype(size), Qt::Uninitialized);
        qint64 got = 0;
        // n starts at 1 only to enter the loop; a read of 0 ends it early and the size test below
        // then fails. A 2.5 MiB member takes at least three reads, as each asks for at most 1 MiB.
        for (int n = 1; ok && got < size && n > 0; got += std::max(n, 0)) {
            n = unzReadCurrentFile(zip, data.data() + got, unsigned(std::min<qint64>(size - got, 1 << 20)));
            ok = n >= 0;
        }
        // Closing checks the bytes against the member's checksum.
        const bool whole = unzCloseCurrentFile(zip) == UNZ_OK;
        if (!ok || !whole || got != qint64(info.uncompressed_size)) {
            ok = false;
            break;
        }
        // The walk goes on after a match, because a later entry of the same name must still turn
        // the result into nothing.
        found = std::move(data);
    }
    unzClose(zip);
    // Only the end-of-list status shows that every entry was seen; any other stop could hide a
    // second match. An empty member comes back as an empty array, not as nullopt.
    if (!ok || step != UNZ_END_OF_LIST_OF_FILE)
        return std::nullopt;
    return found;
}

} // namespace ArchiveMembers
