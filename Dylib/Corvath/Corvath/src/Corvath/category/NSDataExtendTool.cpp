/*
 * Converts byte buffers to and from text and integers with functions that keep no state, so calls
 * need no order. The hexadecimal writers share hexOf and differ in case, separator and byte limit;
 * base64Encoding is the line-length version with 0. The Base32 pair shifts bits through an integer
 * buffer and takes groups off its top. replaceNotUtf8Charset walks a copy of its input and asks
 * replaceBytesWithRange whether a lead byte has its followers.
 */
#include "Corvath/category/NSDataExtendTool.h"
#include "Platform/PropertyList.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace ExtendTool {

namespace {
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char kBase32[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

// Both cases count alike: "B" and "b" give 1, "2" gives 26 and "7" gives 31. Anything else, "="
// included, gives -1.
int base32Digit(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a';
    if (c >= '2' && c <= '7')
        return c - '2' + 26;
    return -1;
}

// Writes at most `limit` bytes, two digits each, with the separator between pairs but not at the
// ends. A null separator means none.
QString hexOf(const QByteArray& self, bool upper, const char* separator, qsizetype limit)
{
    QString out;
    const qsizetype n = std::min(self.size(), limit);
    for (qsizetype i = 0; i < n; ++i) {
        if (i && separator)
            out += QLatin1String(separator);
        // The uchar cast keeps bytes from 0x80 up from turning negative; the zero fill makes 0x0A
        // "0a" rather than "a".
        const QString pair = QStringLiteral("%1").arg(uchar(self.at(i)), 2, 16, QLatin1Char('0'));
        out += upper ? pair.toUpper() : pair;
    }
    return out.isNull() ? QStringLiteral("") : out;
}
} // namespace

QByteArray sha1(const QByteArray& self) { return QCryptographicHash::hash(self, QCryptographicHash::Sha1); }
QByteArray sha256(const QByteArray& self) { return QCryptographicHash::hash(self, QCryptographicHash::Sha256); }
QByteArray MD5Digest(const QByteArray& self) { return QCryptographicHash::hash(self, QCryptographicHash::Md5); }

QVariant dataToDictionary(const QByteArray& self) { return Platform::PropertyList::fromData(self); }
QVariant dataToMutableDictionary(const QByteArray& self) { return Platform::PropertyList::fromData(self); }

QVariant jsonDataToArrayOrNSDictionary(const QByteArray& self)
{
    // Fragments are allowed: wrap the text so a bare value parses too.
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + self + "]", &error);
    // Once wrapped, "1,2" parses as two elements and empty input as none, so the count has to be
    // checked as well.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return {};
    return doc.array().at(0).toVariant();
}

QString dataToHex(const QByteArray& self) { return hexOf(self, true, nullptr, self.size()); }
QString dataTo3DsHex(const QByteArray& self) { return hexOf(self, false, nullptr, self.size()); }
QString dataToMacAddress(const QByteArray& self) { return hexOf(self, true, ":", 6); }

QByteArray dataWithHexString(const QString& string)
{
    if (string.size() % 2)
        return {};
    QByteArray out(0, '\0');
    out.reserve(string.size() / 2);
    for (qsizetype i = 0; i < string.size(); i += 2) {
        bool ok = false;
        const uint v = string.mid(i, 2).toUInt(&ok, 16);
        if (!ok)
            return {};
        out.append(char(v));
    }
    // Null means failure here, so an empty string has to give an empty array that is not null.
    if (out.isNull())
        out = QByteArray("");
    return out;
}

// Sizes must match even when a zero byte comes early. With equal sizes, "ab", 0, "x" equals "ab",
// 0, "y", because the comparison ends at the shared zero. Two null pointers are equal, one alone
// is not.
bool bytesEqual(const QByteArray* self, const QByteArray* other)
{
    if (!self && !other)
        return true;
    if (!self || !other || self->size() != other->size())
        return false;
    for (qsizetype i = 0; i < self->size(); ++i) {
        if (self->at(i) != other->at(i))
            return false;
        if (self->at(i) == 0)
            return true;
    }
    return true;
}

// An empty prefix does not match: a length of 0 or less gives false.
bool hasPrefixBytes(const QByteArray& self, const char* bytes, qsizetype length)
{
    if (!bytes || length <= 0 || self.size() < length)
        return false;
    return std::equal(bytes, bytes + length, self.constData());
}

bool hasSuffixBytes(const QByteArray& self, const char* bytes, qsizetype length)
{
    if (!bytes || length <= 0 || self.size() < length)
        return false;
    return std::equal(bytes, bytes + length, self.constData() + self.size() - length);
}

