/*
 * Checks the static predicates of ValidationHelper with literal samples, for the most part a text
 * that passes next to a close one that fails. The first two tests cover predicates that only
 * answer yes or no: addresses and numbers, then text rules. The third covers isValidInput and the
 * one-argument isDate, which take a pointer and may rewrite the string they are given. That test
 * reuses one string, so each such call needs a fresh value assigned before it.
 */
#include "Corvath/util/ValidationHelper.h"

#include <gtest/gtest.h>

using VH = ValidationHelper;

TEST(ValidationHelperTest, AddressesAndNumbers)
{
    // Null text passes, so a caller that requires an address has to test for emptiness itself.
    EXPECT_TRUE(VH::isIP(QString()));
    EXPECT_TRUE(VH::isIP(QStringLiteral("192.168.1.1")));
    EXPECT_FALSE(VH::isIP(QStringLiteral("256.1.1.1")));
    EXPECT_TRUE(VH::isIP(QStringLiteral(" 1.2.3.4\t")));
    EXPECT_TRUE(VH::found(VH::IPv4AddressCidrRegex(), QStringLiteral("10.0.0.0/8")));
    // An IPv4 prefix ends at 32 bits, which makes 33 the first length to be refused.
    EXPECT_FALSE(VH::found(VH::IPv4AddressCidrRegex(), QStringLiteral("10.0.0.0/33")));
    EXPECT_TRUE(VH::found(VH::IPv4AddressSubnetmaskRegex(), QStringLiteral("10.0.0.0/255.255.0.0")));
    // The bracketed-ranges text is not a pattern ICU compiles: handed out as text, it finds nothing.
    EXPECT_TRUE(VH::IPv4AddressSpecialRangeRegex().startsWith(
        QStringLiteral("^(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?|[((?:25")));
    EXPECT_FALSE(VH::found(VH::IPv4AddressSpecialRangeRegex(), QStringLiteral("10.0.0.1")));
    EXPECT_TRUE(VH::found(VH::hostnameRegex(), QStringLiteral("a-b.example.com")));
    // A hyphen may stand inside a label, as in a-b above, but not open one.
    EXPECT_FALSE(VH::found(VH::hostnameRegex(), QStringLiteral("-a.example")));
    EXPECT_TRUE(VH::isDouble(QStringLiteral("3.25"), 3.0, 4.0, 2));
    EXPECT_FALSE(VH::isDouble(QStringLiteral("3.25"), 3.5, 4.0, 2));
    // The sign does not count towards the limit of 1 to 3 digits: -123 has four characters but
    // three digits and passes, while 1234 has four digits and fails.
    EXPECT_TRUE(VH::isInteger(QStringLiteral("-123"), 1, 3));
    EXPECT_FALSE(VH::isInteger(QStringLiteral("1234"), 1, 3));
}

