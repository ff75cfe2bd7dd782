/*
 * Decides whether text a user typed has the shape of an address, number, phone, date, identity
 * card and so on, nearly always by running one regular expression over it. The pattern checks end
 * in found(), which compiles the pattern, searches once and frees it, so no state is kept between
 * calls. Most go through test(), which refuses empty text first; a few call found() directly
 * because empty text is acceptable to them or is handled separately. Address patterns are glued
 * together from shared fragments by f1, f2 and f3. Dates are read with the default locale's long
 * format, and the checks taking a pointer may rewrite the caller's string.
 */
#include "Corvath/util/ValidationHelper.h"

#include "Corvath/category/NSDateExtendTool.h"

#include <QLocale>
#include <QRegularExpression>

#include <unicode/uregex.h>

namespace {

// ICU and QString both hold UTF-16, so the units are handed over without conversion. The pointer
// is good only while s lives unchanged.
const UChar* uchars(const QString& s) { return reinterpret_cast<const UChar*>(s.utf16()); }

const QString kIp = QStringLiteral(
    R"((([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])\.){3}([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5]))");
const QString kMask = QStringLiteral(
    R"((((255\.){3}(255|254|252|248|240|224|192|128|0+))|((255\.){2}(255|254|252|248|240|224|192|128|0+)\.0)|((255\.)(255|254|252|248|240|224|192|128|0+)(\.0+){2})|((255|254|252|248|240|224|192|128|0+)(\.0+){3})))");
// Prefix lengths 1 to 32; 0 is not matched. For 24 the first branch takes only the 2, the
// following anchor fails, and the search backs up to the second branch.
const QString kCidr = QStringLiteral(R"(([1-9]|[1-2][0-9]|3[0-2]))");
// Labels begin and end with a letter or digit and may have hyphens inside. All-digit labels are
// allowed, so a dotted IPv4 address matches as well.
const QString kHost = QStringLiteral(
    R"((([a-zA-Z0-9]|[a-zA-Z0-9][a-zA-Z0-9\-]*[a-zA-Z0-9])\.)*([A-Za-z0-9]|[A-Za-z0-9][A-Za-z0-9\-]*[A-Za-z0-9]))");
const QString kRanges = QStringLiteral(
    R"([((?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)|((?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)-(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)))([,]((?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)|((?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)-(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?))))*\])");

// A fragment with alternatives at its top level must bring its own group, or ^ and $ would each
// bind to just one of them.
QString f1(const QString& a) { return u'^' + a + u'$'; }
// Only the shape is checked, not that the first address is the lower one.
QString f2(const QString& a, const QString& b) { return u'^' + a + u'-' + b + u'$'; }
QString f3(const QString& a, const QString& b) { return u'^' + a + QStringLiteral(R"(\/)") + b + u'$'; }

// Blanks and tabs, not line breaks.
QString trimmed(const QString& s)
{
    qsizetype from = 0, to = s.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(s.at(from)))
        ++from;
    while (to > from && blank(s.at(to - 1)))
        --to;
    // For text of blanks alone both indexes meet, and the result is empty.
    return s.mid(from, to - from);
}

bool test(const QString& text, const QString& pattern)
{
    // The empty check matters for patterns that can match nothing, such as the one in isInt32,
    // which would otherwise accept empty text.
    return !text.isEmpty() && ValidationHelper::found(pattern, text);
}

QString longFullFormat()
{
    const QLocale locale;
    // Reading and writing back both take the format from here, so a date written by isDate can be
    // read again under the same locale.
    return locale.dateFormat(QLocale::LongFormat) + u' ' + locale.timeFormat(QLocale::LongFormat);
}

QDateTime readLongFull(const QString& text)
{
    const QLocale locale;
    // Text that does not fit gives an invalid QDateTime, which callers have to test for.
    return locale.toDateTime(text, longFullFormat());
}

} // namespace

