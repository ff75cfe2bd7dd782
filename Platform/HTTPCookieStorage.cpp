/*
 * Turns the cookie store's bytes into HTTPCookie values and back. decode walks a big-endian page
 * table, then each page's little-endian offsets and records, and gives up on the whole input at
 * the first field that does not fit. encode lays every record out in a single page, then adds a
 * checksum and footer. deleteCookies ties the two together through one UserFile: it decodes what
 * was read, drops the matches and hands the encoded rest back to the same object.
 */
#include "Platform/HTTPCookieStorage.h"

#include "Platform/Doors/UserFile.h"
#include "Platform/Paths.h"

#include <QtEndian>

#include <cstring>

namespace Platform::HTTPCookieStorage {

namespace {

constexpr quint64 kFooter = 0x071720050000004bULL;
// A cookie record's fixed part, before its four texts.
constexpr qsizetype kRecordHead = 56;

// The read helpers check the range before touching the bytes and leave *v alone on failure: in 12
// bytes the last offset that works is 8, since 8 + 4 equals the size.
bool readBE32(const QByteArray& d, qsizetype at, quint32* v)
{
    if (at < 0 || at + 4 > d.size())
        return false;
    *v = qFromBigEndian<quint32>(d.constData() + at);
    return true;
}
bool readLE32(const QByteArray& d, qsizetype at, quint32* v)
{
    if (at < 0 || at + 4 > d.size())
        return false;
    *v = qFromLittleEndian<quint32>(d.constData() + at);
    return true;
}
bool readLEDouble(const QByteArray& d, qsizetype at, double* v)
{
    if (at < 0 || at + 8 > d.size())
        return false;
    const quint64 bits = qFromLittleEndian<quint64>(d.constData() + at);
    std::memcpy(v, &bits, sizeof bits);
    return true;
}
// A NUL-terminated text inside [from, end).
bool readText(const QByteArray& d, qsizetype from, qsizetype end, QString* out)
{
    if (from < 0 || from >= end || end > d.size())
        return false;
    const char* start = d.constData() + from;
    // The search stops at the record's end, so a text without its NUL fails instead of running
    // into the next record. An empty text is just its NUL and passes.
    const void* nul = std::memchr(start, 0, size_t(end - from));
    if (!nul)
        return false;
    *out = QString::fromUtf8(start, static_cast<const char*>(nul) - start);
    return true;
}

void putLE32(QByteArray& d, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    d.append(b, 4);
}
void putBE32(QByteArray& d, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    d.append(b, 4);
}
void putLEDouble(QByteArray& d, double v)
{
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    qToLittleEndian(bits, b);
    d.append(b, 8);
}

} // namespace

QList<HTTPCookie> decode(const QByteArray& d, bool* ok)
{
    QList<HTTPCookie> out;
    if (ok)
        *ok = false;
    quint32 pages = 0;
    if (!d.startsWith("cook") || !readBE32(d, 4, &pages) || pages > 100000)
        return {};
    // Pages start right after the table of sizes: with 2 pages, at 8 + 2 * 4 = 16.
    qsizetype at = 8 + qsizetype(pages) * 4;
    for (quint32 p = 0; p < pages; ++p) {
        quint32 size = 0, header = 0, count = 0;
        // Each cookie needs a 4-byte offset in its page, so a page of 40 bytes that claims more
        // than 10 is refused before the loop runs.
        if (!readBE32(d, 8 + qsizetype(p) * 4, &size) || at + size > d.size() || !readBE32(d, at, &header)
            || header != 0x100 || !readLE32(d, at + 4, &count) || count > size / 4)
            return {};
        const qsizetype pageEnd = at + size;
        for (quint32 c = 0; c < count; ++c) {
            quint32 offset = 0, length = 0, flags = 0, urlAt = 0, nameAt = 0, pathAt = 0, valueAt = 0;
            if (!readLE32(d, at + 8 + qsizetype(c) * 4, &offset))
                return {};
            const qsizetype cookie = at + offset;
            HTTPCookie k;
            // A record must end within its page and hold at least the fixed part. The words at 4
            // and 12 and the bytes 32 to 39 are not read; encode fills them with constants.
            if (!readLE32(d, cookie, &length) || cookie + length > pageEnd || length < kRecordHead
                || !readLE32(d, cookie + 8, &flags) || !readLE32(d, cookie + 16, &urlAt)
                || !readLE32(d, cookie + 20, &nameAt) || !readLE32(d, cookie + 24, &pathAt)
                || !readLE32(d, cookie + 28, &valueAt) || !readLEDouble(d, cookie + 40, &k.expiresDate)
                || !readLEDouble(d, cookie + 48, &k.creationDate))
                return {};
            const qsizetype end = cookie + length;
            if (!readText(d, cookie + urlAt, end, &k.domain) || !readText(d, cookie + nameAt, end, &k.name)
                || !readText(d, cookie + pathAt, end, &k.path) || !readText(d, cookie + valueAt, end, &k.value))
                return {};
            k.flags = flags;
            out.append(k);
        }
        at = pageEnd;
    }
    // Set only once every page has parsed: a store without cookies and a malformed one both return
    // an empty list, and this tells them apart.
    if (ok)
        *ok = true;
    return out;
}

qsizetype encodedSize(const HTTPCookie& k)
{
    qsizetype texts = 0;
    for (const QString* field : { &k.domain, &k.name, &k.path, &k.value })
        texts += field->toUtf8().size() + 1;
    // The texts "a.b", "n", "/" and "v" give 4 + 56 + 10 = 70: six bytes of text, four NULs, and 4
    // for the record's slot in the page's offset table.
    return 4 + kRecordHead + texts;
}

QByteArray encode(const QList<HTTPCookie>& cookies)
{
    // One page holds them all.
    QList<QByteArray> records;
    for (const HTTPCookie& k : cookies) {
        QByteArray texts;
        const QByteArray fields[] = { k.domain.toUtf8(), k.name.toUtf8(), k.path.toUtf8(), k.value.toUtf8() };
        quint32 offsets[4];
        for (int i = 0; i < 4; ++i) {
            offsets[i] = quint32(kRecordHead + texts.size());
            texts += fields[i] + '\0';
        }
        QByteArray r;
        putLE32(r, quint32(kRecordHead + texts.size()));
        putLE32(r, 1);
        putLE32(r, k.flags);
        putLE32(r, 0);
        for (quint32 o : offsets)
            putLE32(r, o);
        r.append(8, '\0');
        putLEDouble(r, k.expiresDate);
        putLEDouble(r, k.creationDate);
        r += texts;
        records.append(r);
    }
    QByteArray page;
    putBE32(page, 0x100);
    putLE32(page, quint32(records.size()));
    // The first record follows the page head, the offset table and a zero word: with 2 records, at
    // 8 + 8 + 4 = 20.
    quint32 offset = quint32(8 + records.size() * 4 + 4);
    for (const QByteArray& r : std::as_const(records)) {
        putLE32(page, offset);
        offset += quint32(r.size());
    }
    putLE32(page, 0);
    for (const QByteArray& r : std::as_const(records))
        page += r;

    QByteArray out("cook");
    putBE32(out, 1);
    putBE32(out, quint32(page.size()));
    out += page;
    quint32 checksum = 0;
    // Only every fourth byte counts. In a page of one record the sum starts with 0, then 1 (the
    // count) and 16 (the record's offset).
    for (qsizetype i = 0; i < page.size(); i += 4)
        checksum += quint8(page[i]);
    putBE32(out, checksum);
    char footer[8];
    qToBigEndian(kFooter, footer);
    out.append(footer, 8);
    return out;
}

QString storePath() { return homeDirectory() + QStringLiteral("/Library/Cookies/Cookies.binarycookies"); }

// The store is the user's own file: read, and written back over itself, only
// through real folders from the home (UserFile), never another user's.
QList<HTTPCookie> cookies()
{
    const UserFile store(storePath());
    return store.isRead() ? decode(store.data()) : QList<HTTPCookie>();
}

bool deleteCookies(const QList<HTTPCookie>& gone)
{
    UserFile store(storePath());
    // A store that does not exist has nothing to delete, which counts as success; one that exists
    // but was not read is a failure.
    if (!store.isRead())
        return store.isMissing();
    bool ok = false;
    QList<HTTPCookie> all = decode(store.data(), &ok);
    if (!ok)
        return false;
    const qsizetype before = all.size();
    all.removeIf([&gone](const HTTPCookie& k) {
        for (const HTTPCookie& g : gone) {
            if (k.sameAs(g))
                return true;
        }
        return false;
    });
    // Nothing matched, so the file is left untouched.
    if (all.size() == before)
        return true;
    return store.replace(encode(all));
}

} // namespace Platform::HTTPCookieStorage
