/*
 * Exercises the helpers that rewrite text: padding, number clean-up, clock parsing, splitting,
 * quoting, HTML flattening and pinyin initials. Most cases compare a literal with an exact answer,
 * often through a table and a loop that prints the failing input. Random and unique texts can only
 * be checked by form, so those cases use regular expressions. Null results are checked with
 * isNull(), because comparing a null QString with an empty one by == gives true.
 */
#include "Corvath/category/NSStringExtendToolEdit.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace ExtendTool;

namespace {
// Reads up to the terminating zero unit, so a literal passed here cannot carry an embedded U+0000.
QString S(const char16_t* s) { return QString::fromUtf16(s); }
const QString kNull;
} // namespace

TEST(StringEdits, PaddingAndNumbers)
{
    EXPECT_EQ(stringByLeftPaddingToLength(S(u"7"), 3, S(u"0"), 0), S(u"007"));
    EXPECT_EQ(stringByLeftPaddingToLength(S(u"4567"), 3, S(u"0"), 0), S(u"4567"));
    // Five characters are missing and the pad is read from index 1, wrapping round: b, c, a, b, c.
    EXPECT_EQ(stringByLeftPaddingToLength(S(u"x"), 6, S(u"abc"), 1), S(u"bcabcx"));
    EXPECT_EQ(stringByLeftPaddingToLength(S(u"x"), 3, S(u""), 0), S(u"x")); // nothing to pad with
    EXPECT_EQ(stringByLeftPaddingToLength(S(u"x"), 3, S(u"ab"), 5), S(u"x")); // start past the pad

    // The pad is added once per missing character, so two copies of "ab" make "abab5", longer than
    // the 3 asked for. stringByLeftPaddingToLength instead cuts the pad to the exact length.
    EXPECT_EQ(stringAddDigit(S(u"5"), 3, S(u"0"), true), S(u"005"));
    EXPECT_EQ(stringAddDigit(S(u"5"), 3, S(u"ab"), true), S(u"abab5"));
    EXPECT_EQ(stringAddDigit(S(u"5"), 3, S(u"0"), false), S(u"500"));
    EXPECT_EQ(stringAddDigit(S(u"12345"), 3, S(u"0"), true), S(u"12345"));

    const std::pair<const char16_t*, const char16_t*> zeros[] = { { u"1.50", u"1.5" }, { u"2.00", u"2" },
        { u"3", u"3" }, { u"1.2.30", u"1.3" }, { u"1000", u"1000" }, { u"", u"" } };
    for (const auto& [in, out] : zeros)
        EXPECT_EQ(zeredaDedundantZero(S(in)), S(out)) << S(in).toStdString();

    struct Correct {
        const char16_t* in;
        int decimals;
        const char16_t* out;
    };
    // Extra decimals are cut, not rounded, so 0.125 becomes 0.12. Zero decimals also removes the
    // point, and -1 leaves the fraction alone. Leading zeros go, but one digit must remain before
    // the point: "000" gives "0" and ".5" gives "0.5".
    const Correct corrections[] = {
        { u"007.5", 2, u"7.5" },
        { u"0.125", 2, u"0.12" },
        { u".5", 1, u"0.5" },
        { u"12.34", 0, u"12" },
        { u"12.34", -1, u"12.34" },
        { u"000", 2, u"0" },
        { u"00.5", 0, u"0" },
        { u"0005", 1, u"5" },
    };
    for (const Correct& c : corrections)
        EXPECT_EQ(getCorrectNumber(S(c.in), c.decimals), S(c.out)) << S(c.in).toStdString() << " " << c.decimals;

    // Two decimals at most, with no trailing zeros: 2.5 stays "2.5" and 3.0 loses its point.
    EXPECT_EQ(formatFloat(3.0), S(u"3"));
    EXPECT_EQ(formatFloat(2.5), S(u"2.5"));
    EXPECT_EQ(formatFloat(2.25), S(u"2.25"));
    EXPECT_EQ(formatFloat(1.234), S(u"1.23"));
}

