/*
 * Checks how GeneralUtility turns byte counts into texts and scaled numbers, together with its hex
 * digit, random byte and UUID helpers. The tables hold a number, a unit key and a blank flag, from
 * which the expected text is put together with S() and unit(), so the units follow the
 * application's localisation table. The last test writes real files into temporary folders and
 * reads their sizes back, including that of a link.
 */
#include "Corvath/util/GeneralUtility.h"

#include "Platform/Localization.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QString S(const char16_t* s) { return QString::fromUtf16(s); }
QString unit(const char* key) { return Platform::localized(QLatin1String(key)); }

void write(const QString& path, qint64 size)
{
    // Drops the last section of the path, the file name, and makes the folders before it, since
    // opening a file does not create them.
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(QByteArray(size, 'x'));
}

} // namespace

TEST(SizeStrings, LocalisedTexts)
{
    EXPECT_EQ(unit("MSG_Size_KB"), S(u"KB")); // the keys are in the application's table

    struct Case {
        quint64 size;
        int reserved;
        const char16_t* number;
        const char* key;
        bool blank;
    };
    // Bytes turn into KB at exactly 1000, unlike the later steps: 1000 gives "1 KB", but 1000000
    // still gives "1000 KB". The second number is the count of decimal places, with trailing zeros
    // dropped, so 1500000 gives 1.5 and not 1.50. With 2345678901, four places give 2.3457, while
    // 7 and -1 fall back to two places and 2.35.
    const Case base1000[] = {
        { 0, 2, u"0", "MSG_Size_B", false },
        { 999, 2, u"999", "MSG_Size_B", false },
        { 1000, 2, u"1", "MSG_Size_KB", true },
        { 1000000, 2, u"1000", "MSG_Size_KB", true }, // thresholds are strict
        { 1500000, 2, u"1.5", "MSG_Size_MB", true },
        { 1000000000, 2, u"1000", "MSG_Size_MB", true },
        { 2345678901ULL, 2, u"2.35", "MSG_Size_GB", true },
        { 2345678901ULL, 7, u"2.35", "MSG_Size_GB", true }, // out of range: two places
        { 2345678901ULL, -1, u"2.35", "MSG_Size_GB", true },
        { 2345678901ULL, 0, u"2", "MSG_Size_GB", true },
        { 2345678901ULL, 4, u"2.3457", "MSG_Size_GB", true },
    };
    for (const Case& c : base1000) {
        // The blank between number and unit is part of the expectation: plain bytes have none, the
        // larger units have one.
        const QString expected = S(c.number) + (c.blank ? S(u" ") : QString()) + unit(c.key);
        EXPECT_EQ(GeneralUtility::getFileSizeStringFor1000(c.size, c.reserved), expected)
            << c.size << " " << c.reserved;
    }

    // The steps are 1024 here. 5000000000 divided by 1024 three times is about 4.657, so the one
    // place used for gigabytes gives 4.7, although two were asked for.
    const Case base1024[] = {
        { 1023, 2, u"1023", "MSG_Size_B", false }, { 1024, 2, u"1", "MSG_Size_KB", true },
        { 1048576, 2, u"1024", "MSG_Size_KB", true }, { 1572864, 2, u"1.5", "MSG_Size_MB", true },
        { 5000000000ULL, 2, u"4.7", "MSG_Size_GB", true }, // one place in the gigabyte step
    };
    for (const Case& c : base1024) {
        const QString expected = S(c.number) + (c.blank ? S(u" ") : QString()) + unit(c.key);
        EXPECT_EQ(GeneralUtility::getFileSizeString(c.size, c.reserved), expected) << c.size;
    }

    EXPECT_EQ(GeneralUtility::rounding(12.5, 2, S(u"MB")), S(u"12.5 MB"));
    EXPECT_EQ(GeneralUtility::rounding(3.0, 2, S(u"GB")), S(u"3 GB"));
    // Only zeros after the decimal point may be dropped; those of a whole number such as 1000 have
    // to stay.
    EXPECT_EQ(GeneralUtility::rounding(1000, 0, S(u"KB")), S(u"1000 KB"));
}

