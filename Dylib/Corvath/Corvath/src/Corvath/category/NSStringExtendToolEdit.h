#pragma once
#include "Corvath/category/NSStringExtendTool.h"

#include <QMap>
#include <QString>
#include <QStringList>

// Text edits, formatting and pinyin initials of the string extension set. As in
// NSStringExtendTool.h, the string comes first and a null QString is a missing one.
namespace ExtendTool {

// Padding and numbers.
QString stringByLeftPaddingToLength(const QString& self, quint64 length, const QString& pad, quint64 startingAtIndex);
QString stringAddDigit(const QString& self, int count, const QString& text, bool addInPrefix);
QString zeredaDedundantZero(const QString& self);
QString getCorrectNumber(const QString& self, int decimals);
QString formatFloat(double x);
// "[[h:]m:]s[.fff]" to milliseconds; 0 for a missing, empty or negative time.
quint64 toMilliSeconds(const QString& self);

// Splitting and substitution.
// Empty when the range is not found or lies outside the receiver.
QStringList componentsSeparatedByRange(const QString& self, Range range);
QStringList subStringWithNoSpace(const QString& self, const QString& text);
QString replaces(const QString& self, const QMap<QString, QString>& map);
QString replaceSpecialChar(const QString& text);
QString toFFmpegLibavfilterPath(const QString& self);
QString formatArgument(const QString& name, const QString& value, bool enclose);
QString encloseIfContainsSpace(const QString& self);
QString encloseInQuotes(const QString& self);

// Repair and flattening.
QString filterUnknownChars(const QString& self);
QString flattenHTMLWithTrimWhiteSpace(const QString& self, bool trim);

// Random and unique texts.
QString generateGUID();
QString randomStringWithLength(qint64 n);
QString randomStringWithLength(qint64 n, const QString& letters);
QString randomDateString();

// Pinyin initials.
QString getFirstLetter(const QString& self);
QString getPinYin(const QString& self);
bool verifyUnicodeChar(const QString& text);
QString firstUnicodeChar(const QString& self);

} // namespace ExtendTool

// The pinyin initial of an ideograph in U+4E00 to U+9FA5; any other character's low 8 bits.
extern "C" char unicodeLetter(unsigned short c);
