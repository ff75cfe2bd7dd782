/*
 * Checks the questions asked of strings: emptiness, search, version order, character classes,
 * URLs, version parts, JSON, encodings and paths. Tables of literals feed loops that compare
 * several helpers on the same input, so related answers must agree with each other. Null and empty
 * inputs recur throughout, because the helpers do not all treat them alike. The path cases alone
 * touch the disk, inside a temporary folder that goes away with its object.
 */
#include "Corvath/category/NSStringExtendTool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariantList>

#include <gtest/gtest.h>

using namespace ExtendTool;

namespace {
QString S(const char16_t* s) { return QString::fromUtf16(s); }
// Stands for a missing string. It equals "" under ==, so only isNull() can tell the two apart.
const QString kNull;
} // namespace

TEST(StringTests, EmptinessSubstringAndPrefix)
{
    EXPECT_TRUE(isNilOrEmpty(kNull));
    EXPECT_TRUE(isNilOrEmpty(S(u"")));
    EXPECT_FALSE(isNilOrEmpty(S(u" ")));
    EXPECT_FALSE(isNilOrEmpty(S(u"0")));

    // Every string holds and begins with "", yet the answer is NO; a missing receiver holds nothing.
    EXPECT_FALSE(contains(S(u"abc"), S(u"")));
    EXPECT_FALSE(containsString(S(u"abc"), kNull));
    EXPECT_FALSE(startWithString(S(u"abc"), S(u"")));
    EXPECT_FALSE(contains(kNull, S(u"a")));
    EXPECT_FALSE(startWithString(kNull, S(u"a")));
    EXPECT_TRUE(contains(S(u"abc"), S(u"bc")));
    EXPECT_FALSE(contains(S(u"abc"), S(u"B")));
    EXPECT_TRUE(startWithString(S(u"abc"), S(u"ab")));
    EXPECT_FALSE(startWithString(S(u"abc"), S(u"bc")));

    // Composed and decomposed forms are equal unless the search is literal.
    const QString composed = S(u"caf\u00E9"), decomposed = S(u"cafe\u0301");
    // The accented letter is one unit, U+00E9, in the first text and two, e and U+0301, in the
    // second, so comparing units alone would not find it.
    EXPECT_TRUE(contains(composed, decomposed));
    EXPECT_FALSE(containsString(composed, decomposed, LiteralSearch));

    EXPECT_TRUE(containsString(S(u"Hello"), S(u"hELLO"), CaseInsensitiveSearch));
    EXPECT_TRUE(containsString(S(u"r\u00E9sum\u00E9"), S(u"resume"), DiacriticInsensitiveSearch));
    // Anchoring ties the match to the start of the text; adding BackwardsSearch ties it to the
    // end, where "xabc" does hold "abc".
    EXPECT_FALSE(containsString(S(u"xabc"), S(u"abc"), AnchoredSearch));
    EXPECT_TRUE(containsString(S(u"xabc"), S(u"abc"), AnchoredSearch | BackwardsSearch));
    EXPECT_TRUE(startWithString(S(u"ABCdef"), S(u"abc"), CaseInsensitiveSearch));

    // Digit runs compare by value here, so "v01" equals "V1" once case is ignored. Two empty texts
    // are equal, but a null argument equals nothing, not even by way of emptiness.
    EXPECT_TRUE(isEqualToStringIgnoreCase(S(u"ABC"), S(u"abc")));
    EXPECT_TRUE(isEqualToStringIgnoreCase(S(u""), S(u"")));
    EXPECT_TRUE(isEqualToStringIgnoreCase(S(u"v01"), S(u"V1")));
    EXPECT_FALSE(isEqualToStringIgnoreCase(S(u"abc"), kNull));
    EXPECT_FALSE(isEqualToStringIgnoreCase(S(u"abc"), S(u"abd")));
}

