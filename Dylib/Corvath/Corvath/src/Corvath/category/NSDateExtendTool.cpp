/*
 * Converts time stamps counted from 1904, 1910, 1970 and 2001 to dates and back, does calendar
 * arithmetic and writes dates as text through ICU in Qt's current locale and zone. Most stamp
 * conversions move the instant itself by the local UTC offset with UtcToLocalDate(), and their
 * inverses take it off again. Date logic that depends on the present asks clockNow(), whose source
 * setClock() can replace. The format cache and the clock are shared between threads, under a mutex
 * each. Invalid input yields an invalid date, 0 or an empty text.
 */
#include "Corvath/category/NSDateExtendTool.h"

#include "Platform/Localization.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace ExtendTool {

namespace {

// ---- ICU formatting in the process's locale and zone ----

icu::UnicodeString ustr(const QString& s)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(s.utf16()), int32_t(s.size()));
}

QString qstr(const icu::UnicodeString& u) { return QString(reinterpret_cast<const QChar*>(u.getBuffer()), u.length()); }

icu::Locale icuLocale()
{
    const QString name = QLocale().name();
    // Qt calls the neutral locale C, a name ICU does not use; en_US_POSIX is ICU's counterpart.
    if (name == QStringLiteral("C"))
        return icu::Locale("en_US_POSIX");
    return icu::Locale(name.toLatin1().constData());
}

// ICU's view of the zone Qt uses for local time, so both agree on every date.
// named: whether ICU knows the zone by its name (else it stands at today's offset).
icu::TimeZone* localZone(const QByteArray& id, bool* named = nullptr)
{
    icu::TimeZone* zone = icu::TimeZone::createTimeZone(icu::UnicodeString(id.constData(), -1, US_INV));
    // createTimeZone() answers an unknown name with its Unknown zone, which runs at GMT, not with
    // null, so a comparison is needed.
    const bool known = *zone != icu::TimeZone::getUnknown();
    if (!known) {
        delete zone;
        zone = new icu::SimpleTimeZone(QDateTime::currentDateTime().offsetFromUtc() * 1000, "Local");
    }
    if (named)
        *named = known;
    // The caller owns the zone until adoptTimeZone() takes it over.
    return zone;
}

icu::TimeZone* localZone() { return localZone(QTimeZone::systemTimeZoneId()); }

QString format(icu::DateFormat& f, const QDateTime& d)
{
    f.adoptTimeZone(localZone());
    icu::UnicodeString out;
    f.format(UDate(d.toMSecsSinceEpoch()), out);
    return qstr(out);
}

// A format is built once per pattern, locale and zone: building one loads the
// locale's calendar data, most of the cost of a date written.
QString formatPattern(const QDateTime& d, const QString& pattern)
{
    if (!d.isValid() || pattern.isEmpty())
        return QStringLiteral("");
    struct Built {
        QString pattern, locale;
        QByteArray zone; // empty while the zone is not one ICU names
        std::unique_ptr<icu::SimpleDateFormat> format;
    };
    static std::mutex lock;
    static std::vector<Built> built; // patterns are the code's own: a handful
    const QString locale = QLocale().name();
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    // One format is not used by two threads at once.
    std::lock_guard hold(lock);
    auto at = std::find_if(
        built.begin(), built.end(), [&](const Built& b) { return b.pattern == pattern && b.locale == locale; });
    if (at == built.end()) {
        UErrorCode err = U_ZERO_ERROR;
        auto f = std::make_unique<icu::SimpleDateFormat>(ustr(pattern), icuLocale(), err);
        if (U_FAILURE(err))
            return QStringLiteral("");
        if (built.size() >= 32)
            built.erase(built.begin());
        built.push_back(Built { pattern, locale, QByteArray(), std::move(f) });
        at = built.end() - 1;
    }
    // A zone change only swaps the zone of the cached format. While ICU does not know the zone,
    // the stored name stays empty, so each call sets the fallback offset again and follows a
    // change to or from daylight saving time.
    if (at->zone.isEmpty() || at->zone != zone) {
        bool named = false;
        at->format->adoptTimeZone(localZone(zone, &named));
        at->zone = named ? zone : QByteArray();
    }
    icu::UnicodeString out;
    at->format->format(UDate(d.toMSecsSinceEpoch()), out);
    return qstr(out);
}