TEST(StringEdits, ClockTextToMilliseconds)
{
    // Two fields are minutes and seconds, three add hours: "01:02.5" is 60000 + 2000 + 500.
    // Without a colon the whole part counts as minutes, so "12.5" is 720000 + 500. Negative or
    // empty text gives 0. The 1000-hour case exceeds 2147483647, the signed 32-bit maximum.
    const std::pair<const char16_t*, quint64> cases[] = {
        { u"01:02.5", 62500 }, { u"1:00:00", 3600000 }, { u"00:01.25", 1250 }, { u"02:03", 123000 },
        { u"12.5", 720500 }, { u"00:00.1234", 1234 }, { u"-1:00", 0 }, { u"", 0 },
        { u"1000:00:00", 3600000000ULL }, // past the 32-bit range
    };
    for (const auto& [text, ms] : cases)
        EXPECT_EQ(toMilliSeconds(S(text)), ms) << S(text).toStdString();
    EXPECT_EQ(toMilliSeconds(kNull), 0u);
}

TEST(StringEdits, SplittingAndSubstitution)
{
    // The range is a location and a length, and the characters it covers are dropped from both
    // pieces. An empty range, or one running past the end such as 2 + 5 in a text of 3, gives no
    // pieces.
    EXPECT_EQ(componentsSeparatedByRange(S(u"key=value"), Range { 3, 1 }), (QStringList { S(u"key"), S(u"value") }));
    EXPECT_TRUE(componentsSeparatedByRange(S(u"abc"), Range {}).isEmpty());
    EXPECT_TRUE(componentsSeparatedByRange(S(u"abc"), Range { 2, 5 }).isEmpty());

    // The pieces come from the second argument, one per character.
    EXPECT_EQ(subStringWithNoSpace(S(u"ignored"), S(u"a\u4E2D")), (QStringList { S(u"a"), S(u"\u4E2D") }));
    EXPECT_TRUE(subStringWithNoSpace(S(u"x"), S(u"")).isEmpty());

    EXPECT_EQ(replaceSpecialChar(S(u"a:b/c?.txt")), S(u"abc.txt"));
    EXPECT_EQ(replaceSpecialChar(S(u"\\*\"<>|%ok")), S(u"ok"));
    EXPECT_TRUE(replaceSpecialChar(kNull).isNull());

    // D:\x's[1] -> D\:\\x'\\\''s\[1\]
    EXPECT_EQ(toFFmpegLibavfilterPath(S(u"D:\\x's[1]")), S(u"D\\:\\\\x'\\\\\\''s\\[1\\]"));
    EXPECT_EQ(toFFmpegLibavfilterPath(kNull), S(u""));

    EXPECT_EQ(encloseIfContainsSpace(S(u"my file")), S(u"'my file'"));
    EXPECT_EQ(encloseIfContainsSpace(S(u"file")), S(u"file"));
    EXPECT_EQ(encloseInQuotes(S(u"")), S(u"''"));
    EXPECT_EQ(encloseInQuotes(S(u"it's")), S(u"'it's'"));
    EXPECT_EQ(formatArgument(S(u"-i"), S(u"a b"), true), S(u"-i='a b'"));
    EXPECT_EQ(formatArgument(S(u"-i"), S(u"a b"), false), S(u"-i=a b"));
    // Percent signs must come through as plain text; chained QString::arg calls could take them
    // for placeholders.
    EXPECT_EQ(formatArgument(S(u"%1"), S(u"%2"), false), S(u"%1=%2"));
}

TEST(StringEdits, RepairAndFlattening)
{
    EXPECT_EQ(filterUnknownChars(S(u"414243")), S(u"ABC"));
    // The bytes are 61, C3 A9, FF and C3: "a", a valid two-byte letter, then an invalid byte and a
    // cut-off sequence, each replaced by one "A".
    EXPECT_EQ(filterUnknownChars(S(u"61c3a9ffc3")), S(u"a\u00E9AA")); // broken bytes become "A"
    EXPECT_EQ(filterUnknownChars(S(u"41424")), S(u"AB")); // an odd last digit is ignored
    EXPECT_EQ(filterUnknownChars(S(u"4100ff")), S(u"A")); // up to the first zero byte
    EXPECT_EQ(filterUnknownChars(S(u"4")), S(u""));
    EXPECT_TRUE(filterUnknownChars(S(u"")).isNull());

    // A line break separates the two blocks, and trimming removes white space only at the outer
    // ends.
    EXPECT_EQ(flattenHTMLWithTrimWhiteSpace(S(u"<p>a&nbsp;b</p><div>c"), true), S(u"a b\nc"));
    EXPECT_EQ(flattenHTMLWithTrimWhiteSpace(S(u" <b class=\"x\">t</b> "), false), S(u" t "));
    EXPECT_EQ(flattenHTMLWithTrimWhiteSpace(S(u" <b>t</b> "), true), S(u"t"));
    // Neither a lone ">" nor a lone "<" forms a tag, so both texts come back unchanged.
    EXPECT_EQ(flattenHTMLWithTrimWhiteSpace(S(u"no tags (null)>"), false), S(u"no tags (null)>"));
    EXPECT_EQ(flattenHTMLWithTrimWhiteSpace(S(u"a < b"), false), S(u"a < b"));
}