TEST(StringTests, NumericOrdering)
{
    // Each row carries the answers of all four comparisons, since they do not follow from one
    // another: when a side is missing, all four are false.
    struct Case {
        const char16_t* a;
        const char16_t* b;
        bool gt, ge, lt, le;
    };
    // Digit runs compare as numbers, so 10.10 is above 10.8 because 10 > 8. When one text is a
    // prefix of the other, the longer is greater, as with 1.0.0 over 1.0. The row of long nines
    // exceeds 64 bits, so parsing into an integer would not do. An empty side counts as missing.
    const Case cases[] = {
        { u"10.10", u"10.8", true, true, false, false },
        { u"10.8", u"10.10", false, false, true, true },
        { u"1.0", u"1.0.0", false, false, true, true },
        { u"12.7", u"12.7", false, true, false, true },
        { u"2", u"10", false, false, true, true },
        { u"1.10", u"1.9", true, true, false, false },
        { u"99999999999999999999999.1", u"99999999999999999999999.0", true, true, false, false },
        { u"a", u"B", true, true, false, false }, // case-sensitive: 'a' after 'B'
        { u"abc", u"", false, false, false, false },
    };
    for (const Case& c : cases) {
        // Names the pair in any failure below, as the four checks share the same lines for each
        // row.
        SCOPED_TRACE(QStringLiteral("%1 vs %2").arg(S(c.a), S(c.b)).toStdString());
        EXPECT_EQ(isGreaterThan(S(c.a), S(c.b)), c.gt);
        EXPECT_EQ(isGreaterThanOrEqual(S(c.a), S(c.b)), c.ge);
        EXPECT_EQ(isLessThan(S(c.a), S(c.b)), c.lt);
        EXPECT_EQ(isLessThanOrEqual(S(c.a), S(c.b)), c.le);
    }
    // A missing version is never greater, less or equal.
    EXPECT_FALSE(isGreaterThan(kNull, S(u"1")));
    EXPECT_FALSE(isGreaterThanOrEqual(kNull, S(u"1")));
    EXPECT_FALSE(isLessThan(kNull, S(u"1")));
    EXPECT_FALSE(isLessThanOrEqual(kNull, S(u"1")));
}

TEST(StringTests, SearchingAndCounting)
{
    // The last argument picks the occurrence, counted from 1. In "banana" the letter a sits at 1,
    // 3 and 5, so the second is at 3, there is no fourth, and 0 asks for none.
    EXPECT_EQ(rangeOfString(S(u"banana"), S(u"a"), 2), (Range { 3, 1 }));
    // "ana" fits at 1 and at 3, but the search resumes after the first match, at 4.
    EXPECT_EQ(rangeOfString(S(u"banana"), S(u"ana"), 2).location, NotFound); // no overlap
    EXPECT_EQ(rangeOfString(S(u"banana"), S(u"a"), 4).location, NotFound);
    EXPECT_EQ(rangeOfString(S(u"banana"), S(u"a"), 0).location, NotFound);
    EXPECT_EQ(rangeOfString(S(u"banana"), kNull, 1).location, NotFound);

    struct Count {
        const char16_t* hay;
        const char16_t* needle;
        qint64 n;
    };
    // Matches do not overlap: "aa" is found in "aaaa" at 0 and 2, not three times. In "abababc"
    // the match starts at 2, inside the attempt begun at 0, so a scan that skips everything it has
    // already read would miss it. An empty needle counts as 0.
    const Count counts[] = {
        { u"aaab", u"aab", 1 }, // a match that starts inside a failed partial match
        { u"aaaa", u"aa", 2 },
        { u"abababc", u"ababc", 1 },
        { u"/Applications/Foo.app/Contents/Helpers/Bar.app", u".app", 2 },
        { u"\u4E2D\u6587\u4E2D", u"\u4E2D", 2 },
        { u"abc", u"", 0 },
        { u"", u"a", 0 },
    };
    for (const Count& c : counts)
        EXPECT_EQ(numberOfOccurrencesWithString(S(c.hay), S(c.needle)), c.n) << S(c.hay).toStdString();
    EXPECT_EQ(numberOfOccurrencesWithString(kNull, S(u"a")), 0);

    EXPECT_EQ(trim(S(u" \t a b\n ")), S(u"a b"));
    EXPECT_EQ(trim(kNull), S(u""));
    // The equality above would also accept a null result, so this is what pins trim to a non-null
    // one.
    EXPECT_FALSE(trim(kNull).isNull());
}