QString formatStyle(const QDateTime& d, icu::DateFormat::EStyle dateStyle, icu::DateFormat::EStyle timeStyle)
{
    std::unique_ptr<icu::DateFormat> f(icu::DateFormat::createDateTimeInstance(dateStyle, timeStyle, icuLocale()));
    return f ? format(*f, d) : QStringLiteral("");
}

QString weekdayName(const QDateTime& d)
{
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> gen(icu::DateTimePatternGenerator::createInstance(icuLocale(), err));
    if (U_FAILURE(err))
        return formatPattern(d, QStringLiteral("EEEE"));
    // EEEE asks for the full weekday name; the generator answers with the pattern the locale
    // prefers for it.
    const icu::UnicodeString pattern = gen->getBestPattern(icu::UnicodeString("EEEE", -1, US_INV), err);
    return formatPattern(d, U_FAILURE(err) ? QStringLiteral("EEEE") : qstr(pattern));
}

// ---- instants and references ----

QDateTime localAt(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime);
}

// d + s seconds; an invalid date when the sum leaves the representable span.
QDateTime plusSeconds(const QDateTime& d, double s)
{
    if (!d.isValid() || !std::isfinite(s))
        return {};
    const double ms = double(d.toMSecsSinceEpoch()) + s * 1000.0;
    // Tested before rounding, as llround() has no defined result for a value beyond its integer
    // range. The limit is about 253,000 years on either side of 1970.
    if (std::fabs(ms) > 8.0e15)
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(ms)));
}

double secondsBetween(const QDateTime& from, const QDateTime& to) { return double(from.msecsTo(to)) / 1000.0; }

std::mutex g_clockLock;
std::function<QDateTime()> g_clock;

// "Now" for every operation here: the real clock unless a fixed one is set.
QDateTime clockNow()
{
    std::function<QDateTime()> clock;
    {
        std::lock_guard lock(g_clockLock);
        // Copied so that the clock runs outside the lock: one that calls setClock() would
        // otherwise block on the same mutex.
        clock = g_clock;
    }
    return clock ? clock().toLocalTime() : QDateTime::currentDateTime();
}

double nowUnix() { return double(clockNow().toMSecsSinceEpoch()) / 1000.0; }

// Seconds east of UTC in the local zone at that instant, daylight saving included: 28800 at UTC+8.
int localOffset(const QDateTime& d) { return d.toLocalTime().offsetFromUtc(); }

struct Abbreviation {
    const char* abbr;
    // A zone id, not an offset, so the zone's own rules decide: EDT and EST both lead to
    // America/New_York, and a reference on 1 January 2001 is five hours behind UTC with either.
    const char* zone;
};

// The platform's usual abbreviation table.
constexpr Abbreviation kAbbreviations[] = {
    { "ADT", "America/Halifax" },
    { "AKDT", "America/Juneau" },
    { "AKST", "America/Juneau" },
    { "ART", "America/Argentina/Buenos_Aires" },
    { "AST", "America/Halifax" },
    { "BDT", "Asia/Dhaka" },
    { "BRST", "America/Sao_Paulo" },
    { "BRT", "America/Sao_Paulo" },
    { "BST", "Europe/London" },
    { "CAT", "Africa/Harare" },
    { "CDT", "America/Chicago" },
    { "CEST", "Europe/Paris" },
    { "CET", "Europe/Paris" },
    { "CLST", "America/Santiago" },
    { "CLT", "America/Santiago" },
    { "COT", "America/Bogota" },
    { "CST", "America/Chicago" },
    { "EAT", "Africa/Addis_Ababa" },
    { "EDT", "America/New_York" },
    { "EEST", "Europe/Athens" },
    { "EET", "Europe/Athens" },
    { "EST", "America/New_York" },
    { "GMT", "UTC" },
    { "GST", "Asia/Dubai" },
    { "HKT", "Asia/Hong_Kong" },
    { "HST", "Pacific/Honolulu" },
    { "ICT", "Asia/Bangkok" },
    { "IRST", "Asia/Tehran" },
    { "IST", "Asia/Kolkata" },
    { "JST", "Asia/Tokyo" },
    { "KST", "Asia/Seoul" },
    { "MDT", "America/Denver" },
    { "MSD", "Europe/Moscow" },
    { "MSK", "Europe/Moscow" },
    { "MST", "America/Denver" },
    { "NDT", "America/St_Johns" },
    { "NST", "America/St_Johns" },
    { "NZDT", "Pacific/Auckland" },
    { "NZST", "Pacific/Auckland" },
    { "PDT", "America/Los_Angeles" },
    { "PET", "America/Lima" },
    { "PHT", "Asia/Manila" },
    { "PKT", "Asia/Karachi" },
    { "PST", "America/Los_Angeles" },
    { "SGT", "Asia/Singapore" },
    { "TRT", "Europe/Istanbul" },
    { "UTC", "UTC" },
    { "WAT", "Africa/Lagos" },
    { "WEST", "Europe/Lisbon" },
    { "WET", "Europe/Lisbon" },
    { "WIT", "Asia/Jakarta" },
};

