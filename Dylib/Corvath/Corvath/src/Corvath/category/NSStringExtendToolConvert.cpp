/*
 * Converts text to and from hex, binary, decimal and base-26 numbers, and wraps digests, AES and
 * Base64 so that callers keep a QString at both ends. The helpers in the unnamed namespace do the
 * shared digit reading and hex writing. Nothing is kept between calls, so the functions can be
 * used in any order. In the AES and Base64 decoders a null QString means failure while a valid
 * empty result is a non-null "", so callers have to test isNull(), not isEmpty().
 */
#include "Corvath/category/NSStringExtendToolConvert.h"

#include "Corvath/category/NSDataExtendToolCipher.h"

#include <QCryptographicHash>
#include <QStringDecoder>

#include <cstdio>
#include <limits>

namespace ExtendTool {

namespace {

int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// What a hex scanner reads from the pair: blanks skipped, then as many hex
// digits as follow; 0 when none do.
uint8_t scanHexPair(QStringView pair)
{
    // Reading stops at the first character that is no digit: " A" gives 10, "1G" gives 1 and "G1"
    // gives 0. A bad pair therefore still yields a byte and keeps later bytes in position.
    qsizetype i = 0;
    while (i < pair.size() && pair[i].isSpace())
        ++i;
    unsigned v = 0;
    for (; i < pair.size() && hexValue(pair[i]) >= 0; ++i)
        v = v * 16 + unsigned(hexValue(pair[i]));
    return uint8_t(v);
}

QString hexDigits(uint64_t v, bool zeroIsDigit)
{
    // The loop below writes nothing for zero, so the caller chooses here between "0" and "". For
    // other values the digits come out lowest first and are put in front: 0x1F yields "F", then
    // "1F".
    if (v == 0)
        return zeroIsDigit ? QStringLiteral("0") : QStringLiteral("");
    QString out;
    for (; v != 0; v /= 16)
        out.prepend(QLatin1Char("0123456789ABCDEF"[v % 16]));
    return out;
}

QString hexOf(const QByteArray& bytes, bool upper)
{
    const QByteArray hex = bytes.toHex();
    return QString::fromLatin1(upper ? hex.toUpper() : hex);
}

} // namespace

QByteArray hexToBytes(const QString& self)
{
    // Built from "" rather than default-constructed, so that input shorter than one pair returns
    // an empty array that is not null.
    QByteArray out("");
    for (qsizetype i = 0; i + 1 < self.size(); i += 2)
        out.append(char(scanHexPair(QStringView(self).mid(i, 2))));
    return out;
}

QByteArray hex3DsToData(const QString& self)
{
    // Subtracting 48, 55 or 87 maps '0' to 0, 'A' to 10 and 'a' to 10. There is no check: whatever
    // is neither a digit nor "A"-"F" takes the last branch, so the input must already be hex.
    auto v = [](QChar c) {
        const int u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - 48;
        if (u >= 'A' && u <= 'F')
            return u - 55;
        return u - 87;
    };
    QByteArray out("");
    for (qsizetype i = 0; i + 1 < self.size(); i += 2)
        out.append(char((16 * v(self[i]) + v(self[i + 1])) & 0xFF));
    return out;
}

QString bytesToHex(const void* bytes, int32_t count)
{
    if (!bytes || count < 1)
        return QStringLiteral("");
    // fromRawData borrows the buffer without copying it. That is enough because toHex makes its
    // own array before this returns; the buffer need only live for the call.
    return hexOf(QByteArray::fromRawData(static_cast<const char*>(bytes), count), true);
}

QString stringToHex(const void* bytes, int32_t count) { return bytesToHex(bytes, count); }

// The cast to 32 bits has to come before the widening to 64. Otherwise -1 would be sign-extended
// and print sixteen "F"s instead of eight.
QString intToHex(int32_t value) { return hexDigits(uint32_t(value), true); }

QString uint32ToHex(uint32_t value) { return hexDigits(value, true); }

QString int64ToHex(int64_t value) { return hexDigits(uint64_t(value), true); }

QString uint64ToHex(uint64_t value) { return hexDigits(value, false); }

int64_t hexToNumber(const QString& self)
{
    unsigned int v = 0;
    if (std::sscanf(self.toUtf8().constData(), "%x", &v) != 1)
        return 0;
    // Going through int32_t restores the sign: "FFFFFFFF" reads as 4294967295 and returns -1.
    return int64_t(int32_t(v));
}

int64_t hexToint64(const QString& self) { return int64_t(hexToUint64(self)); }

uint64_t hexToUint64(const QString& self)
{
    unsigned long long v = 0;
    if (std::sscanf(self.toUtf8().constData(), "%llx", &v) != 1)
        return 0;
    return v;
}

uint64_t uint64Value(const QString& self)
{
    qsizetype i = 0;
    while (i < self.size() && self[i].isSpace())
        ++i;
    uint64_t v = 0;
    for (; i < self.size() && self[i] >= QLatin1Char('0') && self[i] <= QLatin1Char('9'); ++i) {
        const uint64_t digit = uint64_t(self[i].unicode() - '0');
        // Tested before multiplying, since unsigned overflow would wrap silently. With v at
        // 1844674407370955161 a next digit of 5 still fits and gives the maximum, while 6
        // saturates.
        if (v > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return std::numeric_limits<uint64_t>::max();
        v = v * 10 + digit;
    }
    return v;
}

QString decimalToBinary(int32_t value, int32_t length)
{
    QString out;
    // The unsigned cast makes the loop end for negative values, and -1 gives 32 ones. For 5 the
    // digits are "101", and a length of 8 then fills them to "00000101"; a shorter length never
    // cuts digits.
    for (uint32_t v = uint32_t(value); v != 0; v /= 2)
        out.prepend(QLatin1Char(v % 2 ? '1' : '0'));
    if (out.size() < length)
        out.prepend(QString(length - out.size(), QLatin1Char('0')));
    // Zero with a length below 1 has written nothing, so the null string is turned into "".
    return out.isNull() ? QStringLiteral("") : out;
}

QString getBinaryByhex(const QString& hex)
{
    static const char* const kNibbles[16] = { "0000", "0001", "0010", "0011", "0100", "0101", "0110", "0111", "1000",
        "1001", "1010", "1011", "1100", "1101", "1110", "1111" };
    QString out(QStringLiteral(""));
    for (const QChar c : hex) {
        const ushort u = c.unicode();
        if (u >= '0' && u <= '9')
            out += QLatin1String(kNibbles[u - '0']);
        else if (u >= 'A' && u <= 'F')
            out += QLatin1String(kNibbles[u - 'A' + 10]);
    }
    return out;
}

QString decimalToSystem26(int64_t n)
{
    QString out(QStringLiteral(""));
    while (n > 0) {
        const int64_t r = n % 26;
        out.prepend(QLatin1Char(r == 0 ? 'Z' : char('A' + r - 1)));
        // Digits run from 1 to 26 with no zero, so one is taken off before dividing. For 52 the
        // remainder 0 writes "Z", then 51 / 26 leaves 1, which writes "A": "AZ". Plain n / 26
        // would leave 2 and give "BZ".
        n = (n - 1) / 26;
    }
    return out;
}

int64_t decimalFromSystem26(const QString& self)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    int64_t total = 0;
    int64_t weight = 1;
    bool weightOverflow = false;
    for (qsizetype i = self.size() - 1; i >= 0; --i) {
        const ushort u = self[i].unicode();
        if (u < 'A' || u > 'Z')
            return 0;
        const int64_t letter = u - 'A' + 1;
        // Rearranged from total + letter * weight > kMax so that the test itself cannot overflow.
        // "AZ" adds 26 * 1, then 1 * 26, for 52.
        if (weightOverflow || weight > (kMax - total) / letter)
            return 0;
        total += letter * weight;
        if (i > 0) {
            // The weight is raised only when another letter follows, so a value that just fits is
            // not refused for a weight it never uses.
            weightOverflow = weight > kMax / 26;
            weight = weightOverflow ? weight : weight * 26;
        }
    }
    return total;
}

QByteArray sha1(const QString& self)
{
    QByteArray ascii;
    bool isAscii = true;
    for (const QChar c : self)
        isAscii = isAscii && c.unicode() < 0x80;
    if (isAscii)
        ascii = self.toLatin1();
    return QCryptographicHash::hash(ascii, QCryptographicHash::Sha1);
}

QString md5(const QString& self)
{
    return hexOf(QCryptographicHash::hash(self.toUtf8(), QCryptographicHash::Md5), false);
}

QString sha1Hex(const QString& self)
{
    return hexOf(QCryptographicHash::hash(self.toUtf8(), QCryptographicHash::Sha1), false);
}

QString hashString(const QString& self)
{
    const QByteArray digest = QCryptographicHash::hash(self.toUtf8(), QCryptographicHash::Sha1);
    return stringToHex(digest.constData(), int32_t(digest.size()));
}

QString MD5FromData(const QByteArray& data)
{
    return hexOf(QCryptographicHash::hash(data, QCryptographicHash::Md5), false);
}

QString AES256EncryptWithKey(const QString& self, const QString& key)
{
    // This picks the QByteArray overload. Its null result is passed on as a null string, so
    // failure stays distinct from Base64 text.
    const QByteArray sealed = AES256EncryptWithKey(self.toUtf8(), key);
    return sealed.isNull() ? QString() : QString::fromLatin1(sealed.toBase64());
}

QString AES256DecryptWithKey(const QString& self, const QString& key)
{
    const auto decoded = QByteArray::fromBase64Encoding(self.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Empty text decodes without error to no bytes, and is treated as a failure here, unlike in
    // stringFromBase64String.
    if (!decoded || decoded.decoded.isEmpty())
        return QString();
    const QByteArray plain = AES256DecryptWithKey(decoded.decoded, key);
    if (plain.isNull())
        return QString();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts only when its result is assigned to the QString, so hasError() has to
    // be asked after this line. Stateless makes a sequence cut off at the end an error instead of
    // holding it for a later call.
    const QString text = utf8(plain);
    return utf8.hasError() ? QString() : (text.isNull() ? QStringLiteral("") : text);
}

QString base64String(const QString& self) { return QString::fromLatin1(self.toUtf8().toBase64()); }

QString stringFromBase64String(const QString& text)
{
    // Characters past ASCII are refused before toLatin1, which cannot represent every character.
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return QString();
    }
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QString();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString out = utf8(decoded.decoded);
    return utf8.hasError() ? QString() : (out.isNull() ? QStringLiteral("") : out);
}

} // namespace ExtendTool