bool ValidationHelper::found(const QString& pattern, const QString& text)
{
    UErrorCode err = U_ZERO_ERROR;
    UParseError pe;
    URegularExpression* re = uregex_open(uchars(pattern), int32_t(pattern.size()), 0, &pe, &err);
    // ICU gives no handle when opening fails, so there is nothing to close on this path.
    if (U_FAILURE(err))
        return false;
    // ICU keeps a pointer to the text instead of copying it; text outlives the handle, which is
    // closed before returning.
    uregex_setText(re, uchars(text), int32_t(text.size()), &err);
    // The error is read again after the search because a search can fail midway, and that counts
    // as no match.
    const bool hit = U_SUCCESS(err) && uregex_find(re, 0, &err) && U_SUCCESS(err);
    uregex_close(re);
    return hit;
}

QString ValidationHelper::IPv4AddressRegex() { return f1(kIp); }
QString ValidationHelper::IPv4AddressRangeRegex() { return f2(kIp, kIp); }
QString ValidationHelper::subnetmaskRegex() { return f1(kMask); }
QString ValidationHelper::IPv4AddressCidrRegex() { return f3(kIp, kCidr); }
QString ValidationHelper::subnetCalculatorIPv4AddressCidrRegex() { return f3(kIp, kCidr); }
QString ValidationHelper::IPv4AddressSubnetmaskRegex() { return f3(kIp, kMask); }
QString ValidationHelper::subnetCalculatorIPv4AddressSubnetmaskRegex() { return f3(kIp, kMask); }
QString ValidationHelper::IPv4AddressSpecialRangeRegex()
{
    return QStringLiteral(R"(^(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?|)") + kRanges
        + QStringLiteral(R"()\.){3}((?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)|)") + kRanges + QStringLiteral(")$");
}
QString ValidationHelper::hostnameRegex() { return f1(kHost); }
QString ValidationHelper::hostnameCidrRegex() { return f3(kHost, kCidr); }
QString ValidationHelper::hostnameSubnetmaskRegex() { return f3(kHost, kMask); }