std::optional<QTimeZone> zoneForAbbreviation(const QString& abbr)
{
    for (const Abbreviation& a : kAbbreviations) {
        if (abbr.compare(QLatin1String(a.abbr), Qt::CaseInsensitive) == 0) {
            const QTimeZone z(a.zone);
            return z.isValid() ? std::optional<QTimeZone>(z) : std::nullopt;
        }
    }
    static const QRegularExpression offset(
        QStringLiteral(R"(^(?:GMT|UTC)([+-])(\d{1,2})(?::?(\d{2}))?$)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = offset.match(abbr);
    if (!m.hasMatch())
        return std::nullopt;
    // GMT+5:30, GMT+0530 and GMT+530 all give 5 * 3600 + 30 * 60 = 19800 seconds; a missing
    // minutes group reads as 0. An offset beyond the range QTimeZone accepts makes z invalid, and
    // referenceIn() then uses local time.
    const int secs = (m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60) * (m.captured(1) == u"-" ? -1 : 1);
    const QTimeZone z(secs);
    return z.isValid() ? std::optional<QTimeZone>(z) : std::nullopt;
}

QDateTime referenceIn(const std::optional<QTimeZone>& zone, int y, int mo, int d, int h)
{
    if (!zone)
        return localAt(y, mo, d, h);
    return QDateTime(QDate(y, mo, d), QTime(h, 0), *zone);
}

// The one stamp for which the conversions from 1970 and 1904 ignore timeOffset. It is compared
// exactly, which works because a double holds this whole number without rounding.
constexpr double kMarkedStamp = 3130000000.0;

// ---- calendar ----

int weekdayFromSunday(const QDate& d) { return d.dayOfWeek() % 7 + 1; }

struct Gap {
    qint64 years = 0, months = 0, days = 0, hours = 0, minutes = 0, seconds = 0;
};

// The calendar difference from one date to another in the largest units first;
// all parts share the sign of the difference.
Gap calendarDifference(const QDateTime& fromDate, const QDateTime& toDate)
{
    const QDateTime from = fromDate.toLocalTime(), to = toDate.toLocalTime();
    const int sign = to >= from ? 1 : -1;
    auto within = [&](const QDateTime& c) { return sign > 0 ? c <= to : c >= to; };
    Gap g;
    // Two dates k calendar years apart hold at least k - 1 whole years, so the count starts there
    // instead of at 0. Each unit then takes the largest count that does not pass the target:
    // 2020-01-31 10:00 to 2021-03-01 12:30 gives 1 year (2021-01-31), 1 month (clipped to
    // 2021-02-28), 1 day, 2 hours and 30 minutes.
    qint64 n = std::max<qint64>(0, std::abs(to.date().year() - from.date().year()) - 1);
    while (within(from.addYears(int((n + 1) * sign))))
        ++n;
    g.years = n * sign;
    QDateTime base = from.addYears(int(g.years));
    // Every candidate is counted from base rather than from the previous one, so a day clipped at
    // a short month does not carry into the next candidate.
    for (n = 0; n < 12 && within(base.addMonths(int((n + 1) * sign)));)
        ++n;
    g.months = n * sign;
    base = base.addMonths(int(g.months));
    for (n = 0; n < 31 && within(base.addDays((n + 1) * sign));)
        ++n;
    g.days = n * sign;
    base = base.addDays(g.days);
    const qint64 rest = base.msecsTo(to) / 1000;
    g.hours = rest / 3600;
    g.minutes = rest % 3600 / 60;
    g.seconds = rest % 60;
    return g;
}

// Two decimal digits per part, years on top: 1 year, 1 month, 1 day, 2 hours and 30 minutes become
// 10101023000. With mixed signs the parts would borrow from each other. convertTimeGap() relies on
// the same layout.
qint64 pack(const Gap& g)
{
    return g.years * 10000000000LL + g.months * 100000000LL + g.days * 1000000LL + g.hours * 10000LL + g.minutes * 100LL
        + g.seconds;
}

// Year, month and day moved by the counts and carried over by the calendar
// (month 13 is January of the next year, 31 April is 1 May); time kept to the second.
QDateTime addToComponents(const QDateTime& self, qint64 years, qint64 months, qint64 days)
{
    if (!self.isValid())
        return {};
    const QDateTime l = self.toLocalTime();
    const QDate d = l.date();
    qint64 month0 = qint64(d.month()) - 1 + months;
    // Rounds down for negative months as well: January minus one month has month0 = -1, so the
    // year falls by one through (-1 - 11) / 12, and the next line yields 11, December.
    qint64 year = d.year() + years + (month0 >= 0 ? month0 / 12 : (month0 - 11) / 12);
    month0 = ((month0 % 12) + 12) % 12;
    // Bounds the values before the narrowing to int and the addDays() below.
    if (std::abs(year) > 1000000 || std::abs(days) > 400000000)
        return {};
    // Counts from the first of the month, so surplus days spill over instead of being clipped: 31
    // January plus one month is 1 February plus 30 days, 3 March in a common year.
    // QDateTime::addMonths() would stop at 28 February.
    const QDate day = QDate(int(year), int(month0) + 1, 1).addDays(d.day() - 1 + days);
    return QDateTime(day, QTime(l.time().hour(), l.time().minute(), l.time().second()), Qt::LocalTime);
}

QString dateModePattern(int mode)
{
    static const char* const patterns[] = { "yyyy/MM/dd", "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
        "MM-dd HH:mm", "EEEE yy/MM/dd", "HH:mm:ss", "yyyyMMdd" };
    // A mode outside the table gives a null pattern, which formatPattern() turns into an empty
    // text.
    return mode >= 0 && mode <= 7 ? QLatin1String(patterns[mode]) : QString();
}

QString timeModePattern(int mode)
{
    static const char* const patterns[] = { "hh:mm a", "hh a", "hh:mm:ss a" };
    return mode >= 0 && mode <= 2 ? QLatin1String(patterns[mode]) : QString();
}

QString joined(const QString& a, const QString& b) { return a + QLatin1Char(' ') + b; }

} // namespace

// ---- zone shifts ----

QDateTime UtcSinceDate() { return QDateTime::fromMSecsSinceEpoch(0); }

// Adds the offset to the instant, so the result is a different moment, not another view of the
// same one: at UTC+8 it lies 28800 seconds later.
QDateTime UtcToLocalDate(const QDateTime& self)
{
    return self.isValid() ? plusSeconds(self, localOffset(self)) : QDateTime();
}

// Takes the offset valid at self, so it undoes UtcToLocalDate() except near a change of the
// offset, where the moved and the unmoved date can have different ones.
QDateTime localToUtcDate(const QDateTime& self)
{
    return self.isValid() ? plusSeconds(self, -localOffset(self)) : QDateTime();
}

// Unlike the QDateTime member of the same name, this moves the instant.
QDateTime toLocalTime(const QDateTime& self) { return UtcToLocalDate(self); }

QDateTime toGlobalTime(const QDateTime& self) { return localToUtcDate(self); }

// ---- dates from time stamps ----

QDateTime date1970() { return localAt(1970, 1, 1); }
QDateTime date1904() { return localAt(1904, 1, 1); }
QDateTime date2001() { return localAt(2001, 1, 1); }

// Plain local reference without the offset shift of the stamp functions below; toMilliSeconds() is
// the inverse.
QDateTime getDateTime(qint64 milliseconds) { return plusSeconds(date2001(), double(milliseconds) / 1000.0); }

QDateTime getDateTimeFromTimeStamp2001(double t, const QString& zoneAbbreviation)
{
    const auto zone = zoneAbbreviation.isEmpty() ? std::nullopt : zoneForAbbreviation(zoneAbbreviation);
    // With no zone the reference is local midnight, and its offset cancels against the shift as
    // long as both dates have the same offset; t then counts from midnight UTC. With GMT given,
    // the shift remains in the result, and getTimeStampFrom2001() undoes that form.
    return UtcToLocalDate(plusSeconds(referenceIn(zone, 2001, 1, 1, 0), t));
}

QDateTime getDateTimeFromTimeStamp(double t) { return UtcToLocalDate(plusSeconds(date1904(), t)); }

QDateTime getDateTimeFromTimeStamp1910(double t) { return UtcToLocalDate(plusSeconds(localAt(1910, 1, 13, 6, 58), t)); }

QDateTime getDateTimeFromTimeStamp1970(double t, double timeOffset)
{
    // This stamp counts from 08:00 local time instead of midnight.
    if (t == kMarkedStamp)
        return UtcToLocalDate(plusSeconds(localAt(1970, 1, 1, 8), t));
    return UtcToLocalDate(plusSeconds(date1970(), t + timeOffset));
}

QDateTime getDateTimeFromTimeStamp1904(double t, double timeOffset)
{
    return UtcToLocalDate(plusSeconds(date1904(), t == kMarkedStamp ? t : t + timeOffset));
}

QDateTime getDateTimeFromTimeStamp1970(double t, const QString& zoneName)
{
    std::optional<QTimeZone> zone;
    if (!zoneName.isEmpty()) {
        // Takes a full zone id such as Asia/Shanghai, not an abbreviation; an unknown one falls
        // back to local time. For that zone 08:00 is the Unix epoch, so t is a Unix time before
        // the shift.
        const QTimeZone z(zoneName.toUtf8());
        if (z.isValid())
            zone = z;
    }
    return UtcToLocalDate(plusSeconds(referenceIn(zone, 1970, 1, 1, 8), t));
}

// Guesses the epoch from the size of t, largest range first, as each test assumes that the larger
// ones are ruled out. With now at 1700000000, 3000000000 is read as counted from 1904, 1000000000
// from 1970 and 500000000 from 2001. A negative t stands for now.
QDateTime getDateTimeAuto(double t)
{
    const QDateTime now = clockNow();
    if (t < 0)
        return getDateTimeFromTimeStamp1970(nowUnix(), 0.0);
    if (t > nowUnix())
        return getDateTimeFromTimeStamp1904(t, 0.0);
    if (t > secondsBetween(date2001(), now))
        return getDateTimeFromTimeStamp1970(t, 0.0);
    return getDateTimeFromTimeStamp2001(t, QString());
}

// ---- time stamps of a date ----

double getTimeStampFrom1904(const QDateTime& self)
{
    return self.isValid() ? secondsBetween(date1904(), localToUtcDate(self)) : 0.0;
}

// Local 1970-01-01 08:00 as an instant, made once per zone and per thread: a
// catalogue asks it for every application, and the zone may change meanwhile.
static std::optional<qint64> local1970At8()
{
    struct Cached {
        QByteArray zone;
        std::optional<qint64> ms;
        bool made = false;
    };
    // Per thread, so no lock is needed; made tells a stored invalid reference from one not yet
    // computed.
    thread_local Cached cached;
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    if (!cached.made || cached.zone != zone) {
        const QDateTime d = localAt(1970, 1, 1, 8);
        cached.ms = d.isValid() ? std::optional<qint64>(d.toMSecsSinceEpoch()) : std::nullopt;
        cached.zone = zone;
        cached.made = true;
    }
    return cached.ms;
}

// Counts from local 08:00, so it undoes the zone name overload of getDateTimeFromTimeStamp1970()
// with an empty name, not the timeOffset one. At UTC+8 the reference is the Unix epoch, and an
// instant of 1000000 s gives 1000000 - 28800 = 971200.
double getTimeStampFrom1970(const QDateTime& self)
{
    if (!self.isValid())
        return 0.0;
    const std::optional<qint64> from = local1970At8();
    // localToUtcDate's arithmetic on plain numbers, without building the date
    // only to take it apart; 0 where it or the reference would be invalid.
    const double to = double(self.toMSecsSinceEpoch()) - localOffset(self) * 1000.0;
    if (!from || std::fabs(to) > 8.0e15)
        return 0.0;
    return double(qint64(std::llround(to)) - *from) / 1000.0;
}

double getTimeStampFrom2001(const QDateTime& self)
{
    // GMT without daylight saving (the zone of Bamako).
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return self.isValid() ? secondsBetween(reference, localToUtcDate(self)) : 0.0;
}

double toMilliSeconds(const QDateTime& self)
{
    return self.isValid() ? std::trunc(double(date2001().msecsTo(self))) : 0.0;
}

// ---- calendar ----

bool isSameWeek(const QDateTime& self)
{
    if (!self.isValid())
        return false;
    // Weeks run Monday to Sunday; compare the Mondays that begin them.
    auto monday = [](const QDate& d) { return d.addDays(1 - d.dayOfWeek()); };
    // Comparing the Mondays instead of week numbers keeps a week across New Year whole.
    return monday(self.toLocalTime().date()) == monday(clockNow().date());
}

bool isSameDay(const QDateTime& self) { return self.isValid() && self.toLocalTime().date() == clockNow().date(); }

QDateTime addYears(const QDateTime& self, qint64 n) { return addToComponents(self, n, 0, 0); }
QDateTime addMonths(const QDateTime& self, qint64 n) { return addToComponents(self, 0, n, 0); }
QDateTime addDays(const QDateTime& self, qint64 n) { return addToComponents(self, 0, 0, n); }

double nowDateDiffer(const QDateTime& self, qint64 unit)
{
    if (!self.isValid())
        return 0.0;
    const double unitSeconds = unit == 0 ? 86400.0 : unit == 1 ? 3600.0 : unit == 2 ? 60.0 : 1.0;
    // Whole seconds only, as a text round trip leaves them.
    const qint64 ms = self.toMSecsSinceEpoch();
    // Rounds down before 1970 too: -1500 ms becomes -2000, where a bare remainder would give
    // -1000.
    const QDateTime whole = QDateTime::fromMSecsSinceEpoch(ms - ((ms % 1000) + 1000) % 1000);
    const QDateTime movedSelf = UtcToLocalDate(whole);
    const QDateTime movedNow = UtcToLocalDate(clockNow());
    // Rounds up, so 90000 seconds ahead counts as 2 days and 90000 behind as -1. Both sides were
    // moved by their own offset, which makes this a difference of wall clocks: noon to noon stays
    // 24 hours across a daylight saving change.
    return std::ceil(secondsBetween(movedNow, movedSelf) / unitSeconds);
}

// Positive when self lies in the past; 0 also stands for an invalid date.
qint64 getTimeGap(const QDateTime& self) { return self.isValid() ? pack(calendarDifference(self, clockNow())) : 0; }

qint64 getTimeGapWithTimeStamp1970(double t) { return getTimeGap(getDateTimeFromTimeStamp1970(t, 0.0)); }

// Undoes pack() for a gap of zero or more: 10101023000 splits into 1, 1, 1, 2, 30 and 0. Null out
// pointers are skipped.
void convertTimeGap(
    qint64 gap, qint64* toYear, qint64* toMonth, qint64* toDay, qint64* toHour, qint64* toMinute, qint64* toSecond)
{
    const quint64 g = quint64(gap);
    const qint64 parts[] = { qint64(g / 10000000000ULL), qint64(g % 10000000000ULL / 100000000ULL),
        qint64(g % 100000000ULL / 1000000ULL), qint64(g % 1000000ULL / 10000ULL), qint64(g % 10000ULL / 100ULL),
        qint64(g % 100ULL) };
    qint64* outs[] = { toYear, toMonth, toDay, toHour, toMinute, toSecond };
    for (int i = 0; i < 6; ++i) {
        if (outs[i])
            *outs[i] = parts[i];
    }
}

// Gives -1 for today, -2 for yesterday, 1 to 7 (Sunday to Saturday) for a date two to eight days
// back, and 0 for anything else, future and invalid dates included. The seven days of the loop
// hold each weekday once, so the weekday names of today and yesterday mean last week's.
int toWeekedTime(const QDateTime& self)
{
    if (!self.isValid())
        return 0;
    const QDate day = self.toLocalTime().date();
    const QDate today = clockNow().date();
    if (day == today)
        return -1;
    if (day == today.addDays(-1))
        return -2;
    for (int k = 2; k <= 8; ++k) {
        if (day == today.addDays(-k))
            return weekdayFromSunday(day);
    }
    return 0;
}

// ---- texts ----

QString systemDateFormatter()
{
    // Looks for the Chinese character for year in today's date as the locale writes it and puts
    // the year first if found; any other locale gets month, day, year.
    const QString today = formatStyle(clockNow(), icu::DateFormat::kMedium, icu::DateFormat::kNone);
    return today.contains(QChar(0x5E74)) ? QStringLiteral("yyyy/MM/dd") : QStringLiteral("MM/dd/yyyy");
}

QString toStringWithMode(const QDateTime& self, int mode) { return formatPattern(self, dateModePattern(mode)); }

QString toStringWithFormatter(const QDateTime& self, const QString& pattern)
{
    if (!self.isValid())
        return QStringLiteral("");
    return formatPattern(self, pattern.isEmpty() ? systemDateFormatter() : pattern);
}

QString toShortDateString(const QDateTime& self) { return formatPattern(self, QStringLiteral("yyyy-MM-dd")); }

QString toTimeStringOfTimeMode(const QDateTime& self, int mode) { return formatPattern(self, timeModePattern(mode)); }

QDateTime dateFromString(const QString& text, const QString& pattern)
{
    if (text.isEmpty())
        return {};
    UErrorCode err = U_ZERO_ERROR;
    icu::SimpleDateFormat f(
        ustr(pattern.isEmpty() ? QStringLiteral("yyyy-MM-dd HH:mm:ss Z") : pattern), icuLocale(), err);
    if (U_FAILURE(err))
        return {};
    // Applies when the text itself names no zone; one read through Z takes precedence.
    f.adoptTimeZone(localZone());
    // Lenient parsing would turn 2024-02-30 into 1 March; strict parsing rejects it.
    f.setLenient(false);
    icu::ParsePosition pos(0);
    const UDate when = f.parse(ustr(text), pos);
    // The whole text must be read.
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != text.size())
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(when));
}

