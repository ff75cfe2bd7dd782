/*
 * Pads, trims, replaces and quotes text, reads clock times and hex bytes, strips markup and makes
 * random or time-based names. Inputs are never changed; each function returns a new string, and
 * nothing is kept between calls except one constant substitution table. Some functions build on
 * others: toFFmpegLibavfilterPath hands its table to replaces, formatArgument leaves quoting to
 * encloseIfContainsSpace, and filterUnknownChars goes through scanHex and replaceNotUtf8 before it
 * decodes. A null input stays null in some functions and becomes "" in others, so check the one in
 * hand before relying on isNull().
 */
#include "Corvath/category/NSStringExtendToolEdit.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QUuid>

#include <cmath>

namespace ExtendTool {

namespace {

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The platform scanner's hexadecimal reading: blanks skipped, an optional "0x", digits; 0 when none.
quint32 scanHex(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i].isSpace())
        ++i;
    // The prefix is skipped only when both its characters are present. A lone "0x" then has no
    // digits left and reads as 0.
    if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X'))
        i += 2;
    quint32 v = 0;
    for (; i < s.size() && hexValue(s[i]) >= 0; ++i)
        v = v * 16 + quint32(hexValue(s[i]));
    return v;
}

// Every byte that does not begin a well-formed sequence becomes "A"; the length stays.
QByteArray replaceNotUtf8(QByteArray b)
{
    qsizetype i = 0;
    while (i < b.size()) {
        const uchar c = uchar(b[i]);
        qsizetype step = 1;
        // The high bits of a lead byte tell how many continuation bytes must follow: 0xE4 needs
        // two. A stray continuation byte, 0xFE or 0xFF leaves k at 0 and is replaced. Only this
        // shape is checked, so an overlong form passes here and can still fail in the decoder.
        if (c >= 0x80) {
            int k = 0;
            if ((c & 0xE0) == 0xC0)
                k = 1;
            else if ((c & 0xF0) == 0xE0)
                k = 2;
            else if ((c & 0xF8) == 0xF0)
                k = 3;
            else if ((c & 0xFC) == 0xF8)
                k = 4;
            else if ((c & 0xFE) == 0xFC)
                k = 5;
            // i + k must be a valid index, or a sequence cut off at the end would be read past the
            // buffer. Only the lead byte is then replaced and the scan moves on by one, so the
            // leftovers are judged on their own: E4 B8 at the end becomes "AA".
            bool whole = k > 0 && i + k < b.size();
            for (int j = 1; whole && j <= k; ++j)
                whole = (uchar(b[i + j]) & 0xC0) == 0x80;
            if (whole)
                step = k + 1;
            else
                b[i] = 'A';
        }
        i += step;
    }
    return b;
}

} // namespace

QString stringByLeftPaddingToLength(const QString& self, quint64 length, const QString& pad, quint64 startingAtIndex)
{
    if (self.isNull() || quint64(self.size()) > length)
        return self;
    // Without a pad character to start from there is nothing to fill with.
    if (pad.isEmpty() || startingAtIndex >= quint64(pad.size()))
        return self;
    // Cannot go negative, as longer strings have already returned. Padding "7" to 5 with "ab" from
    // index 1 needs four characters and gives "baba7".
    const qsizetype fill = qsizetype(length - quint64(self.size()));
    QString out;
    out.reserve(fill + self.size());
    for (qsizetype i = qsizetype(startingAtIndex); out.size() < fill; i = (i + 1) % pad.size())
        out += pad[i];
    return out + self;
}

QString stringAddDigit(const QString& self, int count, const QString& text, bool addInPrefix)
{
    if (self.isNull())
        return {};
    const qsizetype k = qsizetype(count) - self.size();
    if (k < 1)
        return self;
    // text is repeated once for each missing character, so the result has exactly count characters
    // when text is a single one: "7" with count 3 and "0" gives "007".
    const QString fill = text.repeated(k);
    return addInPrefix ? fill + self : self + fill;
}

QString zeredaDedundantZero(const QString& self)
{
    // Text without a point must leave here: split would return one part that serves as both first
    // and last, and the number would be joined to itself. With a point, "1.500" gives "1.5" and
    // "2.000" gives "2".
    if (!self.contains(QLatin1Char('.')))
        return self;
    const QStringList parts = self.split(QLatin1Char('.'));
    QString fraction = parts.last();
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return fraction.isEmpty() ? parts.first() : parts.first() + QLatin1Char('.') + fraction;
}

