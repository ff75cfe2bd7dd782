/*
 * Checks the date helpers against exact instants and texts. The results depend on the time zone
 * and the locale, so the Dates fixture sets UTC and US English before each test and puts the
 * surroundings back afterwards; some tests switch zone or locale midway to show that dependence.
 * Expected instants are built with utc(). Tests that measure from the present hold a FixedClock,
 * which replaces the helpers' clock until it goes out of scope.
 */
#include "Corvath/category/NSDateExtendTool.h"

#include "Platform/Localization.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace ExtendTool;

namespace {

// Lets expected texts be written as UTF-16 literals, such as the one with an umlaut below.
QString S(const char16_t* s) { return QString::fromUtf16(s); }

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// Runs each test in a chosen zone and an English locale, restoring both after.
class Dates : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Whether TZ was set is kept apart from its value, because an unset variable and an empty
        // one do not mean the same to the C library.
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        m_tz = qgetenv("TZ");
        useZone("UTC");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        if (m_hadTz)
            qputenv("TZ", m_tz);
        else
            qunsetenv("TZ");
        // The C library takes up a changed TZ through tzset(), so the variable alone would not
        // bring the old zone back.
        tzset();
        QLocale::setDefault(QLocale::system());
    }
    // Changes the zone of the whole process, not just of one test; TearDown undoes it.
    static void useZone(const char* zone)
    {
        qputenv("TZ", zone);
        tzset();
    }

private:
    bool m_hadTz = false;
    QByteArray m_tz;
};

// A clock that stands still at a Wednesday noon, so no day or week turns mid-test.
struct FixedClock {
    // Built in local time, so the zone must be set before a FixedClock is made. SetUp has done
    // that by the time a test body runs.
    const QDateTime now { QDate(2024, 3, 6), QTime(12, 0), Qt::LocalTime };
    FixedClock()
    {
        // The function holds its own copy of the time and does not refer back to this object.
        ExtendTool::setClock([at = now] { return at; });
    }
    // An empty function takes the standing clock away again.
    ~FixedClock() { ExtendTool::setClock({}); }
};

} // namespace