QString toDateStringFrom1970(double t, int mode)
{
    return toStringWithMode(getDateTimeFromTimeStamp1970(t, 0.0), mode);
}
QString toDateStringFrom1904(double t, int mode)
{
    return toStringWithMode(getDateTimeFromTimeStamp1904(t, 0.0), mode);
}
QString toDateStringFrom1910(double t, int mode) { return toStringWithMode(getDateTimeFromTimeStamp1910(t), mode); }
QString toDateStringFrom2001(double t, int mode)
{
    return toStringWithMode(getDateTimeFromTimeStamp2001(t, QString()), mode);
}

QString toDateStringFrom1970(double t, const QString& pattern)
{
    return toStringWithFormatter(getDateTimeFromTimeStamp1970(t, 0.0), pattern);
}
QString toDateStringFrom1904(double t, const QString& pattern)
{
    return toStringWithFormatter(getDateTimeFromTimeStamp1904(t, 0.0), pattern);
}
QString toDateStringFrom1910(double t, const QString& pattern)
{
    return toStringWithFormatter(getDateTimeFromTimeStamp1910(t), pattern);
}
QString toDateStringFrom2001(double t, const QString& pattern)
{
    return toStringWithFormatter(getDateTimeFromTimeStamp2001(t, QString()), pattern);
}