TEST(SizeStrings, CompactTextsAndConversions)
{
    // Without the second argument the text is compact, with no blank before the unit.
    EXPECT_EQ(GeneralUtility::getFileSizeStringFor1000(1500000), S(u"1.5MB"));
    EXPECT_EQ(GeneralUtility::getFileSizeStringFor1000(999), S(u"999B"));
    EXPECT_EQ(GeneralUtility::getFileSizeString(2048), S(u"2KB"));

    // convertSize reports the unit as the number of divisions made: 0 for bytes, 1 for KB, 2 for
    // MB and 3 for GB. As in the texts, 1048576 stays at 1024.0 with unit 1.
    qint64 u = -1;
    EXPECT_EQ(GeneralUtility::convertSize(1023, &u), 1023.0);
    EXPECT_EQ(u, 0);
    EXPECT_EQ(GeneralUtility::convertSize(1024, &u), 1.0);
    EXPECT_EQ(u, 1);
    EXPECT_EQ(GeneralUtility::convertSize(1048576, &u), 1024.0);
    EXPECT_EQ(u, 1);
    EXPECT_EQ(GeneralUtility::convertSize(3ULL << 30, &u), 3.0);
    EXPECT_EQ(u, 3);
    EXPECT_EQ(GeneralUtility().convertSizeFor1000(5000000000ULL, &u), 5.0);
    EXPECT_EQ(u, 3);
    EXPECT_EQ(GeneralUtility().convertSizeFor1000(2500000, &u), 2.5);
    EXPECT_EQ(u, 2);
    // The unit pointer may be null when only the number is wanted.
    EXPECT_EQ(GeneralUtility::convertSize(10, nullptr), 10.0);

    EXPECT_EQ(GeneralUtility::intToHex(10), 'a');
    EXPECT_EQ(GeneralUtility::intToHex(9), '9');
    // One hex digit covers 0 to 15; a value outside that range gives a blank.
    EXPECT_EQ(GeneralUtility::intToHex(16), ' ');
    EXPECT_EQ(GeneralUtility::intToHex(-1), ' ');

    // A negative bit count gives a null array and zero bits an empty one that is not null, so
    // isEmpty() alone cannot tell them apart.
    EXPECT_TRUE(GeneralUtility::bigInteger(-1).isNull());
    EXPECT_TRUE(GeneralUtility::bigInteger(0).isEmpty());
    EXPECT_FALSE(GeneralUtility::bigInteger(0).isNull());
    // A single draw could keep the bound by chance, so it is tried 32 times. Nine bits need two
    // bytes, with just one bit in the first, hence at most 1; twelve bits leave four there, hence
    // at most 0x0F.
    for (int i = 0; i < 32; ++i) {
        const QByteArray nine = GeneralUtility::bigInteger(9);
        ASSERT_EQ(nine.size(), 2);
        ASSERT_LE(uchar(nine[0]), 1);
        ASSERT_LE(uchar(GeneralUtility::bigInteger(12)[0]), 0x0F);
    }
    EXPECT_EQ(GeneralUtility::bigInteger(64).size(), 8);

    const QString uuid = GeneralUtility::generateUUID();
    EXPECT_EQ(uuid.size(), 36);
    EXPECT_EQ(uuid, uuid.toUpper());
    // A second call has to give another value, so the result cannot be a constant.
    EXPECT_NE(uuid, GeneralUtility::generateUUID());
}

TEST(SizeStrings, FileAndFolderSizes)
{
    QTemporaryDir tmp, outside;
    ASSERT_TRUE(tmp.isValid() && outside.isValid());
    const QString t = tmp.path();
    write(t + S(u"/root/a.bin"), 1000);
    write(t + S(u"/root/.hidden"), 24);
    write(t + S(u"/root/sub/deeper/b.bin"), 300);
    write(t + S(u"/root/sub/empty.bin"), 0);
    write(outside.path() + S(u"/big.bin"), 100000);
    // Links count as themselves; the folder they lead to is not entered.
    ASSERT_TRUE(QFile::link(outside.path(), t + S(u"/root/link")));
    // The size of a symbolic link is the byte length of the path it holds. The encoded name is
    // measured, because a character outside ASCII can take several bytes.
    const qint64 linkSize = QByteArray(QFile::encodeName(outside.path())).size();

    EXPECT_EQ(GeneralUtility::fileSizeAtPath(t + S(u"/root/a.bin")), 1000u);
    EXPECT_EQ(GeneralUtility::fileSizeAtPath(t + S(u"/root/link")), quint64(linkSize));
    // A missing file and a null path both give 0, the same value as an empty file.
    EXPECT_EQ(GeneralUtility::fileSizeAtPath(t + S(u"/none")), 0u);
    EXPECT_EQ(GeneralUtility::fileSizeAtPath(QString()), 0u);
}