QString getCorrectNumber(const QString& self, int decimals)
{
    if (self.isNull())
        return {};
    const QString text = self.startsWith(QLatin1Char('.')) ? QStringLiteral("0") + self : self;
    qsizetype end = text.size();
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Extra decimals are cut, not rounded: "1.239" with 2 ends at index 4 and gives "1.23". A
    // negative count keeps the whole fraction.
    if (decimals >= 0 && point >= 0) {
        if (decimals == 0)
            end = point;
        else if (text.size() - point - 1 > decimals)
            end = point + decimals + 1;
    }
    // "007.5" skips two zeros and gives "7.5". "000.5" skips three and steps back one for "0.5".
    // The step back tests s against end first, so that an all-zero text is not read past its last
    // character.
    qsizetype s = 0;
    while (s < text.size() && text[s] == u'0')
        ++s;
    // One "0" stays before the point, and an all-zero number stays "0".
    if (s > 0 && (s >= end || text[s] == u'.'))
        --s;
    return text.mid(s, end - s);
}

QString formatFloat(double x)
{
    // Picks the fewest decimals that show the value, two at most: 2.0 gives "2", 2.5 gives "2.5"
    // and 2.257 gives "2.26". Narrowing to float absorbs double rounding noise, so 0.1 + 0.2
    // prints as "0.3".
    if (std::fmod(float(x), 1.0f) == 0.0f)
        return QString::asprintf("%.0f", x);
    if (std::fmod(float(10 * x), 1.0f) == 0.0f)
        return QString::asprintf("%.1f", x);
    return QString::asprintf("%.2f", x);
}

quint64 toMilliSeconds(const QString& self)
{
    if (self.isEmpty())
        return 0;
    QString clock = self;
    qint64 ms = 0;
    if (self.contains(QLatin1Char('.'))) {
        const QStringList parts = self.split(QLatin1Char('.'));
        clock = parts.first();
        // A short fraction is filled to three digits ("5" counts 500); a longer one counts as it stands.
        ms = leadingInt(parts.last().leftJustified(3, QLatin1Char('0')));
    }
    const QStringList f = clock.split(QLatin1Char(':'));
    // Kept in 64 bits so that the multiplications below cannot overflow an int. "1:02.5" gives 1 *
    // 60 + 2 seconds and 500 ms, 62500 in all. A single field counts as minutes.
    const qint64 f0 = leadingInt(f[0]);
    const qint64 f1 = f.size() > 1 ? leadingInt(f[1]) : 0;
    qint64 total;
    if (f.size() < 3)
        total = (f0 * 60 + f1) * 1000 + ms; // minutes and seconds
    else
        total = (f0 * 3600 + f1 * 60 + leadingInt(f[2])) * 1000 + ms;
    // A negative total would turn into a huge number in the unsigned result, so it becomes 0.
    return total < 0 ? 0 : quint64(total);
}

QStringList componentsSeparatedByRange(const QString& self, Range range)
{
    // The last test subtracts instead of adding location and length, whose sum could overflow. A
    // range that passes lies wholly inside the text: "a=b" with location 1 and length 1 gives "a"
    // and "b".
    if (self.isNull() || range.location == NotFound || range.location < 0 || range.length < 0
        || range.location > self.size() - range.length)
        return {};
    return { self.left(range.location), self.mid(range.location + range.length) };
}

QStringList subStringWithNoSpace(const QString& self, const QString& text)
{
    QStringList out;
    if (self.isNull())
        return out;
    out.reserve(text.size());
    for (QChar c : text)
        out.append(QString(c));
    return out;
}

QString replaces(const QString& self, const QMap<QString, QString>& map)
{
    if (self.isNull())
        return {};
    QString out;
    out.reserve(self.size());
    for (QChar c : self) {
        // Looks up single UTF-16 units, so longer keys never match. Each original character is
        // visited once and inserted text is not looked at again, which makes the result
        // independent of the map's order.
        const auto it = map.constFind(QString(c));
        if (it != map.cend())
            out += it.value();
        else
            out += c;
    }
    return out;
}

QString replaceSpecialChar(const QString& text)
{
    if (text.isEmpty())
        return text;
    QString out = text;
    // The loop runs over the literal's whole array, closing zero included, so U+0000 is removed as
    // well.
    for (QChar c : u"\\/:*?\"<>|%")
        out.remove(c);
    return out;
}