QString toDateString(double t, int mode)
{
    const QDateTime now = clockNow();
    if (t < 0)
        return toDateStringFrom1970(nowUnix(), mode);
    // A count above the seconds since 1904 would lie in the future for every epoch, so it is taken
    // as nanoseconds: 700000000000000000 becomes 700000000. The scaled value then goes through the
    // same tests as in getDateTimeAuto().
    if (t > secondsBetween(date1904(), now))
        t /= 1e9; // nanoseconds
    if (t > nowUnix())
        return toDateStringFrom1904(t, mode);
    if (t > secondsBetween(date2001(), now))
        return toDateStringFrom1970(t, mode);
    return toDateStringFrom2001(t, mode);
}

QString getAutoDateTime(const QDateTime& self)
{
    if (!self.isValid())
        return QStringLiteral("");
    const int w = toWeekedTime(self);
    const QString time = formatStyle(self, icu::DateFormat::kNone, icu::DateFormat::kMedium);
    if (w >= 1 && w <= 7)
        return joined(weekdayName(self), time);
    if (w == -2)
        return joined(Platform::localized(QStringLiteral("Day_2")), time);
    if (w == -1)
        return time;
    return formatStyle(self, icu::DateFormat::kMedium, icu::DateFormat::kMedium);
}

QString getAutoDayDateTime(const QDateTime& self) { return getAutoDayDateTimeOfTimeMode(self, 0); }

