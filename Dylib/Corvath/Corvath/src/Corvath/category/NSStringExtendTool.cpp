/*
 * String helpers for searching, numeric-aware comparison, character classes, version numbers,
 * JSON, encodings and paths. Searches bring both strings into a common form before looking,
 * comparisons walk decomposed text with digit runs taken by value, and the pattern checks go
 * through one ICU whole-match helper. Functions that care about visible characters share a split
 * into grapheme clusters. Nothing is kept between calls, and failure shows as false, 0, an empty
 * range or an empty or null result.
 */
#include "Corvath/category/NSStringExtendTool.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QList>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>

#include <unicode/ucnv.h>
#include <unicode/uregex.h>

namespace ExtendTool {

namespace {

// The pointer borrows the string's own storage, so it holds only while that string lives
// unchanged.
const UChar* uchars(const QString& s) { return reinterpret_cast<const UChar*>(s.utf16()); }

// Whole-string match in ICU's engine; a pattern that does not compile matches nothing.
bool icuMatches(const QString& pattern, const QString& text)
{
    UErrorCode err = U_ZERO_ERROR;
    UParseError pe;
    URegularExpression* re = uregex_open(uchars(pattern), int32_t(pattern.size()), 0, &pe, &err);
    if (U_FAILURE(err))
        return false;
    // ICU keeps a reference to the text and does not copy it; the text must outlive the matching.
    // An error during matching counts as no match.
    uregex_setText(re, uchars(text), int32_t(text.size()), &err);
    const bool matched = U_SUCCESS(err) && uregex_matches(re, 0, &err) && U_SUCCESS(err);
    uregex_close(re);
    return matched;
}

bool isAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

qsizetype digitRunEnd(const QString& s, qsizetype i)
{
    while (i < s.size() && isAsciiDigit(s[i]))
        ++i;
    return i;
}

// The numeric-aware walk: runs of ASCII digits compare by value, everything
// else by UTF-16 unit on the decomposed form; a proper prefix comes first.
int numericCompare(const QString& left, const QString& right, bool foldCase)
{
    // Decomposing first makes a precomposed letter and its base plus combining mark compare equal.
    QString a = left.normalized(QString::NormalizationForm_D);
    QString b = right.normalized(QString::NormalizationForm_D);
    if (foldCase) {
        a = a.toCaseFolded();
        b = b.toCaseFolded();
    }
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isAsciiDigit(a[i]) && isAsciiDigit(b[j])) {
            // Each run is measured before zeros are skipped. The skip stops one short of the end,
            // so "00" still keeps a digit and equals "0".
            const qsizetype ie = digitRunEnd(a, i), je = digitRunEnd(b, j);
            // Leading zeros carry no value ("01" equals "1"); long runs never overflow.
            while (i < ie - 1 && a[i] == u'0')
                ++i;
            while (j < je - 1 && b[j] == u'0')
                ++j;
            // With leading zeros gone, the longer run is the larger number: "file10" comes after
            // "file9" because 2 digits beat 1. Runs of equal length are settled by their first
            // differing digit.
            if (ie - i != je - j)
                return ie - i < je - j ? -1 : 1;
            for (; i < ie; ++i, ++j) {
                if (a[i] != b[j])
                    return a[i].unicode() < b[j].unicode() ? -1 : 1;
            }
            continue;
        }
        if (a[i] != b[j])
            return a[i].unicode() < b[j].unicode() ? -1 : 1;
        ++i;
        ++j;
    }
    // Reaching here means one string ran out with no difference found; the one with text left is
    // the greater.
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

// The text as a search with these options sees it.
QString searchForm(const QString& s, int options)
{
    QString r = s;
    // A literal search skips normalisation and with it the removal of diacritics, while case
    // folding still applies.
    if (!(options & LiteralSearch)) {
        if (options & DiacriticInsensitiveSearch) {
            // Decomposing splits an accented letter into base and mark, so that the mark can be
            // removed by itself.
            r = r.normalized(QString::NormalizationForm_D);
            r.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
        }
        r = r.normalized(QString::NormalizationForm_C);
    }
    if (options & CaseInsensitiveSearch)
        r = r.toCaseFolded();
    return r;
}

// Index of the match the options find (in the search form), -1 when none.
qsizetype optionSearch(const QString& self, const QString& s, int options)
{
    // Folding and normalising can change lengths, so the index returned belongs to the converted
    // text and must not be used to cut the original.
    const QString h = searchForm(self, options), n = searchForm(s, options);
    const bool backwards = options & BackwardsSearch;
    // Anchored, a backwards search looks at the end of the text and a forward one at the start.
    if (options & AnchoredSearch) {
        if (backwards)
            return h.endsWith(n) ? h.size() - n.size() : -1;
        return h.startsWith(n) ? 0 : -1;
    }
    return backwards ? h.lastIndexOf(n) : h.indexOf(n);
}

// Composed character sequences (grapheme clusters) as (offset, length) pairs.
QList<Range> composedCharacterSequences(const QString& s)
{
    QList<Range> out;
    if (s.isEmpty())
        return out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    qsizetype start = 0;
    // The finder starts at 0 and answers -1 after the last boundary, which ends the loop.
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
        out.append({ start, next - start });
        start = next;
    }
    return out;
}