bool ValidationHelper::isIP(const QString& text)
{
    return text.isEmpty()
        || found(
            QStringLiteral(R"(^((2[0-4]\d|25[0-5]|[01]?\d\d?)\.){3}(2[0-4]\d|25[0-5]|[01]?\d\d?)$)"), trimmed(text));
}
bool ValidationHelper::isInt(const QString& text)
{
    // Empty text passes, but blanks alone do not: they are trimmed to nothing and the pattern
    // needs a digit. The first digit must be 1 to 9, so 120 passes while 0 and 007 do not.
    return text.isEmpty() || found(QStringLiteral(R"(^[1-9]+[0-9]*$)"), trimmed(text));
}
bool ValidationHelper::isNumber(const QString& text)
{
    return text.isEmpty() || found(QStringLiteral(R"(^[1-9]+[0-9]*[.]?[0-9]*$)"), trimmed(text));
}
bool ValidationHelper::isEmail(const QString& text, bool restrict)
{
    return test(text,
        restrict ? QStringLiteral(
            R"(^(?:()(.+?@)|(([0-9a-zA-Z]((\.(?!\.))|[-!#\$%&'\*\+/=\?\^`\{\}\|~\w])*)(?<=[0-9a-zA-Z])@))(?:(\[)(\[(\d{1,3}\.){3}\d{1,3}\])|(([0-9a-zA-Z][-\w]*[0-9a-zA-Z]\.)+[a-zA-Z]{2,6}))$)")
                 : QStringLiteral(R"(^[\w-]+(\.[\w-]+)*@[\w-]+(\.[\w-]+)+$)"));
}
bool ValidationHelper::hasEmail(const QString& text, bool restrict) { return isEmail(text, restrict); }
bool ValidationHelper::isPhoneNumber(const QString& text)
{
    // An optional dialling prefix, three digits from the list, then eight more: 86, 138 and eight
    // digits pass.
    return test(text, QStringLiteral(R"(^(0|86|17951)?(13[0-9]|15[012356789]|18[0-9]|14[57]|17[678])[0-9]{8}$)"));
}
bool ValidationHelper::isMobileNumberSimple(const QString& text, bool restrict)
{
    return test(text, restrict ? QStringLiteral(R"(^[1][3-8]\d{9}$)") : QStringLiteral(R"(^[1]\d{10}$)"));
}
bool ValidationHelper::hasMobileNumberSimple(const QString& text, bool restrict)
{
    // Without anchors, a matching run of eleven digits anywhere is enough, even inside a longer
    // number.
    return test(text, restrict ? QStringLiteral(R"([1][3-8]\d{9})") : QStringLiteral(R"([1]\d{10})"));
}
bool ValidationHelper::isMobileNumber(const QString& text)
{
    QString t = trimmed(text);
    // These marks are dropped wherever they stand in the copy, so a number wrapped as ^...$ is
    // judged by its digits alone.
    t.remove(u'^').remove(u'$');
    return test(t, QStringLiteral(R"(^1(3[0-9]|4[57]|5[0-35-9]|8[0-9]|70)\d{8}$)"));
}
bool ValidationHelper::isChinaMobilePhone(const QString& text)
{
    // Each branch has its own anchors because | binds loosest. This list and the two below share
    // no prefix; numbers starting with 170 are told apart by the fourth digit: 5 here, 9 and 0
    // there.
    return test(text, QStringLiteral(R"((^1(3[4-9]|4[7]|5[0-27-9]|7[8]|8[2-478])\d{8}$)|(^1705\d{7}$))"));
}
bool ValidationHelper::isChinaUnicomPhone(const QString& text)
{
    return test(text, QStringLiteral(R"((^1(3[0-2]|4[5]|5[56]|7[6]|8[56])\d{8}$)|(^1709\d{7}$))"));
}
bool ValidationHelper::isChinaTelecomPhone(const QString& text)
{
    return test(text, QStringLiteral(R"((^1(33|53|77|8[019])\d{8}$)|(^1700\d{7}$))"));
}
bool ValidationHelper::isBase64String(const QString& text)
{
    return !text.isNull() && found(QStringLiteral(R"([A-Za-z0-9\+\/\=])"), text);
}
bool ValidationHelper::isGuid(const QString& text)
{
    return test(text, QStringLiteral(R"([A-F0-9]{8}(-[A-F0-9]{4}){3}-[A-F0-9]{12}|[A-F0-9]{32})"));
}
bool ValidationHelper::isUrl(const QString& text)
{
    return test(text,
        QStringLiteral(
            R"(^(http|https)\://([a-zA-Z0-9\.\-]+(\:[a-zA-Z0-9\.&%\$\-]+)*@)*((25[0-5]|2[0-4][0-9]|[0-1]{1}[0-9]{2}|[1-9]{1}[0-9]{1}|[1-9])\.(25[0-5]|2[0-4][0-9]|[0-1]{1}[0-9]{2}|[1-9]{1}[0-9]{1}|[1-9]|0)\.(25[0-5]|2[0-4][0-9]|[0-1]{1}[0-9]{2}|[1-9]{1}[0-9]{1}|[1-9]|0)\.(25[0-5]|2[0-4][0-9]|[0-1]{1}[0-9]{2}|[1-9]{1}[0-9]{1}|[0-9])|localhost|([a-zA-Z0-9\-]+\.)*[a-zA-Z0-9\-]+\.(com|edu|gov|int|mil|net|org|biz|arpa|info|name|pro|aero|coop|museum|[a-zA-Z]{1,10}))(\:[0-9]+)*(/($|[a-zA-Z0-9\.\,?'\\+&%\$#\=~_\-]+))*$)"));
}
bool ValidationHelper::isMac(const QString& text)
{
    // Upper-case hex only, either in pairs joined by hyphens or as twelve digits in a row.
    return test(text, QStringLiteral(R"(^([0-9A-F]{2}-){5}[0-9A-F]{2}$)"))
        || test(text, QStringLiteral(R"(^[0-9A-F]{12}$)"));
}
bool ValidationHelper::isPositiveInteger(const QString& text) { return test(text, QStringLiteral(R"(^[1-9]+\d*$)")); }
bool ValidationHelper::isInt32(const QString& text) { return test(text, QStringLiteral(R"(^[0-9]*$)")); }
bool ValidationHelper::isDouble(const QString& text) { return test(text, QStringLiteral(R"(^\d[.]?\d?$)")); }
bool ValidationHelper::isPasswordOne(const QString& text)
{
    return test(text, QStringLiteral(R"(^[\@A-Za-z0-9\!\#\$\%\^\&\*\.\~_]{6,25}$)"));
}
bool ValidationHelper::isPasswordTwo(const QString& text)
{
    // The lookaheads consume nothing, so each tests the text from the same start: length, a digit,
    // a lower-case letter, a capital, a symbol, no white space. The last class then has to cover
    // the whole text. Abc12! passes; Abc123 lacks the symbol.
    return test(text,
        QStringLiteral(
            R"((?=^.{6,25}$)(?=(?:.*?\d){1})(?=.*[a-z])(?=(?:.*?[A-Z]){1})(?=(?:.*?[!@#$%*()_+^&}{:;?.]){1})(?!.*\s)[0-9a-zA-Z!@#$%*()_+^&]*$)"));
}
bool ValidationHelper::isLoginName(const QString& text)
{
    // The lookahead refuses text without a letter: 123456 fails, 12345a passes.
    return test(text, QStringLiteral(R"(^(?![^a-zA-Z]+$)[A-Za-z0-9]{6,30}$)"));
}
bool ValidationHelper::isBandCard(const QString& text) { return test(text, QStringLiteral(R"(^(\d{16}|\d{19})$)")); }
bool ValidationHelper::isSafeSqlString(const QString& text)
{
    return test(text, QStringLiteral(R"([-|;|,|\/|\(|\)|\[|\]|\}|\{|%|@|\*|!|\'])"));
}
bool ValidationHelper::isChinese(const QString& text) { return test(text, QStringLiteral(u"^[\u4E00-\u9FA5]+$")); }
bool ValidationHelper::isContainsChinese(const QString& text)
{
    return test(text, QStringLiteral(u"[\u4E00-\u9FA5]+"));
}
bool ValidationHelper::isContainsNumber(const QString& text) { return test(text, QStringLiteral("[0-9]+")); }
bool ValidationHelper::isMainDomain(const QString& text)
{
    return test(text,
        QStringLiteral(
            R"(^http(s)?\://((www.)?[a-zA-Z0-9\-]+\.(com|edu|gov|int|mil|net|org|biz|arpa|info|name|pro|aero|coop|museum|[a-zA-Z]{1,10}))(\:[0-9]+)*(/($|[a-zA-Z0-9\.\,?'\\+&%\$#\=~_\-]+))*$)"));
}
bool ValidationHelper::isIpAddress(const QString& text)
{
    return test(text,
        QStringLiteral(R"(^(\d(25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])\d\.){3}\d(25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])\d$)"));
}
bool ValidationHelper::isInteger(const QString& text) { return test(text, QStringLiteral(R"(^\-?[0-9]+$)")); }
bool ValidationHelper::isUnicode(const QString& text)
{
    // Matches a link: one of five schemes, a colon, two slashes or one backslash, then a host
    // containing a dot.
    return test(text,
        QStringLiteral(
            R"(^(http|https|ftp|rtsp|mms):(\/\/|\\)[A-Za-z0-9%\-_@]+\.[A-Za-z0-9%\-_@]+[A-Za-z0-9\.\/=?%\-&_~`@:\+!;]*$)"));
}
bool ValidationHelper::isTel(const QString& text) { return test(text, QStringLiteral(R"(^\d{3,4}-?\d{6,8}$)")); }
bool ValidationHelper::isPostalCode(const QString& text) { return test(text, QStringLiteral(R"(^[1-9]\d{5}$)")); }
bool ValidationHelper::isNormalChar(const QString& text) { return test(text, QStringLiteral(R"([\w\d_]+)")); }
bool ValidationHelper::isDecimal(const QString& text)
{
    return test(text, QStringLiteral(R"(^([0-9])[0-9]*(\.\w*)?$)"));
}
bool ValidationHelper::isQQ(const QString& text) { return test(text, QStringLiteral(R"(^[1-9][0-9]{4,9}$)")); }