TEST(StringTests, CharacterClasses)
{
    // Missing text passes this check, whereas allZH_CN below rejects empty text. Code relying on
    // either must handle emptiness itself.
    EXPECT_TRUE(allUS_UK(kNull));
    EXPECT_TRUE(allUS_UK(S(u"Hello, World! (1+1=2) [ok] {x} \"q\" 'a' <b>/?")));
    EXPECT_FALSE(allUS_UK(S(u"caf\u00E9")));
    EXPECT_FALSE(allUS_UK(S(u"\u4E2D")));

    // U+4E00 is accepted here but not by includeZH_CN, whose range begins one later. Sharing one
    // range between the two would break a case.
    EXPECT_TRUE(allZH_CN(S(u"\u4E00")));
    EXPECT_TRUE(allZH_CN(S(u"\u4E2D\u6587")));
    EXPECT_FALSE(allZH_CN(S(u"\u4E2Da")));
    EXPECT_FALSE(allZH_CN(S(u"")));

    EXPECT_FALSE(includeZH_CN(S(u"ab\u4E00"))); // the range begins at U+4E01
    EXPECT_TRUE(includeZH_CN(S(u"ab\u4E2D")));
    EXPECT_FALSE(includeZH_CN(kNull));

    // Letters, digits and Chinese characters are accepted; a space or an underscore is enough to
    // make the answer true.
    EXPECT_FALSE(includeIllegalCharacters(S(u"abc123\u4E2D")));
    EXPECT_TRUE(includeIllegalCharacters(S(u"abc 123")));
    EXPECT_TRUE(includeIllegalCharacters(S(u"a_b")));
    EXPECT_FALSE(includeIllegalCharacters(S(u"")));

    EXPECT_TRUE(includeEmojiCharacters(S(u"hi \U0001F600")));
    // A digit followed by U+20E3, the enclosing keycap, counts although the digit alone is plain
    // text.
    EXPECT_TRUE(includeEmojiCharacters(S(u"1\u20E3")));
    EXPECT_TRUE(includeEmojiCharacters(S(u"\u00A9 2024")));
    EXPECT_TRUE(includeEmojiCharacters(S(u"\u2B50")));
    EXPECT_FALSE(includeEmojiCharacters(S(u"plain text \u4E2D")));
    // This character needs a surrogate pair just as U+1F600 does, so finding a surrogate is not
    // enough to report an emoji.
    EXPECT_FALSE(includeEmojiCharacters(S(u"\U00020000"))); // a supplementary ideograph

    // Counts UTF-8 bytes, not characters: 1 for "a" and 3 for U+4E2D.
    EXPECT_EQ(byteLength(S(u"a\u4E2D")), 4);
    EXPECT_EQ(byteLength(S(u"")), 0);
    EXPECT_EQ(byteLength(kNull), 0);
}