bool inZhRange(char16_t u) { return u >= 0x4E01 && u <= 0x9FFE; }

// A row ties an encoding number to the ICU converter name and the byte-order mark to put in front,
// null for none.
struct Encoding {
    quint64 number;
    const char* icuName;
    const char* bom;
};

// The platform's encoding numbers we can produce; the bare Unicode forms carry a
// little-endian byte-order mark, as the platform writes them on its hosts.
constexpr Encoding kEncodings[] = {
    { 1, "US-ASCII", nullptr },
    { 3, "EUC-JP", nullptr },
    { 4, "UTF-8", nullptr },
    { 5, "ISO-8859-1", nullptr },
    { 8, "Shift_JIS", nullptr },
    { 9, "ISO-8859-2", nullptr },
    { 10, "UTF-16LE", "\xFF\xFE" },
    { 11, "windows-1251", nullptr },
    { 12, "windows-1252", nullptr },
    { 13, "windows-1253", nullptr },
    { 14, "windows-1254", nullptr },
    { 15, "windows-1250", nullptr },
    { 21, "ISO-2022-JP", nullptr },
    { 30, "macintosh", nullptr },
    { 0x90000100, "UTF-16BE", nullptr },
    { 0x94000100, "UTF-16LE", nullptr },
    { 0x8C000100, "UTF-32LE", "\xFF\xFE\x00\x00" },
    { 0x98000100, "UTF-32BE", nullptr },
    { 0x9C000100, "UTF-32LE", nullptr },
    { 0x80000632, "GB18030", nullptr },
    { 0x80000631, "GBK", nullptr },
    { 0x80000A03, "Big5", nullptr },
    { 0x80000940, "EUC-KR", nullptr },
};

} // namespace

bool isNilOrEmpty(const QString& s) { return s.isEmpty(); }

bool contains(const QString& self, const QString& s) { return containsString(self, s, 0); }

bool containsString(const QString& self, const QString& s, int options)
{
    // An empty search text is never found here, unlike in QString::contains, where it always is.
    if (self.isNull() || s.isEmpty())
        return false;
    return optionSearch(self, s, options) >= 0;
}

bool containsString(const QString& self, const QString& s) { return containsString(self, s, 0); }

bool startWithString(const QString& self, const QString& s, int options)
{
    if (self.isNull() || s.isEmpty())
        return false;
    return optionSearch(self, s, options) == 0;
}

bool startWithString(const QString& self, const QString& s) { return startWithString(self, s, 0); }

// Case is folded and digit runs compare by value, so "V01" equals "v1".
bool isEqualToStringIgnoreCase(const QString& self, const QString& s)
{
    if (self.isNull() || s.isNull())
        return false;
    return numericCompare(self, s, true) == 0;
}

// This and the three comparisons below answer false for a null left side or an empty right side,
// so none of them may be replaced by the negation of its opposite.
bool isGreaterThan(const QString& self, const QString& s)
{
    return !self.isNull() && !s.isEmpty() && numericCompare(self, s, false) > 0;
}

bool isGreaterThanOrEqual(const QString& self, const QString& s)
{
    return !self.isNull() && !s.isEmpty() && numericCompare(self, s, false) >= 0;
}

bool isLessThan(const QString& self, const QString& s)
{
    return !self.isNull() && !s.isEmpty() && numericCompare(self, s, false) < 0;
}

bool isLessThanOrEqual(const QString& self, const QString& s)
{
    return !self.isNull() && !s.isEmpty() && numericCompare(self, s, false) <= 0;
}

// Occurrences count from 1 and do not overlap: "aa" in "aaaa" is at 0 and then at 2, and a third
// gives the empty range.
Range rangeOfString(const QString& self, const QString& s, int atOccurrence)
{
    if (self.isNull() || s.isEmpty() || atOccurrence < 1)
        return {};
    qsizetype from = 0;
    for (int n = 1;; ++n) {
        const qsizetype at = self.indexOf(s, from, Qt::CaseSensitive);
        if (at < 0)
            return {};
        if (n == atOccurrence)
            return { at, s.size() };
        from = at + s.size();
    }
}