bool ValidationHelper::isDouble(const QString& text, double minValue, double maxValue, int digit)
{
    // A digit below 1 means no fixed count, and up to ten closing digits are taken.
    const QString pattern
        = digit >= 1 ? QStringLiteral(R"(^\d[.]?\d{%1}$)").arg(digit) : QStringLiteral(R"(^\d[.]?\d{0,10}$)");
    if (!test(text, pattern))
        return false;
    const double value = text.toDouble();
    return minValue <= value && value <= maxValue;
}
bool ValidationHelper::isPasswordOne(const QString& text, int min, int max)
{
    // The % inside the class is left alone by arg because no digit follows it. If min exceeds max
    // the pattern does not compile, and the answer is false.
    return test(text, QStringLiteral(R"(^[\@A-Za-z0-9\!\#\$%\^\&\*\.\~_]{%1,%2}$)").arg(min).arg(max));
}
bool ValidationHelper::isLoginName(const QString& text, int min, int max)
{
    return test(text, QStringLiteral(R"(^(?![^a-zA-Z]+$)[A-Za-z0-9]{%1,%2}$)").arg(min).arg(max));
}
bool ValidationHelper::isInteger(const QString& text, int minCount, int maxCount)
{
    return test(text, QStringLiteral(R"(^\-?[0-9]{%1,%2}$)").arg(minCount).arg(maxCount));
}
bool ValidationHelper::isVersion(const QString& text, int length)
{
    QString t = text;
    t.remove(u'^').remove(u'$');
    const QString pattern = QStringLiteral(R"(^\d{0,4}\.(\d{1,4}\.){0,)") + QString::number(length < 1 ? 5 : length)
        + QStringLiteral(R"(}\d{1,4}$)");
    return test(t, pattern);
}
bool ValidationHelper::isPostfix(const QString& text, const QStringList& postfixs)
{
    // The endings enter the pattern as regex text, so special characters in them keep their regex
    // meaning. Case is ignored for the endings, and at least one character must stand before them.
    return test(text, QStringLiteral(".(?i:") + postfixs.join(u'|') + QStringLiteral(")$"));
}