// Judges by the first byte alone, so any data that starts with 0x42 gives ".bmp".
QString detectImageSuffix(const QByteArray& self)
{
    if (self.isEmpty())
        return QStringLiteral("");
    switch (uchar(self.at(0))) {
    case 0x42:
        return QStringLiteral(".bmp");
    case 0x47:
        return QStringLiteral(".gif");
    case 0x49:
    case 0x4D:
        return QStringLiteral(".tiff");
    case 0x89:
        return QStringLiteral(".png");
    case 0xFF:
        return QStringLiteral(".jpg");
    default:
        return QStringLiteral("");
    }
}

// The length leaves out the zero byte: "ab" and a zero, searched from 0, give { 0, 2 }. A start on
// the zero itself gives length 0.
ByteRange rangeOfNullTerminatedBytesFrom(const QByteArray& self, int32_t start)
{
    if (start < 0 || start >= self.size())
        return { NotFound, 0 };
    const qsizetype zero = self.indexOf('\0', start);
    if (zero < 0)
        return { NotFound, 0 };
    return { start, zero - start };
}

// Changes nothing, it only tests. The location is that of the lead byte, and the bytes tested are
// the `length` ones after it: { 0, 2 } tests bytes 1 and 2 and needs a size of at least 3.
bool replaceBytesWithRange(ByteRange range, const QByteArray& data)
{
    if (range.length == 0)
        return true;
    if (range.location < 0 || range.location + 1 + range.length > data.size())
        return false;
    for (qsizetype i = 1; i <= range.length; ++i)
        if ((uchar(data.at(range.location + i)) & 0xC0) != 0x80)
            return false;
    return true;
}

QByteArray replaceNotUtf8Charset(const QByteArray& self)
{
    QByteArray out = self;
    qsizetype i = 0;
    while (i < out.size()) {
        const uchar b = uchar(out.at(i));
        qsizetype step = 1;
        // The number of continuation bytes the lead byte announces, up to 5 for the long forms; -1
        // for a byte that cannot lead, such as a stray continuation byte.
        int k = -1;
        if (b < 0x80)
            k = 0;
        else if ((b & 0xE0) == 0xC0)
            k = 1;
        else if ((b & 0xF0) == 0xE0)
            k = 2;
        else if ((b & 0xF8) == 0xF0)
            k = 3;
        else if ((b & 0xFC) == 0xF8)
            k = 4;
        else if ((b & 0xFE) == 0xFC)
            k = 5;
        // A bad lead byte is replaced alone and the walk goes on with the very next byte. E2 82 20
        // becomes "A", "A" and a space: E2 lacks its second follower, 82 is then a stray, 20 is
        // ASCII.
        if (k > 0 && replaceBytesWithRange({ i, k }, out))
            step = k + 1;
        else if (k != 0)
            out[i] = 'A';
        i += step;
    }
    return out;
}

QByteArray dataWithBase64String(const QString& string) { return QByteArray::fromBase64(string.toLatin1()); }

QString base64String(const QByteArray& self) { return QString::fromLatin1(self.toBase64()); }

QByteArray dataWithBase64EncodedString(const QString& string)
{
    QByteArray out("");
    if (string.isNull())
        return out;
    // Checked before the narrowing to char below, which would turn U+0141 into 0x41, a valid "A".
    for (const QChar c : string)
        if (c.unicode() > 0x7F)
            return out;
    int pending[4];
    int count = 0;
    for (const QChar qc : string) {
        const char c = char(qc.unicode());
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else if (c == '=') {
            // The first "=" ends the decoding. Two pending digits hold one byte, three hold two:
            // "QQ==" has 16 and 16 pending, and (16 << 2) | (16 >> 4) is 65, the letter "A".
            if (count >= 2)
                out.append(char((pending[0] << 2) | (pending[1] >> 4)));
            if (count >= 3)
                out.append(char(((pending[1] & 0xF) << 4) | (pending[2] >> 2)));
            return out;
        } else
            continue;
        pending[count++] = v;
        if (count == 4) {
            out.append(char((pending[0] << 2) | (pending[1] >> 4)));
            out.append(char(((pending[1] & 0xF) << 4) | (pending[2] >> 2)));
            out.append(char(((pending[2] & 0x3) << 6) | pending[3]));
            count = 0;
        }
    }
    return out;
}

QString base64Encoding(const QByteArray& self) { return base64EncodingWithLineLength(self, 0); }

// Lines break only between groups of four: a lineLength of 10 breaks after 12 characters. A last
// group that fills its line is followed by a break too.
QString base64EncodingWithLineLength(const QByteArray& self, quint64 lineLength)
{
    QString out(QStringLiteral(""));
    quint64 onLine = 0;
    for (qsizetype i = 0; i < self.size(); i += 3) {
        const qsizetype n = std::min<qsizetype>(3, self.size() - i);
        // Zeros stand in for missing bytes, so a short last group reads zero bits: the single byte
        // 0x41 gives "QQ==".
        uchar in[3] = { 0, 0, 0 };
        for (qsizetype j = 0; j < n; ++j)
            in[j] = uchar(self.at(i + j));
        out += QLatin1Char(kBase64[in[0] >> 2]);
        out += QLatin1Char(kBase64[((in[0] & 0x3) << 4) | (in[1] >> 4)]);
        out += n > 1 ? QLatin1Char(kBase64[((in[1] & 0xF) << 2) | (in[2] >> 6)]) : QLatin1Char('=');
        out += n > 2 ? QLatin1Char(kBase64[in[2] & 0x3F]) : QLatin1Char('=');
        if (lineLength > 0) {
            onLine += 4;
            if (onLine >= lineLength) {
                out += QLatin1Char('\n');
                onLine = 0;
            }
        }
    }
    return out;
}

