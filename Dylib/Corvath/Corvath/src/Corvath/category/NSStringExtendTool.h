#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>

#include "Corvath/category/NotFound.h"

#include <limits>

// String tests and comparisons. Every operation takes the string as its first
// parameter; a null QString stands for a missing string and gives the neutral
// answer (false, 0, a null or empty result).
namespace ExtendTool {

// The platform's string-compare option bits, passed through as ints.
enum CompareOptions : int {
    CaseInsensitiveSearch = 1,
    LiteralSearch = 2,
    BackwardsSearch = 4,
    AnchoredSearch = 8,
    NumericSearch = 64,
    DiacriticInsensitiveSearch = 128,
};

struct Range {
    qint64 location = NotFound;
    qint64 length = 0;
    bool operator==(const Range&) const = default;
};

// Emptiness, substring and prefix tests.
bool isNilOrEmpty(const QString& s);
bool contains(const QString& self, const QString& s);
bool containsString(const QString& self, const QString& s, int options);
bool containsString(const QString& self, const QString& s);
bool startWithString(const QString& self, const QString& s, int options);
bool startWithString(const QString& self, const QString& s);
bool isEqualToStringIgnoreCase(const QString& self, const QString& s);

// Numeric-aware ordering ("10.10" after "10.8").
bool isGreaterThan(const QString& self, const QString& s);
bool isGreaterThanOrEqual(const QString& self, const QString& s);
bool isLessThan(const QString& self, const QString& s);
bool isLessThanOrEqual(const QString& self, const QString& s);

// Searching and counting.
Range rangeOfString(const QString& self, const QString& s, int atOccurrence);
qint64 numberOfOccurrencesWithString(const QString& self, const QString& s);
QString trim(const QString& self);

// Character classes.
bool allUS_UK(const QString& self);
bool allZH_CN(const QString& self);
bool includeZH_CN(const QString& self);
bool includeIllegalCharacters(const QString& self);
bool includeEmojiCharacters(const QString& self);
qint64 byteLength(const QString& self);
bool isUrl(const QString& self);

// Dotted version numbers.
int getMajarVersion(const QString& self);
int getMinorVersion(const QString& self);
int getBugFixVersion(const QString& self);
QString getShortVersion(const QString& self);

// Other.
QString stringOfIndex(const QString& self, int index);
// A QVariantMap or QVariantList; an invalid QVariant when the text is no JSON object or array.
QVariant jsonValue(const QString& self);
// encoding: the platform's encoding number (4 UTF-8, 1 ASCII, 5 Latin-1, 30 Mac Roman ...);
// null when a character cannot be represented or the encoding is unknown.
QByteArray toDataByEncoding(const QString& self, quint64 encoding);

// Path tests.
bool fileExist(const QString& self);
bool folderExist(const QString& self);
QString getParentDirectory(const QString& self);

// The platform's leading-integer reading: blanks skipped, a sign, digits; 0 when none.
int leadingInt(const QString& s);

} // namespace ExtendTool