bool ValidationHelper::isIdCard(const QString& text, bool strict)
{
    // The strict form accepts empty text, trims blanks and asks for a listed two-digit prefix,
    // followed by 13 digits (15 in all) or by 15 digits and a digit or small x (18 in all).
    if (strict) {
        return text.isEmpty()
            || found(
                QStringLiteral(
                    R"(^(11|12|13|14|15|21|22|23|31|32|33|34|35|36|37|41|42|43|44|45|46|50|51|52|53|54|61|62|63|64|65|71|81|82|91)(\d{13}|\d{15}[\dx])$)"),
                trimmed(text));
    }
    // The loose form does not trim, so a surrounding blank counts towards the length. Eight
    // digits, month, day and three digits make 15.
    if (text.size() == 15)
        return found(QStringLiteral(R"(^[1-9]\d{7}((0\d)|(1[0-2]))(([0|1|2]\d)|3[0-1])\d{3}$)"), text);
    if (text.size() == 18)
        return found(
            QStringLiteral(R"(^[1-9]\d{5}[1-9]\d{3}((0\d)|(1[0-2]))(([0|1|2]\d)|3[0-1])((\d{4})|\d{3}[Xx])$)"), text);
    return false;
}
bool ValidationHelper::isBase64(const QString& text)
{
    // Null text is refused, while text that is empty but not null passes, as its length 0 is a
    // multiple of 4.
    return !text.isNull() && text.size() % 4 == 0 && found(QStringLiteral("^[A-Za-z0-9/+=]*$"), text);
}
bool ValidationHelper::isUri(const QString& text)
{
    if (text.isEmpty() || !text.contains(u'.'))
        return false;
    static const char* const schemes[] = { "file", "ftp", "gopher", "http", "https", "ldap", "mailto", "net.pipe",
        "net.tcp", "news", "nntp", "telnet", "uuid" };
    for (const char* scheme : schemes) {
        // Only the start is compared, so the rest of the text is not examined.
        if (text.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return true;
    }
    return false;
}
bool ValidationHelper::isRepeat(const QString& text)
{
    if (text.isEmpty())
        return false;
    QString rest = text;
    // Commas are separators here and never count as repeats.
    rest.remove(u',');
    while (!rest.isEmpty()) {
        const QChar first = rest.at(0);
        const qsizetype before = rest.size();
        // Removing all copies of the first character makes the drop in size its count. "a,b,a"
        // becomes "aba", loses two and is a repeat. Single characters are compared, not list
        // items, so "12,13" repeats as well. Each turn removes at least one character, so the loop
        // ends.
        rest.remove(first);
        if (before - rest.size() >= 2)
            return true;
    }
    return false;
}
bool ValidationHelper::isValidInput(QString* place)
{
    if (!place || place->isEmpty())
        return true;
    place->replace(u'\'', QStringLiteral("''"));
    // The lower-case copy serves the search alone; the place keeps its own case.
    const QString lower = place->toLower();
    const QStringList words = QStringLiteral(
        "and |or |exec |insert |select |delete |update |count |chr |mid |master |truncate |char |declare ")
                                  .split(u'|');
    // Each word keeps its closing blank and is searched as a substring: "order" passes, while "for
    // me" is refused because of "or ".
    for (const QString& word : words) {
        if (lower.contains(word)) {
            *place = QString(QLatin1String(""));
            return false;
        }
    }
    return true;
}
bool ValidationHelper::isDate(const QString& text, bool withRegex)
{
    if (text.isEmpty())
        return false;
    if (withRegex) {
        // Months are split by length, so 2023-04-31 fails: April is only in the 30-day branch.
        // Years start at 1600, a time must follow after one blank, and parts need no padding, as
        // in 2023-4-5 6:7:8.
        return found(
            QStringLiteral(
                R"(^((((1[6-9]|[2-9]\d)\d{2})-(0?[13578]|1[02])-(0?[1-9]|[12]\d|3[01]))|(((1[6-9]|[2-9]\d)\d{2})-(0?[13456789]|1[012])-(0?[1-9]|[12]\d|30))|(((1[6-9]|[2-9]\d)\d{2})-0?2-(0?[1-9]|1\d|2[0-8]))|(((1[6-9]|[2-9]\d)(0[48]|[2468][048]|[13579][26])|((16|[2468][048]|[3579][26])00))-0?2-29-)) (20|21|22|23|[0-1]?\d):[0-5]?\d:[0-5]?\d$)"),
            text);
    }
    return readLongFull(text).isValid();
}
bool ValidationHelper::isDate(const QString& text, const QString& format)
{
    if (text.isEmpty())
        return false;
    // Without a format the locale's long form is expected, as in the other overload without its
    // regex.
    if (format.isEmpty())
        return readLongFull(text).isValid();
    return QDateTime::fromString(text, format).isValid();
}
bool ValidationHelper::isDateTimeMin(const QString& text, const QDateTime& min)
{
    const QDateTime date = text.isEmpty() ? QDateTime() : readLongFull(text);
    // The comparison is strict: a date equal to the bound fails, as does unreadable or empty text.
    return date.isValid() && date > min;
}
bool ValidationHelper::isDateTimeMax(const QString& text, const QDateTime& max)
{
    const QDateTime date = text.isEmpty() ? QDateTime() : readLongFull(text);
    return date.isValid() && date < max;
}
bool ValidationHelper::isDate(QString* place)
{
    // A null pointer or empty text is accepted and left untouched.
    if (!place || place->isEmpty())
        return true;
    QString t = trimmed(*place);
    t.replace(u'\\', u'-').replace(u'/', u'-');
    // This character stands for the present moment. It is replaced after the slashes, so
    // separators in the inserted text stay as they are.
    if (t.contains(QChar(0x4ECA)))
        t.replace(QChar(0x4ECA), ExtendTool::toStringWithMode(QDateTime::currentDateTime(), 2));
    // The place gets the date written back as read, or nothing when the text is no
    // date; the text is accepted either way. (The digit rules for a reader that
    // raises have nothing to catch here: Qt's reader does not raise.)
    const QDateTime date = readLongFull(t);
    *place = date.isValid() ? QLocale().toString(date, longFullFormat()) : QString();
    return true;
}
bool ValidationHelper::isLengthStr(const QString& text, int begin, int end)
{
    QString weighted = text;
    // Two letters take the place of each wide character, so the plain size is the weighted length:
    // two ASCII letters and one Chinese character give 4.
    weighted.replace(QRegularExpression(QStringLiteral(R"([^\x00-\xff])")), QStringLiteral("OK"));
    return weighted.size() >= begin && weighted.size() <= end;
}