TEST_F(Dates, ModesAndPatterns)
{
    // Month, day, minute and second have one digit each, so the texts below also show the padding
    // with zeros.
    const QDateTime d = utc(2024, 3, 5, 14, 7, 9);
    const std::pair<int, const char16_t*> modes[] = {
        { 0, u"2024/03/05" },
        { 1, u"2024-03-05" },
        { 2, u"2024-03-05 14:07:09" },
        { 3, u"2024-03-05 14:07" },
        { 4, u"03-05 14:07" },
        { 5, u"Tuesday 24/03/05" },
        { 6, u"14:07:09" },
        { 7, u"20240305" },
        { 8, u"" },
        { -1, u"" },
    };
    for (const auto& [mode, text] : modes)
        EXPECT_EQ(toStringWithMode(d, mode), S(text)) << mode;
    EXPECT_EQ(toStringWithMode(QDateTime(), 1), S(u""));

    EXPECT_EQ(toTimeStringOfTimeMode(d, 0), S(u"02:07 PM"));
    EXPECT_EQ(toTimeStringOfTimeMode(d, 1), S(u"02 PM"));
    EXPECT_EQ(toTimeStringOfTimeMode(d, 2), S(u"02:07:09 PM"));
    EXPECT_EQ(toTimeStringOfTimeMode(d, 3), S(u""));
    EXPECT_EQ(toShortDateString(d), S(u"2024-03-05"));
    EXPECT_EQ(toStringWithFormatter(d, S(u"")), S(u"03/05/2024"));
    EXPECT_EQ(toStringWithFormatter(d, S(u"yyyy")), S(u"2024"));

    // The text is in local time and the locale's words, as they are when written.
    EXPECT_EQ(toStringWithFormatter(d, S(u"MMMM")), S(u"March"));
    // Eight hours ahead of UTC, 14:07 becomes 22:07 on the same day.
    useZone("Asia/Shanghai");
    EXPECT_EQ(toStringWithMode(d, 2), S(u"2024-03-05 22:07:09"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(toStringWithFormatter(d, S(u"MMMM")), S(u"M\u00e4rz"));
}

TEST_F(Dates, SystemPatternFollowsTheLocale)
{
    // Day and month have two digits and the year four; the locale decides their order and the
    // separator.
    EXPECT_EQ(systemDateFormatter(), S(u"MM/dd/yyyy"));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(systemDateFormatter(), S(u"yyyy/MM/dd"));
}

TEST_F(Dates, ReadingDates)
{
    EXPECT_EQ(dateFromString(S(u"2024-01-02 03:04:05 +0000"), S(u"")), utc(2024, 1, 2, 3, 4, 5));
    // The offset written in the text counts: 03:04:05 at +0800 is 19:04:05 UTC on the day before.
    EXPECT_EQ(dateFromString(S(u"2024-01-02 03:04:05 +0800"), S(u"")), utc(2024, 1, 1, 19, 4, 5));
    EXPECT_EQ(dateFromString(S(u"02/01/2024"), S(u"dd/MM/yyyy")), utc(2024, 1, 2));
    EXPECT_FALSE(dateFromString(S(u"not a date"), S(u"")).isValid());
    // The whole text has to match the pattern; a date followed by anything else is refused.
    EXPECT_FALSE(dateFromString(S(u"02/01/2024 junk"), S(u"dd/MM/yyyy")).isValid());
    // Reading refuses a day that does not exist, whereas addMonths below carries it over into the
    // next month.
    EXPECT_FALSE(dateFromString(S(u"31/02/2024"), S(u"dd/MM/yyyy")).isValid());
    EXPECT_FALSE(dateFromString(QString(), S(u"")).isValid());
}

TEST_F(Dates, EpochConversions)
{
    EXPECT_EQ(date1970(), utc(1970, 1, 1));
    EXPECT_EQ(getDateTimeFromTimeStamp1970(1.7e9, 0).toSecsSinceEpoch(), 1700000000);
    // The second argument is an offset in seconds that is added to the stamp.
    EXPECT_EQ(getDateTimeFromTimeStamp1970(1.7e9, 60).toSecsSinceEpoch(), 1700000060);
    // The marked stamp ignores the offset and counts from 08:00.
    EXPECT_EQ(getDateTimeFromTimeStamp1970(3130000000.0, 0), getDateTimeFromTimeStamp1970(3130000000.0, 3600));
    EXPECT_EQ(getDateTimeFromTimeStamp1970(3130000000.0, 0).toSecsSinceEpoch(), 3130000000LL + 8 * 3600);
    EXPECT_EQ(getDateTimeFromTimeStamp1904(3130000000.0, 0), getDateTimeFromTimeStamp1904(3130000000.0, 99));
    EXPECT_EQ(getDateTimeFromTimeStamp(3.8e9), utc(1904, 1, 1).addSecs(3800000000LL));
    EXPECT_EQ(getDateTimeFromTimeStamp1910(60), utc(1910, 1, 13, 6, 59));
    // This pair counts milliseconds from the start of 2001: 1500 is one second and 500
    // milliseconds.
    EXPECT_EQ(getDateTime(1500), utc(2001, 1, 1, 0, 0, 1).addMSecs(500));
    EXPECT_EQ(toMilliSeconds(utc(2001, 1, 1, 0, 0, 2)), 2000.0);

    // A named zone moves the reference; an unknown one leaves it local.
    EXPECT_EQ(getDateTimeFromTimeStamp2001(0, S(u"PST")), utc(2001, 1, 1, 8));
    EXPECT_EQ(getDateTimeFromTimeStamp2001(0, S(u"GMT+8")), utc(2000, 12, 31, 16));
    EXPECT_EQ(getDateTimeFromTimeStamp2001(0, S(u"NOPE")), utc(2001, 1, 1));
    // The 1970 reference is 08:00 in the named zone, not midnight. Tokyo is nine hours ahead, so
    // it falls at 23:00 GMT on 31 December.
    EXPECT_EQ(getDateTimeFromTimeStamp1970(0, S(u"Asia/Tokyo")), utc(1969, 12, 31, 23));
    EXPECT_EQ(getDateTimeFromTimeStamp1970(0, S(u"")), utc(1970, 1, 1, 8));

    EXPECT_EQ(getTimeStampFrom1904(utc(1904, 1, 1, 0, 1)), 60.0);
    EXPECT_EQ(getTimeStampFrom2001(utc(2001, 1, 2)), 86400.0);
    // 09:00 less the reference of 08:00 leaves one hour, 3600 seconds.
    EXPECT_EQ(getTimeStampFrom1970(utc(1970, 1, 1, 9)), 3600.0);

    // In a zone east of GMT, the shift to local time moves the instant by the offset.
    useZone("Asia/Shanghai");
    EXPECT_EQ(UtcToLocalDate(utc(2024, 1, 1)), utc(2024, 1, 1, 8));
    EXPECT_EQ(localToUtcDate(utc(2024, 1, 1)), utc(2023, 12, 31, 16));
    // With a numeric offset the zone plays no part: the instant is the same as under UTC above.
    EXPECT_EQ(getDateTimeFromTimeStamp1970(1.7e9, 0).toSecsSinceEpoch(), 1700000000);
    EXPECT_EQ(date2001(), utc(2000, 12, 31, 16));

    // The 1970 reference follows a change of zone: local 08:00 in winter is
    // 13:00 GMT, and a summer date shifts by the summer offset.
    EXPECT_EQ(getTimeStampFrom1970(utc(2024, 7, 1)), 1719792000.0 - 8 * 3600.0);
    useZone("America/New_York");
    // New York is four hours behind GMT in July, which adds four hours to the date, and the
    // reference at 13:00 GMT takes off thirteen: nine hours less in all.
    EXPECT_EQ(getTimeStampFrom1970(utc(2024, 7, 1)), 1719792000.0 + 4 * 3600.0 - 13 * 3600.0);

    // A stamp far beyond the range of QDateTime gives an invalid date instead of a wrapped one.
    EXPECT_FALSE(getDateTimeFromTimeStamp1904(1e300, 0).isValid());
}

TEST_F(Dates, EpochGuesses)
{
    const QDateTime unix17 = QDateTime::fromSecsSinceEpoch(1700000000);
    EXPECT_EQ(toDateString(1.7e18, 2), toStringWithMode(unix17, 2)); // nanoseconds
    EXPECT_EQ(toDateString(1.7e9, 2), toStringWithMode(unix17, 2));
    // The size of the number picks the epoch. Counted from 1904 this one falls in 2024, while from
    // 1970 it would fall in 2090.
    EXPECT_EQ(toDateString(3.8e9, 2), toStringWithMode(utc(1904, 1, 1).addSecs(3800000000LL), 2));
    // Counted from 2001 this falls in 2023; from 1970 it would be 1992.
    EXPECT_EQ(toDateString(7e8, 2), toStringWithMode(utc(2001, 1, 1).addSecs(700000000), 2));
    // A negative stamp means the present. Mode 1 writes only the date, so the moments between the
    // two clock readings do not matter.
    EXPECT_EQ(toDateString(-1, 1), toStringWithMode(QDateTime::currentDateTime(), 1));

    EXPECT_EQ(getDateTimeAuto(1.7e9), unix17);
    EXPECT_EQ(getDateTimeAuto(3.8e9), utc(1904, 1, 1).addSecs(3800000000LL));
    EXPECT_EQ(getDateTimeAuto(7e8), utc(2001, 1, 1).addSecs(700000000));
    // Compared with the running clock, hence the two seconds of leeway.
    EXPECT_LE(std::abs(getDateTimeAuto(-5).secsTo(QDateTime::currentDateTime())), 2);
}

TEST_F(Dates, CalendarArithmetic)
{
    // Components carry over: 31 January + 1 month is 31 February, so early March.
    EXPECT_EQ(addMonths(utc(2023, 1, 31, 10), 1), utc(2023, 3, 3, 10));
    // The leap year changes the carry: 31 less 29 days gives 2 March, where 2023 with its 28 days
    // gave 3 March.
    EXPECT_EQ(addMonths(utc(2024, 1, 31), 1), utc(2024, 3, 2));
    EXPECT_EQ(addMonths(utc(2024, 1, 15), -1), utc(2023, 12, 15));
    EXPECT_EQ(addMonths(utc(2024, 11, 15), 14), utc(2026, 1, 15));
    EXPECT_EQ(addYears(utc(2024, 2, 29), 1), utc(2025, 3, 1));
    // The 900 milliseconds are dropped; the result is in whole seconds.
    EXPECT_EQ(addDays(utc(2024, 12, 31, 23, 59, 59).addMSecs(900), 1), utc(2025, 1, 1, 23, 59, 59));
    EXPECT_FALSE(addDays(QDateTime(), 1).isValid());

    const FixedClock clock;
    const QDateTime now = clock.now;
    // Units 0, 1 and 2 are days, hours and minutes, and fractions round up: 36 hours are 1.5 days
    // and give 2, while -1.5 gives -1.
    EXPECT_EQ(nowDateDiffer(now.addSecs(36 * 3600), 0), 2.0);
    EXPECT_EQ(nowDateDiffer(now.addSecs(-36 * 3600), 0), -1.0);
    EXPECT_EQ(nowDateDiffer(now.addSecs(-90 * 60), 1), -1.0);
    EXPECT_EQ(nowDateDiffer(now.addSecs(150), 2), 3.0);

    qint64 y = -1, mo = -1, d = -1, h = -1, mi = -1, s = -1;
    // The gap packs its parts into decimal digits, two for each part below the years: 1 02 03 04
    // 05 06 is one year, two months, three days, 04:05:06.
    convertTimeGap(10203040506LL, &y, &mo, &d, &h, &mi, &s);
    EXPECT_EQ((QList<qint64> { y, mo, d, h, mi, s }), (QList<qint64> { 1, 2, 3, 4, 5, 6 }));
    // Null is accepted for the parts the caller does not want.
    convertTimeGap(10203040506LL, nullptr, nullptr, &d, nullptr, nullptr, nullptr);
    EXPECT_EQ(d, 3);

    const QDateTime back = now.addDays(-3).addSecs(-2 * 3600 - 5 * 60);
    // The same packing: 3 days, 2 hours and 5 minutes make 3020500.
    EXPECT_EQ(getTimeGap(back), 3 * 1000000LL + 2 * 10000LL + 5 * 100LL);
    EXPECT_EQ(getTimeGap(QDateTime()), 0);
}

TEST_F(Dates, WeeksAndDayLabels)
{
    const FixedClock clock;
    const QDateTime now = clock.now;
    const QDate today = now.date();
    // dayOfWeek() counts from Monday as 1, so Wednesday the 6th goes back two days to the 4th.
    const QDate monday = today.addDays(1 - today.dayOfWeek());

    EXPECT_TRUE(isSameWeek(now));
    EXPECT_FALSE(isSameWeek(now.addDays(-7)));
    EXPECT_FALSE(isSameWeek(now.addDays(7)));
    // Week edges by the calendar day, whatever the hour.
    EXPECT_TRUE(isSameWeek(QDateTime(monday, QTime(0, 0, 30))));
    EXPECT_TRUE(isSameWeek(QDateTime(monday.addDays(6), QTime(23, 59, 30))));
    EXPECT_FALSE(isSameWeek(QDateTime(monday.addDays(7), QTime(0, 0, 30))));
    EXPECT_FALSE(isSameWeek(QDateTime(monday.addDays(-1), QTime(23, 59, 30))));
    EXPECT_FALSE(isSameWeek(QDateTime()));

    EXPECT_TRUE(isSameDay(now));
    EXPECT_FALSE(isSameDay(now.addDays(-1)));

    EXPECT_EQ(toWeekedTime(now), -1);
    // Midnight yesterday is 36 hours before the fixed noon, yet it still counts as yesterday,
    // because calendar days are compared.
    EXPECT_EQ(toWeekedTime(QDateTime(today.addDays(-1), QTime(0, 0))), -2);
    const QDate three = today.addDays(-3);
    // The number counts from Sunday as 1, whereas Qt has Sunday as 7. Three days back is Sunday
    // the 3rd: 7 % 7 + 1 = 1.
    EXPECT_EQ(toWeekedTime(QDateTime(three, QTime(12, 0))), three.dayOfWeek() % 7 + 1);
    // Nine days back and, in the next check, tomorrow lie outside what gets a weekday number, so
    // both give 0.
    EXPECT_EQ(toWeekedTime(QDateTime(today.addDays(-9), QTime(12, 0))), 0);
    EXPECT_EQ(toWeekedTime(now.addDays(1)), 0);

    // The labels are fetched the way the application finds its texts, so the checks below compare
    // whole phrases without repeating the words.
    const QString todayLabel = Platform::localized(QStringLiteral("Day_1"));
    const QString yesterdayLabel = Platform::localized(QStringLiteral("Day_2"));
    const QString tomorrowLabel = Platform::localized(QStringLiteral("Day_3"));
    EXPECT_EQ(todayLabel, S(u"Today"));

    const QDateTime noon(today, QTime(12, 30));
    EXPECT_EQ(getAutoDayDateTimeOfTimeMode(noon, 0), todayLabel + S(u" 12:30 PM"));
    EXPECT_EQ(getAutoDayDateTime(noon.addDays(-1)), yesterdayLabel + S(u" 12:30 PM"));
    EXPECT_EQ(getAutoDayDateTimeOfTimeMode(noon.addDays(1), 1), tomorrowLabel + S(u" 12 PM"));
    EXPECT_EQ(getAutoDayDateTimeOfTimeMode(QDateTime(QDate(2020, 2, 3), QTime(9, 5)), 0), S(u"02/03/2020 09:05 AM"));
    EXPECT_EQ(getAutoDayDateTimeOfTimeMode(QDateTime(), 0), S(u""));

    // Only the beginning is compared, since the form of the time after the label is not what this
    // check is about.
    EXPECT_EQ(getAutoDateTime(QDateTime(today.addDays(-1), QTime(12, 0))).left(yesterdayLabel.size() + 1),
        yesterdayLabel + S(u" "));
    EXPECT_TRUE(getAutoDateTime(QDateTime(three, QTime(12, 0)))
                    .startsWith(QLocale(QLocale::English).dayName(three.dayOfWeek())));
    EXPECT_TRUE(getAutoDateTime(QDateTime(QDate(2020, 2, 3), QTime(9, 5))).contains(S(u"2020")));
}

TEST_F(Dates, DurationTexts)
{
    // Milliseconds are cut off, not rounded, so 999 still shows 00:00. Hours appear only when
    // there are some, as in 3723000 = 1 h 2 min 3 s, and they do not turn into days: 360000000
    // shows 100 hours.
    const std::pair<quint64, const char16_t*> autoTimes[] = { { 0, u"00:00" }, { 999, u"00:00" }, { 61000, u"01:01" },
        { 3723000, u"01:02:03" }, { 360000000, u"100:00:00" } };
    for (const auto& [ms, text] : autoTimes)
        EXPECT_EQ(getAutoTime(ms), S(text)) << ms;

    // Here the hours are always written, and milliseconds follow with three digits only when they
    // are not zero: 5 becomes .005, while 60000 has no fraction.
    const std::pair<quint64, const char16_t*> fullTimes[]
        = { { 0, u"00:00:00" }, { 5, u"00:00:00.005" }, { 3723045, u"01:02:03.045" }, { 60000, u"00:01:00" } };
    for (const auto& [ms, text] : fullTimes)
        EXPECT_EQ(getFullTime(ms), S(text)) << ms;
}