QString getAutoDayDateTimeOfTimeMode(const QDateTime& self, int mode)
{
    if (!self.isValid())
        return QStringLiteral("");
    const QString pattern = timeModePattern(mode);
    const int w = toWeekedTime(self);
    if (w == -2)
        return joined(Platform::localized(QStringLiteral("Day_2")), formatPattern(self, pattern));
    if (w == -1)
        return joined(Platform::localized(QStringLiteral("Day_1")), formatPattern(self, pattern));
    // toWeekedTime() gives 0 for tomorrow, so it needs a test of its own here. Dates from the last
    // week are not written as weekdays in this form, unlike in getAutoDateTime().
    if (self.toLocalTime().date() == clockNow().addSecs(24 * 3600).date())
        return joined(Platform::localized(QStringLiteral("Day_3")), formatPattern(self, pattern));
    return formatPattern(self, joined(systemDateFormatter(), pattern));
}

QString getAutoDayDateTime(double t, int timeMode)
{
    const QDateTime d = getDateTimeAuto(t);
    return d.isValid() ? getAutoDayDateTimeOfTimeMode(d, timeMode) : QString();
}

QString getAutoTime(quint64 milliseconds)
{
    if (milliseconds < 1000)
        return QStringLiteral("00:00");
    // Hours do not wrap at 24, so 90000000 gives 25:00:00; milliseconds are dropped, so 59999
    // gives 00:59.
    const quint64 h = milliseconds / 3600000, m = milliseconds % 3600000 / 60000, s = milliseconds % 60000 / 1000;
    if (h < 1)
        return QString::asprintf("%02llu:%02llu", m, s);
    return QString::asprintf("%02llu:%02llu:%02llu", h, m, s);
}

QString getFullTime(quint64 milliseconds)
{
    if (milliseconds < 1000)
        return milliseconds == 0 ? QStringLiteral("00:00:00") : QString::asprintf("00:00:00.%03llu", milliseconds);
    const quint64 h = milliseconds / 3600000, m = milliseconds % 3600000 / 60000, s = milliseconds % 60000 / 1000;
    const quint64 f = milliseconds % 1000;
    // Milliseconds appear only when they are not zero: 3661000 gives 01:01:01 and 3661005 gives
    // 01:01:01.005.
    if (f == 0)
        return QString::asprintf("%02llu:%02llu:%02llu", h, m, s);
    return QString::asprintf("%02llu:%02llu:%02llu.%03llu", h, m, s, f);
}

// An empty function restores the real clock. The clock is called on whichever thread asks for the
// time and without the lock, so it must bear calls from several threads at once.
void setClock(std::function<QDateTime()> clock)
{
    std::lock_guard lock(g_clockLock);
    g_clock = std::move(clock);
}

} // namespace ExtendTool