TEST(StringEdits, RandomAndUniqueTexts)
{
    const QString guid = generateGUID();
    // Upper-case digits without braces are part of the format, unlike the default text of QUuid.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(guid)
                    .hasMatch())
        << guid.toStdString();
    EXPECT_NE(guid, generateGUID());

    EXPECT_EQ(randomStringWithLength(0), S(u""));
    const QString r = randomStringWithLength(16);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-zA-Z0-9]{16}$")).match(r).hasMatch());
    // A one-letter alphabet makes the random result predictable, and an empty alphabet must give
    // empty text at any length.
    EXPECT_EQ(randomStringWithLength(5, S(u"x")), S(u"xxxxx"));
    EXPECT_EQ(randomStringWithLength(5, S(u"")), S(u""));

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{17}$")).match(randomDateString()).hasMatch());
}

TEST(StringEdits, PinyinInitials)
{
    // 0x4E00 and 0x9FA5 are the first and last code points that the loop below sweeps.
    EXPECT_EQ(unicodeLetter(0x4E00), 'y');
    EXPECT_EQ(unicodeLetter(0x4E06), 'n');
    EXPECT_EQ(unicodeLetter(0x9FA5), 'y');
    EXPECT_EQ(unicodeLetter(0x9FA2), 'h');
    EXPECT_EQ(unicodeLetter(0x4E2D), 'z'); // zhong
    EXPECT_EQ(unicodeLetter(0x0141), 0x41); // low 8 bits outside the table
    // No reading begins with i, u or v.
    for (unsigned c = 0x4E00; c <= 0x9FA5; ++c) {
        const char l = unicodeLetter(static_cast<unsigned short>(c));
        // ASSERT stops at the first bad code point, where EXPECT could report up to 20902
        // failures.
        ASSERT_TRUE(l >= 'a' && l <= 'z' && l != 'i' && l != 'u' && l != 'v') << std::hex << c;
    }

    // The initial comes from the first character that is not white space, in upper case. A digit
    // gives "#", and text of white space alone gives null.
    EXPECT_EQ(getFirstLetter(S(u"\u4E2D\u6587")), S(u"Z"));
    EXPECT_EQ(getFirstLetter(S(u"apple")), S(u"A"));
    EXPECT_EQ(getFirstLetter(S(u"  banana")), S(u"B"));
    EXPECT_EQ(getFirstLetter(S(u"9lives")), S(u"#"));
    EXPECT_TRUE(getFirstLetter(S(u"  \n")).isNull());

    // Each syllable or word gets one capital and lower case for the rest, so "WORLD" becomes
    // "World".
    EXPECT_EQ(getPinYin(S(u"\u4E2D\u6587")), S(u"Zhong Wen"));
    EXPECT_EQ(getPinYin(S(u"hello WORLD")), S(u"Hello World"));

    // Only a character of three UTF-8 bytes passes; the emoji takes four.
    EXPECT_TRUE(verifyUnicodeChar(S(u"\u4E2D")));
    EXPECT_FALSE(verifyUnicodeChar(S(u"\u00E9"))); // two bytes in UTF-8
    EXPECT_FALSE(verifyUnicodeChar(S(u"\U0001F600")));
    EXPECT_FALSE(verifyUnicodeChar(S(u"")));

    // Text holding a Chinese character gets "ZZZZ" in front, then one upper-case initial per
    // character: "ZZZZ" + "Z" + "W". The prefix appears even when the Chinese character is not
    // first, as the newline case shows.
    EXPECT_EQ(firstUnicodeChar(S(u"\u4E2D\u6587")), S(u"ZZZZZW"));
    EXPECT_EQ(firstUnicodeChar(S(u"ab")), S(u"AB"));
    EXPECT_EQ(firstUnicodeChar(S(u"\n\u4E2D")), S(u"ZZZZ\nZ"));
    EXPECT_EQ(firstUnicodeChar(S(u"")), S(u""));
}