// Takes five bits at a time from the top of the unread ones; `bits` counts those. Older bits stay
// in the buffer and are masked off.
QString base32String(const QByteArray& self)
{
    QString out(QStringLiteral(""));
    quint64 buffer = 0;
    int bits = 0;
    for (const char c : self) {
        buffer = (buffer << 8) | uchar(c);
        bits += 8;
        while (bits >= 5) {
            out += QLatin1Char(kBase32[(buffer >> (bits - 5)) & 0x1F]);
            bits -= 5;
        }
    }
    // The rest is filled up with zero bits on the right: 0x66 gives "M" for 01100, then 110
    // becomes 11000, "Y". No "=" is added.
    if (bits > 0)
        out += QLatin1Char(kBase32[(buffer << (5 - bits)) & 0x1F]);
    return out;
}

QByteArray dataWithBase32String(const QString& string)
{
    for (const QChar c : string)
        if (c.unicode() > 0x7F)
            return {};
    // Whole bytes never encode to these remainders: 1 to 5 bytes take 2, 4, 5, 7 and 8 characters.
    const qsizetype rest = string.size() % 8;
    if (rest == 1 || rest == 3 || rest == 6)
        return {};
    QByteArray out("");
    quint64 buffer = 0;
    int bits = 0;
    for (const QChar qc : string) {
        const int d = base32Digit(char(qc.unicode()));
        if (d < 0)
            return {};
        buffer = (buffer << 5) | quint64(d);
        bits += 5;
        if (bits >= 8) {
            out.append(char((buffer >> (bits - 8)) & 0xFF));
            bits -= 8;
        }
    }
    // The unused low bits of the last character must be zero.
    if (bits > 0 && (buffer & ((quint64(1) << bits) - 1)) != 0)
        return {};
    return out;
}

// Each block starts with a code byte, one more than its count of data bytes, and is known only at
// the block's end. So codeAt keeps its place open while w writes ahead. 11 00 22 becomes 02 11 02
// 22 00.
QByteArray encodeCOBS(const QByteArray& self)
{
    if (self.isNull())
        return {};
    if (self.isEmpty())
        return self;
    QByteArray out(self.size() + self.size() / 254 + 1, '\0');
    qsizetype codeAt = 0;
    qsizetype w = 1;
    uchar code = 1;
    auto close = [&] {
        if (codeAt >= out.size())
            out.resize(codeAt + 1, '\0');
        out[codeAt] = char(code);
        codeAt = w++;
        code = 1;
    };
    for (const char c : self) {
        if (c == 0) {
            close();
        } else {
            if (w >= out.size())
                out.resize(w + 1, '\0');
            out[w++] = c;
            // A code of 0xFF means 254 data bytes with no zero after them; decodeCOBS adds none
            // for it either.
            if (++code == 0xFF)
                close();
        }
    }
    // The last block has no zero to end it. Afterwards codeAt is the encoded length, which the
    // resize relies on.
    close();
    out.resize(codeAt);
    out.append('\0');
    return out;
}

QByteArray decodeCOBS(const QByteArray& self)
{
    if (self.isNull())
        return {};
    if (self.isEmpty())
        return self;
    QByteArray out;
    out.reserve(self.size());
    qsizetype r = 0;
    while (r < self.size()) {
        const uchar code = uchar(self.at(r++));
        // The second test stops the copy at the end of the input when the code announces more
        // bytes than are left.
        for (int i = 1; i < code && r < self.size(); ++i)
            out.append(self.at(r++));
        if (code < 0xFF)
            out.append('\0');
    }
    return out;
}

// Big-endian, from the low 32 bits; higher ones are dropped. 258 gives 00 00 01 02 and -1 gives
// four FF bytes.
QByteArray intToBytes(qint64 value)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[3 - i] = char((quint64(value) >> (8 * i)) & 0xFF);
    return out;
}

QByteArray int64ToBytes(qint64 value)
{
    QByteArray out(8, '\0');
    for (int i = 0; i < 8; ++i)
        out[7 - i] = char((quint64(value) >> (8 * i)) & 0xFF);
    return out;
}

// Reverses int64ToBytes. Bytes after the eighth are ignored.
qint64 toInt64(const QByteArray& self)
{
    if (self.size() < 8)
        return 0;
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | uchar(self.at(i));
    return qint64(v);
}

} // namespace ExtendTool
