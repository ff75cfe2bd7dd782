/*
 * Checks the text, path and name helpers of GeneralUtility: conversion between UTF-8 bytes and
 * QString, the choice of a name not yet taken in a folder, and random or temporary names. The
 * free-name cases run against real entries in a temporary folder, so the entries created first
 * decide what each expected result must be. Expected text is built from char16_t literals, which
 * keeps non-ASCII characters independent of the source encoding.
 */
#include "Corvath/util/GeneralUtility.h"

#include "Platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#include <ctime>

namespace {

QString S(const char16_t* s) { return QString::fromUtf16(s); }

// ASSERT_TRUE returns from the enclosing function, so this helper has to return void. A failed
// open is recorded, but the calling test goes on.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

TEST(TextConversions, CstringRoundTrip)
{
    EXPECT_TRUE(GeneralUtility::convertCstringToString(nullptr).isNull());
    EXPECT_TRUE(GeneralUtility::convertCstringToString("caf\xFF").isNull()); // not UTF-8
    EXPECT_TRUE(GeneralUtility::convertCstringToString("\xC3").isNull()); // cut sequence
    EXPECT_EQ(GeneralUtility::convertCstringToString("caf\xC3\xA9"), S(u"caf\u00E9"));
    // Empty input must give an empty string that is not null, because null is the answer for
    // missing or undecodable bytes.
    EXPECT_FALSE(GeneralUtility::convertCstringToString("").isNull());

    const QByteArray bytes = GeneralUtility::convertStringToCstring(S(u"/Users/t/\u4E2D"));
    EXPECT_EQ(bytes, QByteArray("/Users/t/\xE4\xB8\xAD"));
    // The terminator lies one past size(), so the bytes can be handed to C calls.
    EXPECT_EQ(bytes.constData()[bytes.size()], '\0');
    EXPECT_TRUE(GeneralUtility::convertStringToCstring(QString()).isNull());
    EXPECT_FALSE(GeneralUtility::convertStringToCstring(S(u"")).isNull());
}

TEST(TextConversions, FreeNames)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString t = tmp.path();
    touch(t + S(u"/a.txt"));
    touch(t + S(u"/a(1).txt"));
    touch(t + S(u"/x.tar.gz"));
    touch(t + S(u"/a.gzip.gz"));
    touch(t + S(u"/readme"));
    touch(t + S(u"/.profile"));
    ASSERT_TRUE(QDir().mkdir(t + S(u"/dir")));
    // The link's target does not exist. A check that follows links would take the name as free,
    // yet the case below expects dangling(1).
    ASSERT_TRUE(QFile::link(t + S(u"/missing-target"), t + S(u"/dangling")));

    struct Case {
        const char16_t* name;
        const char16_t* sole;
    };
    // The number goes before the last extension only, so x.tar.gz gives x.tar(1).gz. A leading dot
    // starts no extension, a trailing slash is dropped, and a.txt skips to 2 because a(1).txt is
    // there.
    const Case cases[] = {
        { u"/free.txt", u"/free.txt" },
        { u"/a.txt", u"/a(2).txt" },
        { u"/dir", u"/dir(1)" },
        { u"/dir/", u"/dir(1)" },
        { u"/x.tar.gz", u"/x.tar(1).gz" },
        { u"/a.gzip.gz", u"/a.gzip(1).gz" },
        { u"/.profile", u"/.profile(1)" },
        { u"/dangling", u"/dangling(1)" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GeneralUtility::generateSolePath(t + S(c.name)), t + S(c.sole)) << S(c.name).toStdString();
        EXPECT_EQ(GeneralUtility::generateSoleFilePath(t + S(c.name)), t + S(c.sole)) << S(c.name).toStdString();
    }
    EXPECT_TRUE(GeneralUtility::generateSolePath(QString()).isNull());

    EXPECT_EQ(GeneralUtility::generateAliasOfPath(t + S(u"/readme"), false), t + S(u"/readme-1."));
    EXPECT_EQ(GeneralUtility::generateAliasOfPath(t + S(u"/a.txt"), false), t + S(u"/a-1.txt"));
    // With a-1.txt now taken, the same question must move on to a-2.txt.
    touch(t + S(u"/a-1.txt"));
    EXPECT_EQ(GeneralUtility::generateAliasOfPath(t + S(u"/a.txt"), false), t + S(u"/a-2.txt"));
    EXPECT_EQ(GeneralUtility::generateAliasOfPath(t + S(u"/dir"), true), t + S(u"/dir-1"));
    // A path nobody uses comes back unchanged.
    EXPECT_EQ(GeneralUtility::generateAliasOfPath(t + S(u"/none"), true), t + S(u"/none"));
}

// Our names come from a generator of our own: the process-wide sequence
// goes on as if no name had been made.
TEST(TextConversions, RandomNamesLeaveTheProcessGeneratorAlone)
{
    ::srandom(4242);
    // A braced list is evaluated left to right, so expected[0] is the first draw and expected[1]
    // the second.
    const long expected[] = { ::random(), ::random() };
    ::srandom(4242);
    // One draw before the call and one after: reseeding or drawing from the shared generator in
    // between would change the second value.
    const long first = ::random();
    GeneralUtility::generateRandomName(32, S(u"tmp"));
    EXPECT_EQ(first, expected[0]);
    EXPECT_EQ(::random(), expected[1]);
}

TEST(TextConversions, RandomNamesAndTempPaths)
{
    const std::time_t before = std::time(nullptr);
    const QString a = GeneralUtility::generateRandomName(12, S(u"tmp"));
    const QString b = GeneralUtility::generateRandomName(12, S(u"tmp"));
    const std::time_t after = std::time(nullptr);
    EXPECT_TRUE(QRegularExpression(S(u"^[A-Za-z]{12}\\.tmp$")).match(a).hasMatch()) << a.toStdString();
    // The names can be compared only if the clock showed the same second before and after both
    // calls.
    if (before == after) {
        EXPECT_EQ(a, b); // seeded with the current second
    }
    EXPECT_EQ(GeneralUtility::generateRandomName(0, S(u"tmp")), S(u""));
    // An empty extension adds no dot, so just the three letters remain.
    EXPECT_EQ(GeneralUtility::generateRandomName(3, S(u"")).size(), 3);

    const QString p1 = GeneralUtility::generateTempFilePath();
    const QString p2 = GeneralUtility::generateTempFilePath();
    EXPECT_NE(p1, p2);
    EXPECT_EQ(QFileInfo(p1).absolutePath(), QFileInfo(Platform::temporaryDirectory()).absoluteFilePath());
    EXPECT_TRUE(p1.endsWith(S(u"_file")));
    // Only a path is made up; no file is created at it.
    EXPECT_FALSE(QFileInfo::exists(p1));
}
