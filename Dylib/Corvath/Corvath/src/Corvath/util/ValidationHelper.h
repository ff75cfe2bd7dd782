#pragma once
// Checks of typed input against regular expressions (ICU syntax). A validator
// answers true when its pattern is found anywhere in the text: anchored
// patterns test the whole text, unanchored ones whether the text holds a match.
//
// isSafeSqlString and isValidInput are text checks only. They never decide
// what reaches SQL: every statement of the program binds its values.
#include <QDateTime>
#include <QString>
#include <QStringList>

class ValidationHelper {
public:
    // Pattern texts, built afresh on each call.
    static QString IPv4AddressRegex();
    static QString IPv4AddressRangeRegex();
    static QString subnetmaskRegex();
    static QString IPv4AddressCidrRegex();
    static QString subnetCalculatorIPv4AddressCidrRegex();
    static QString IPv4AddressSubnetmaskRegex();
    static QString subnetCalculatorIPv4AddressSubnetmaskRegex();
    static QString IPv4AddressSpecialRangeRegex();
    static QString hostnameRegex();
    static QString hostnameCidrRegex();
    static QString hostnameSubnetmaskRegex();

    static bool isIP(const QString& text);
    static bool isInt(const QString& text);
    static bool isNumber(const QString& text);
    static bool isEmail(const QString& text, bool restrict);
    static bool hasEmail(const QString& text, bool restrict);
    static bool isPhoneNumber(const QString& text);
    static bool isMobileNumberSimple(const QString& text, bool restrict);
    static bool hasMobileNumberSimple(const QString& text, bool restrict);
    static bool isMobileNumber(const QString& text);
    static bool isChinaMobilePhone(const QString& text);
    static bool isChinaUnicomPhone(const QString& text);
    static bool isChinaTelecomPhone(const QString& text);
    static bool isBase64String(const QString& text);
    static bool isGuid(const QString& text);
    static bool isUrl(const QString& text);
    static bool isMac(const QString& text);
    static bool isPositiveInteger(const QString& text);
    static bool isInt32(const QString& text);
    static bool isDouble(const QString& text);
    static bool isPasswordOne(const QString& text);
    static bool isPasswordTwo(const QString& text);
    static bool isLoginName(const QString& text);
    static bool isBandCard(const QString& text);
    // True when the text holds a character often used in SQL injection.
    static bool isSafeSqlString(const QString& text);
    static bool isChinese(const QString& text);
    static bool isContainsChinese(const QString& text);
    static bool isContainsNumber(const QString& text);
    static bool isMainDomain(const QString& text);
    static bool isIpAddress(const QString& text);
    static bool isInteger(const QString& text);
    static bool isUnicode(const QString& text);
    static bool isTel(const QString& text);
    static bool isPostalCode(const QString& text);
    static bool isNormalChar(const QString& text);
    static bool isDecimal(const QString& text);
    static bool isQQ(const QString& text);

    static bool isDouble(const QString& text, double minValue, double maxValue, int digit);
    static bool isPasswordOne(const QString& text, int min, int max);
    static bool isLoginName(const QString& text, int min, int max);
    static bool isInteger(const QString& text, int minCount, int maxCount);
    static bool isVersion(const QString& text, int length);
    static bool isPostfix(const QString& text, const QStringList& postfixs);

    static bool isIdCard(const QString& text, bool strict);
    static bool isBase64(const QString& text);
    static bool isUri(const QString& text);
    static bool isRepeat(const QString& text);
    // Doubles apostrophes in place; empties the place and answers false when a
    // SQL keyword is found. A text check, not a defence: SQL binds its values.
    static bool isValidInput(QString* place);
    static bool isDate(const QString& text, bool withRegex);
    static bool isDate(const QString& text, const QString& format);
    static bool isDateTimeMin(const QString& text, const QDateTime& min);
    static bool isDateTimeMax(const QString& text, const QDateTime& max);
    // Reads the date text (trimmed, backslash and "/" made "-") with the long date and time
    // formats and puts it back as read; text that reads as no date leaves the place
    // null. True in every case.
    static bool isDate(QString* place);
    // Inside the bounds (inclusive), a character beyond U+00FF counting twice.
    static bool isLengthStr(const QString& text, int begin, int end);

    // The ICU search every validator runs; a pattern that does not compile finds nothing.
    static bool found(const QString& pattern, const QString& text);
};