QString toFFmpegLibavfilterPath(const QString& self)
{
    // Built once, on first use (thread-safe static initialisation).
    static const QMap<QString, QString> charactersSubstitution {
        { QStringLiteral("\\"), QStringLiteral("\\\\") },
        { QStringLiteral(":"), QStringLiteral("\\:") },
        { QStringLiteral("["), QStringLiteral("\\[") },
        { QStringLiteral("]"), QStringLiteral("\\]") },
        { QStringLiteral("'"), QStringLiteral("'\\\\\\''") },
    };
    if (self.isEmpty())
        return QStringLiteral("");
    // One pass matters here: the backslash put before a colon must not be doubled by the backslash
    // rule. C:\a becomes C\:\\a.
    return replaces(self, charactersSubstitution);
}

QString formatArgument(const QString& name, const QString& value, bool enclose)
{
    // Only the value is quoted, and only if it holds a blank: name "text" with value "a b" gives
    // text='a b'.
    return name + QLatin1Char('=') + (enclose ? encloseIfContainsSpace(value) : value);
}

QString encloseIfContainsSpace(const QString& self)
{
    if (self.isEmpty())
        return QStringLiteral("");
    return self.contains(QLatin1Char(' ')) ? QLatin1Char('\'') + self + QLatin1Char('\'') : self;
}

QString encloseInQuotes(const QString& self)
{
    if (self.isEmpty())
        return QStringLiteral("''");
    return QLatin1Char('\'') + self + QLatin1Char('\'');
}

QString filterUnknownChars(const QString& self)
{
    if (self.isEmpty())
        return {};
    QByteArray bytes;
    bytes.reserve(self.size() / 2 + 1);
    if (self.size() != 1) {
        // Two characters make one byte, and an odd last one is dropped. A pair that is no hex
        // scans as 0.
        for (qsizetype off = 0; off < self.size() - 1; off += 2)
            bytes.append(char(scanHex(QStringView(self).mid(off, 2)) & 0xFF));
    }
    // The text ends at the first zero byte, as a C string does: "48690041" gives "Hi". A pair that
    // scanned as 0 ends it too.
    bytes.truncate(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
    if (bytes.isEmpty())
        return QStringLiteral("");
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(replaceNotUtf8(bytes));
    return decode.hasError() ? QStringLiteral("") : text;
}

QString flattenHTMLWithTrimWhiteSpace(const QString& self, bool trim)
{
    if (self.isNull())
        return {};
    QString w = self;
    // Tags: each "<...>" read from the receiver is removed from the copy; "<div>" becomes a line feed.
    for (qsizetype pos = 0;;) {
        // Positions come from self, which never changes, while the removals go to w; searching w
        // would make pos stale after each removal. An unclosed "<" ends the loop and stays in the
        // text.
        const qsizetype open = self.indexOf(QLatin1Char('<'), pos);
        if (open < 0)
            break;
        const qsizetype close = self.indexOf(QLatin1Char('>'), open);
        if (close < 0)
            break;
        const QString tag = self.mid(open, close - open);
        // tag leaves out the ">", so it is put back for the replacement, which takes out every
        // occurrence at once. Only a bare "<div>" gives a line feed; one with attributes is just
        // removed. "<div>a</div>b" becomes "\nab".
        w.replace(tag + QLatin1Char('>'), tag == QStringLiteral("<div") ? QStringLiteral("\n") : QString());
        pos = close;
    }
    // No-break-space entities become blanks.
    const QString snapshot = w;
    for (qsizetype pos = 0;;) {
        const qsizetype at = snapshot.indexOf(QStringLiteral("&nbsp"), pos);
        if (at < 0)
            break;
        const qsizetype semi = snapshot.indexOf(QLatin1Char(';'), at);
        if (semi < 0)
            break;
        w.replace(snapshot.mid(at, semi - at + 1), QStringLiteral(" "));
        pos = semi;
    }
    // Trimming comes last, so it also takes off line feeds and blanks that the replacements left
    // at either end.
    return trim ? w.trimmed() : w;
}

QString generateGUID() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

QString randomStringWithLength(qint64 n)
{
    return randomStringWithLength(n, QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"));
}

QString randomStringWithLength(qint64 n, const QString& letters)
{
    if (n < 1 || letters.isEmpty())
        return QStringLiteral("");
    QString out;
    out.reserve(qsizetype(n));
    auto* rng = QRandomGenerator::system();
    // bounded excludes its upper limit, so the index is always valid, and the check above keeps
    // that limit from being 0. A letter listed twice is drawn twice as often.
    for (qint64 i = 0; i < n; ++i)
        out += letters[qsizetype(rng->bounded(quint32(letters.size())))];
    return out;
}

// Local time down to the millisecond as 17 digits. Two calls within the same millisecond give the
// same text, so it is not unique by itself.
QString randomDateString() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")); }

} // namespace ExtendTool