TEST(StringTests, UrlTest)
{
    struct Case {
        const char16_t* text;
        bool url;
    };
    const Case cases[] = {
        { u"http://example.com", true },
        { u"https://example.com:8080/path/to?q=1&x=y", true },
        { u"www.example.com", true },
        { u"www.example.com/a b", false },
        { u"ftp://example.com", false },
        { u"example.com", false },
        { u"see http://example.com", false },
        { u"", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(isUrl(S(c.text)), c.url) << S(c.text).toStdString();
    EXPECT_FALSE(isUrl(kNull));
}

TEST(StringTests, VersionParts)
{
    struct Case {
        const char16_t* v;
        int major, minor, bugfix;
        const char16_t* shortVersion;
    };
    // Each dotted part is read as a leading integer, with 0 when it is absent or starts with a
    // letter: "x2.1" gives 0 and 1. Leading space and trailing letters are skipped, so " 12.7b"
    // gives 12 and 7. The short version is rebuilt from the numbers, which is why "10" becomes
    // "10.0".
    const Case cases[] = {
        { u"1.2.3", 1, 2, 3, u"1.2" },
        { u"10", 10, 0, 0, u"10.0" },
        { u"7", 7, 0, 0, u"7.0" },
        { u"x2.1", 0, 1, 0, u"0.1" },
        { u" 12.7b", 12, 7, 0, u"12.7" },
        { u"3.4", 3, 4, 0, u"3.4" },
        { u"-1.5", -1, 5, 0, u"-1.5" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(S(c.v).toStdString());
        EXPECT_EQ(getMajarVersion(S(c.v)), c.major);
        EXPECT_EQ(getMinorVersion(S(c.v)), c.minor);
        EXPECT_EQ(getBugFixVersion(S(c.v)), c.bugfix);
        EXPECT_EQ(getShortVersion(S(c.v)), S(c.shortVersion));
    }
    // A number too large for int stops at the maximum instead of wrapping.
    EXPECT_EQ(getMajarVersion(S(u"99999999999")), std::numeric_limits<int>::max());
    EXPECT_TRUE(getShortVersion(kNull).isNull());
}

TEST(StringTests, IndexJsonAndEncodings)
{
    // The index counts UTF-16 units, but the answer is a whole composed character. An index equal
    // to the length gives empty text.
    EXPECT_EQ(stringOfIndex(S(u"abc"), 1), S(u"b"));
    EXPECT_EQ(stringOfIndex(S(u"abc"), 3), S(u""));
    EXPECT_EQ(stringOfIndex(S(u"e\u0301x"), 0), S(u"e\u0301"));
    EXPECT_EQ(stringOfIndex(S(u"e\u0301x"), 1), S(u"")); // inside a sequence
    // The emoji fills units 0 and 1, so "x" is at 2.
    EXPECT_EQ(stringOfIndex(S(u"\U0001F600x"), 2), S(u"x"));

    // Only an array or an object is accepted at the top level; a bare number gives an invalid
    // QVariant just as broken text does.
    EXPECT_FALSE(jsonValue(S(u"not json")).isValid());
    EXPECT_FALSE(jsonValue(S(u"42")).isValid());
    const QVariantList list = jsonValue(S(u"[1,2]")).toList();
    // Stops the test here, since list[1] below needs two elements.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].toInt(), 2);
    EXPECT_EQ(jsonValue(S(u"{\"a\":\"b\"}")).toMap().value(S(u"a")).toString(), S(u"b"));

    // The number selects the encoding: 4 writes the accented letter as C3 A9, 5 as E9 and 30 as
    // 8E.
    EXPECT_EQ(toDataByEncoding(S(u"h\u00E9"), 4), QByteArray("h\xC3\xA9"));
    EXPECT_EQ(toDataByEncoding(S(u"h\u00E9"), 5), QByteArray("h\xE9"));
    EXPECT_EQ(toDataByEncoding(S(u"h\u00E9"), 30), QByteArray("h\x8E"));
    // 10 writes a byte order mark and the low byte first; 0x90000100 writes no mark and the high
    // byte first. The explicit lengths keep the zero bytes, at which QByteArray would otherwise
    // stop.
    EXPECT_EQ(toDataByEncoding(S(u"A"), 10), QByteArray("\xFF\xFE\x41\x00", 4));
    EXPECT_EQ(toDataByEncoding(S(u"A"), 0x90000100), QByteArray("\x00\x41", 2));
    EXPECT_TRUE(toDataByEncoding(S(u"h\u00E9"), 1).isNull()); // not ASCII
    EXPECT_TRUE(toDataByEncoding(S(u"\u4E2D"), 5).isNull()); // not Latin-1
    EXPECT_TRUE(toDataByEncoding(S(u"a"), 123456).isNull()); // unknown encoding
    // Empty text encodes to an empty but non-null array, so null stays reserved for failure.
    EXPECT_FALSE(toDataByEncoding(S(u""), 4).isNull());
}

TEST(StringTests, PathTests)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = tmp.path() + QStringLiteral("/dir");
    const QString file = tmp.path() + QStringLiteral("/file");
    ASSERT_TRUE(QDir().mkpath(dir));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Links to the folder, so that folderExist can be seen to follow it below.
    ASSERT_TRUE(QFile::link(dir, tmp.path() + QStringLiteral("/link")));

    EXPECT_TRUE(fileExist(file));
    EXPECT_TRUE(fileExist(dir));
    EXPECT_FALSE(fileExist(tmp.path() + QStringLiteral("/none")));
    EXPECT_FALSE(fileExist(S(u"")));
    EXPECT_TRUE(folderExist(dir));
    EXPECT_TRUE(folderExist(tmp.path() + QStringLiteral("/link")));
    EXPECT_FALSE(folderExist(file));
    EXPECT_FALSE(folderExist(kNull));

    struct Case {
        const char16_t* path;
        const char16_t* parent;
    };
    // Trailing and doubled slashes are ignored, so "//a//b" gives "/a", and the root is its own
    // parent. A bare name comes back unchanged, while "a/" gives empty text.
    const Case cases[] = {
        { u"/a/b", u"/a" },
        { u"/a/b/", u"/a" },
        { u"/a", u"/" },
        { u"/", u"/" },
        { u"name", u"name" },
        { u"a/b", u"a" },
        { u"a/", u"" },
        { u"//a//b", u"/a" },
        { u"", u"" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(getParentDirectory(S(c.path)), S(c.parent)) << S(c.path).toStdString();
}