qint64 numberOfOccurrencesWithString(const QString& self, const QString& s)
{
    if (self.isEmpty() || s.isEmpty())
        return 0;
    // Both as UTF-8 up to the first zero byte.
    QByteArray hay = self.toUtf8();
    QByteArray needle = s.toUtf8();
    // The cut at a zero byte can leave the search text empty, hence the second emptiness test
    // below.
    hay.truncate(qsizetype(qstrlen(hay.constData())));
    needle.truncate(qsizetype(qstrlen(needle.constData())));
    if (needle.isEmpty())
        return 0;
    // Every non-overlapping occurrence, including one that starts inside a failed partial match.
    qint64 count = 0;
    for (qsizetype at = hay.indexOf(needle); at >= 0; at = hay.indexOf(needle, at + needle.size()))
        ++count;
    return count;
}

QString trim(const QString& self)
{
    if (self.isEmpty())
        return QStringLiteral("");
    return self.trimmed();
}

// Empty text passes here but fails in allZH_CN.
bool allUS_UK(const QString& self)
{
    if (self.isEmpty())
        return true;
    return icuMatches(QStringLiteral(R"([A-Za-z0-9 ~!/@#$%^&*()-_=+\|[{}];:'",<.>/?]+$)"), self);
}

bool allZH_CN(const QString& self)
{
    if (self.isEmpty())
        return false;
    return icuMatches(QStringLiteral(u"(^[\u4E00-\u9FA5]+$)"), self);
}

bool includeZH_CN(const QString& self)
{
    for (QChar c : self) {
        if (inZhRange(c.unicode()))
            return true;
    }
    return false;
}

// Spaces, punctuation and underscores all count as illegal, as does a line break; empty text does
// not.
bool includeIllegalCharacters(const QString& self)
{
    if (self.isEmpty())
        return false;
    return !icuMatches(QStringLiteral(u"^[A-Za-z0-9\u4E00-\u9FA5]+$"), self);
}

bool includeEmojiCharacters(const QString& self)
{
    bool found = false;
    for (const Range& r : composedCharacterSequences(self)) {
        const char16_t h = self[r.location].unicode();
        const qint64 n = r.length;
        if (h >= 0xD800 && h <= 0xDBFF) {
            // A high surrogate alone in its cluster has no partner to read, so it is passed over.
            if (n >= 2) {
                const char32_t l = self[r.location + 1].unicode();
                // Joins the surrogate pair into a code point: D83D DE00 gives 0x3D * 0x400 + 0x200
                // + 0x10000 = 0x1F600, which lies in the range below.
                const char32_t cp = (char32_t(h) - 0xD800) * 0x400 + (l - 0xDC00) + 0x10000;
                found |= cp >= 0x1D000 && cp <= 0x1F77F;
            }
        } else if (n >= 2) {
            // U+20E3 is the combining enclosing keycap, so a digit directly followed by it counts.
            found |= self[r.location + 1].unicode() == 0x20E3;
        } else {
            found |= (h >= 0x2100 && h <= 0x27FF) || (h >= 0x2B05 && h <= 0x2B07) || (h >= 0x2934 && h <= 0x2935)
                || (h >= 0x3297 && h <= 0x3299) || h == 0x00A9 || h == 0x00AE || h == 0x303D || h == 0x3030
                || h == 0x2B55 || h == 0x2B1C || h == 0x2B1B || h == 0x2B50;
        }
    }
    return found;
}

// A weighted length and not the size in some encoding: each UTF-16 unit in the range of inZhRange
// adds 3 and others add 1, so one such character after "a" gives 4, and a surrogate pair gives 2.
qint64 byteLength(const QString& self)
{
    qint64 n = 0;
    for (QChar c : self)
        n += inZhRange(c.unicode()) ? 3 : 1;
    return n;
}

bool isUrl(const QString& self)
{
    if (self.isNull())
        return false;
    const QString text
        = self.size() >= 5 && self.startsWith(QStringLiteral("www.")) ? QStringLiteral("http://") + self : self;
    return icuMatches(
        QStringLiteral(R"(\bhttps?://[a-zA-Z0-9\-.]+(?::(\d+))?(?:(?:/[a-zA-Z0-9\-._?,'+\&%$=~*!():@\\]*)+)?)"), text);
}

// Reads optional white space, a sign and digits, and stops at the first other character: "3b2"
// gives 3, and text without leading digits gives 0.
int leadingInt(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i].isSpace())
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    qint64 v = 0;
    for (; i < s.size() && isAsciiDigit(s[i]); ++i) {
        v = v * 10 + (s[i].unicode() - u'0');
        // Stopping here keeps the 64-bit value from overflowing on long digit runs. The extra 1
        // lets the smallest int through exactly; "9999999999" ends up clamped to 2147483647.
        if (v > qint64(std::numeric_limits<int>::max()) + 1)
            break;
    }
    v = negative ? -v : v;
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int getMajarVersion(const QString& self) { return leadingInt(self.section(QLatin1Char('.'), 0, 0)); }

