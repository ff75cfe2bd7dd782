#pragma once
#include <QDateTime>
#include <QString>

#include <functional>

// The date extension set. A date is a QDateTime; an invalid one stands for a
// missing date and gives the empty string, false, 0 or an invalid date.
// Patterns are the platform formatter's (Unicode) patterns: "yyyy-MM-dd HH:mm:ss", "hh:mm a".
// Local means the process's time zone (system and default zone alike here).
namespace ExtendTool {

// Zone shifts.
QDateTime UtcSinceDate();
QDateTime UtcToLocalDate(const QDateTime& self);
QDateTime localToUtcDate(const QDateTime& self);
QDateTime toLocalTime(const QDateTime& self);
QDateTime toGlobalTime(const QDateTime& self);

// Dates from time stamps (seconds unless said otherwise).
QDateTime date1970();
QDateTime date1904();
QDateTime date2001();
QDateTime getDateTime(qint64 milliseconds);
// zoneAbbreviation: "GMT", "PST", "GMT+8" ...; local when empty or unknown.
QDateTime getDateTimeFromTimeStamp2001(double t, const QString& zoneAbbreviation);
QDateTime getDateTimeFromTimeStamp(double t);
QDateTime getDateTimeFromTimeStamp1910(double t);
QDateTime getDateTimeFromTimeStamp1970(double t, double timeOffset);
QDateTime getDateTimeFromTimeStamp1904(double t, double timeOffset);
// zoneName: an IANA zone such as "Asia/Shanghai"; local when empty or unknown.
QDateTime getDateTimeFromTimeStamp1970(double t, const QString& zoneName);
QDateTime getDateTimeAuto(double t);

// Time stamps of a date.
double getTimeStampFrom1904(const QDateTime& self);
double getTimeStampFrom1970(const QDateTime& self);
double getTimeStampFrom2001(const QDateTime& self);
double toMilliSeconds(const QDateTime& self);

// The clock every "now" here reads; an empty one is the real clock. A test
// sets a fixed one so that days and weeks never turn under it.
void setClock(std::function<QDateTime()> clock);

// Calendar.
bool isSameWeek(const QDateTime& self);
bool isSameDay(const QDateTime& self);
QDateTime addYears(const QDateTime& self, qint64 n);
QDateTime addMonths(const QDateTime& self, qint64 n);
QDateTime addDays(const QDateTime& self, qint64 n);
// unit: 0 days, 1 hours, 2 minutes, else seconds.
double nowDateDiffer(const QDateTime& self, qint64 unit);
qint64 getTimeGap(const QDateTime& self);
qint64 getTimeGapWithTimeStamp1970(double t);
// Any out pointer may be null.
void convertTimeGap(
    qint64 gap, qint64* toYear, qint64* toMonth, qint64* toDay, qint64* toHour, qint64* toMinute, qint64* toSecond);
// -1 today, -2 yesterday, 1-7 the weekday (1 = Sunday) of a day two to eight days back, else 0.
int toWeekedTime(const QDateTime& self);

// Texts.
QString systemDateFormatter();
QString toStringWithMode(const QDateTime& self, int mode);
QString toStringWithFormatter(const QDateTime& self, const QString& pattern);
QString toShortDateString(const QDateTime& self);
QString toTimeStringOfTimeMode(const QDateTime& self, int mode);
QDateTime dateFromString(const QString& text, const QString& pattern);
QString toDateStringFrom1970(double t, int mode);
QString toDateStringFrom1904(double t, int mode);
QString toDateStringFrom1910(double t, int mode);
QString toDateStringFrom2001(double t, int mode);
QString toDateStringFrom1970(double t, const QString& pattern);
QString toDateStringFrom1904(double t, const QString& pattern);
QString toDateStringFrom1910(double t, const QString& pattern);
QString toDateStringFrom2001(double t, const QString& pattern);
QString toDateString(double t, int mode);
QString getAutoDateTime(const QDateTime& self);
QString getAutoDayDateTime(const QDateTime& self);
QString getAutoDayDateTimeOfTimeMode(const QDateTime& self, int mode);
QString getAutoDayDateTime(double t, int timeMode);
QString getAutoTime(quint64 milliseconds);
QString getFullTime(quint64 milliseconds);

} // namespace ExtendTool