TEST(ValidationHelperTest, TextRules)
{
    EXPECT_TRUE(VH::isEmail(QStringLiteral("joe@example.org"), false));
    EXPECT_FALSE(VH::isEmail(QStringLiteral("joe@example"), false));
    EXPECT_TRUE(VH::isEmail(QStringLiteral("joe.b@example.org"), true));
    const QString inside = QStringLiteral("call 13812345678 now");
    // The two forms differ in reach: hasMobileNumberSimple finds the number inside a sentence,
    // isMobileNumberSimple needs the whole text to be the number.
    EXPECT_TRUE(VH::hasMobileNumberSimple(inside, true));
    EXPECT_FALSE(VH::isMobileNumberSimple(inside, true));
    EXPECT_FALSE(VH::isSafeSqlString(QStringLiteral("abc")));
    EXPECT_TRUE(VH::isSafeSqlString(QStringLiteral("a;b")));
    EXPECT_TRUE(VH::isIdCard(QString(), true));
    EXPECT_FALSE(VH::isIdCard(QStringLiteral("1234567890123456"), false));
    EXPECT_TRUE(VH::isIdCard(QStringLiteral("11010519491231002X"), false));
    EXPECT_TRUE(VH::isBase64(QStringLiteral("QUJD")));
    EXPECT_TRUE(VH::isBase64(QStringLiteral("qujd")));
    // Three characters are not a full group of four, whereas the lower-case text above is valid
    // because case is only part of the data.
    EXPECT_FALSE(VH::isBase64(QStringLiteral("QUJ")));
    EXPECT_TRUE(VH::isRepeat(QStringLiteral("abca")));
    // The results fit a comparison of single characters with commas left out: the two commas here
    // are no repeat, while in "ab,a" the letter a comes twice although the pieces differ.
    EXPECT_FALSE(VH::isRepeat(QStringLiteral("a,b,c")));
    EXPECT_TRUE(VH::isRepeat(QStringLiteral("ab,a")));
    EXPECT_TRUE(VH::isPostfix(QStringLiteral("photo.JPG"), { QStringLiteral("jpg"), QStringLiteral("png") }));
    // The bare word equals a listed ending, but with no file name and dot before it, it does not
    // count.
    EXPECT_FALSE(VH::isPostfix(QStringLiteral("jpg"), { QStringLiteral("jpg"), QStringLiteral("png") }));
    EXPECT_TRUE(VH::isVersion(QStringLiteral("1.2.3.4"), 2));
    EXPECT_FALSE(VH::isVersion(QStringLiteral("1.2.3.4.5"), 2));
    // Only upper-case hex digits are accepted; the next line passes the same value in capitals.
    EXPECT_FALSE(VH::isGuid(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff")));
    EXPECT_TRUE(VH::isGuid(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")));
    EXPECT_TRUE(VH::isUri(QStringLiteral("HTTPS://a.b")));
    EXPECT_FALSE(VH::isUri(QStringLiteral("https://ab")));
    EXPECT_TRUE(VH::isChinese(QStringLiteral(u"中文")));
    EXPECT_FALSE(VH::isChinese(QStringLiteral(u"中a")));
    EXPECT_TRUE(VH::isLengthStr(QStringLiteral(u"中a"), 3, 3)); // a wide character counts twice
    EXPECT_FALSE(VH::isLengthStr(QStringLiteral("abcd"), 1, 3));
}

TEST(ValidationHelperTest, InputAndDatesRewriteTheirPlace)
{
    QString place = QStringLiteral("it's");
    EXPECT_TRUE(VH::isValidInput(&place));
    EXPECT_EQ(place, QStringLiteral("it''s"));
    // Accepted text had its quote doubled in place; refused text is emptied instead.
    place = QStringLiteral("x OR y");
    EXPECT_FALSE(VH::isValidInput(&place));
    EXPECT_TRUE(place.isEmpty());
    // Begins with the letters of OR but passes, since the keyword counts only as a word of its
    // own.
    place = QStringLiteral("order");
    EXPECT_TRUE(VH::isValidInput(&place));

    EXPECT_TRUE(VH::isDate(QStringLiteral("2023-12-31 23:59:59"), true));
    EXPECT_FALSE(VH::isDate(QStringLiteral("2023-13-01 10:00:00"), true));
    EXPECT_TRUE(VH::isDate(QStringLiteral("31.12.2023"), QStringLiteral("dd.MM.yyyy")));
    EXPECT_FALSE(VH::isDate(QStringLiteral("32.12.2023"), QStringLiteral("dd.MM.yyyy")));
    // Text the long date reader cannot read is accepted, and its place cleared.
    for (const char* text : { "hello", "20231231", "18991231", " 2023/12/31 " }) {
        // Refilled on each round because the call before has cleared it.
        place = QString::fromLatin1(text);
        EXPECT_TRUE(VH::isDate(&place)) << text;
        EXPECT_TRUE(place.isNull()) << text << ": " << place.toStdString();
    }
    place = QString();
    EXPECT_TRUE(VH::isDate(&place));
    EXPECT_TRUE(place.isNull());
}