int getMinorVersion(const QString& self)
{
    const QStringList parts = self.split(QLatin1Char('.'));
    return parts.size() < 2 ? 0 : leadingInt(parts[1]);
}

int getBugFixVersion(const QString& self)
{
    const QStringList parts = self.split(QLatin1Char('.'));
    return parts.size() < 3 ? 0 : leadingInt(parts[2]);
}

// Parts are parsed and written anew, so "2" becomes "2.0" and "1.02.3" becomes "1.2".
QString getShortVersion(const QString& self)
{
    if (self.isNull())
        return {};
    return QStringLiteral("%1.%2").arg(getMajarVersion(self)).arg(getMinorVersion(self));
}

// The index counts UTF-16 units and must be where a cluster starts. With a surrogate pair followed
// by "a", 0 gives the whole pair, 1 gives "" and 2 gives "a".
QString stringOfIndex(const QString& self, int index)
{
    if (self.isNull())
        return {};
    for (const Range& r : composedCharacterSequences(self)) {
        if (r.location == index)
            return self.mid(r.location, r.length);
        if (r.location > index)
            break;
    }
    return QStringLiteral("");
}

// Only an object or an array yields a value; a parse error gives an invalid QVariant.
QVariant jsonValue(const QString& self)
{
    if (self.isNull())
        return {};
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(self.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError)
        return {};
    if (doc.isObject())
        return doc.object().toVariantMap();
    if (doc.isArray())
        return doc.array().toVariantList();
    return {};
}

QByteArray toDataByEncoding(const QString& self, quint64 encoding)
{
    if (self.isNull())
        return {};
    const Encoding* enc = nullptr;
    for (const Encoding& e : kEncodings) {
        if (e.number == encoding)
            enc = &e;
    }
    if (!enc)
        return {};
    // ICU calls do nothing once this code holds a failure, so the check after the conversion also
    // covers the callback setup.
    UErrorCode err = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open(enc->icuName, &err);
    if (U_FAILURE(err))
        return {};
    // A character the encoding lacks fails the whole conversion.
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    // Room for the converter's worst case lets one pass do; the result is then cut to the bytes
    // written.
    const int32_t capacity = UCNV_GET_MAX_BYTES_FOR_STRING(int32_t(self.size()), ucnv_getMaxCharSize(cnv));
    QByteArray out(capacity + 4, Qt::Uninitialized);
    const int32_t n = ucnv_fromUChars(cnv, out.data(), int32_t(out.size()), uchars(self), int32_t(self.size()), &err);
    // Closed before the error check, so that a failed conversion releases the converter too.
    ucnv_close(cnv);
    if (U_FAILURE(err))
        return {};
    out.truncate(n);
    // The length is given by hand because the UTF-32 mark contains zero bytes, at which a C string
    // would end. A new row with a two-byte mark needs its number in this test.
    if (enc->bom)
        out.prepend(QByteArray(enc->bom, enc->number == 10 ? 2 : 4));
    return out;
}

bool fileExist(const QString& self) { return !self.isEmpty() && QFileInfo::exists(self); }

bool folderExist(const QString& self) { return !self.isEmpty() && QFileInfo(self).isDir(); }

QString getParentDirectory(const QString& self)
{
    if (self.isEmpty())
        return QStringLiteral("");
    // The platform's path components: a leading "/" and a trailing "/" are components of their own.
    QStringList comps;
    if (self.startsWith(QLatin1Char('/')))
        comps << QStringLiteral("/");
    comps << self.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The list cannot be empty here: text that is not empty has either a leading "/" or a part.
    // For "/" alone the test avoids adding the root twice.
    if (self.endsWith(QLatin1Char('/')) && comps.last() != QStringLiteral("/"))
        comps << QStringLiteral("/");
    const qsizetype n = comps.size();
    // A trailing "/" is dropped together with the name before it, so "/a/b/" and "/a/b" both give
    // "/a". A single component is its own parent, which keeps "/" as "/".
    const qsizetype k = n == 1 ? 1 : (comps.last() == QStringLiteral("/") ? n - 2 : n - 1);
    if (k < 1)
        return QStringLiteral("");
    QString out;
    for (qsizetype i = 0; i < k; ++i) {
        const QString& c = comps[i];
        // The root already ends in "/", so no second one is put between it and the first name.
        if (out.isEmpty())
            out = c;
        else if (c != QStringLiteral("/"))
            out += (out.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + c;
    }
    return out;
}

} // namespace ExtendTool
