// XML lists written back: laid out as libplist writes them, every value read back by
// plistlib and by libplist as the value read, and nothing written where XML cannot hold a
// value so.
#include "Platform/PropertyList.h"
#include "support/LibplistValues.h"
#include "support/PlistlibVerdicts.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cmath>
#include <cstring>
#include <limits>

#include <plist/plist.h>

#include <gtest/gtest.h>

namespace PL = Platform::PropertyList;

namespace {

// libplist's own XML of a node, which it frees.
QByteArray libplistXml(plist_t root)
{
    if (!root)
        return QByteArray();
    char* xml = nullptr;
    uint32_t len = 0;
    plist_to_xml(root, &xml, &len);
    QByteArray out(xml, qsizetype(len));
    free(xml);
    plist_free(root);
    return out;
}

// libplist's own XML for a value, through our binary list of it.
QByteArray libplistXml(const QVariant& v)
{
    const QByteArray binary = PL::toData(v, PL::Format::Binary);
    plist_t root = nullptr;
    plist_from_bin(binary.constData(), uint32_t(binary.size()), &root);
    return libplistXml(root);
}

QVariant nested(QVariant v, int levels)
{
    for (int i = 0; i < levels; ++i)
        v = QVariantList { v, QByteArray(70, char('a' + i)) };
    return v;
}

QVariant date(qint64 secondsFrom2001)
{
    return QVariant::fromValue(PL::Date { double(secondsFrom2001), secondsFrom2001 * 1000000 });
}

// Seconds from 2001 of a day and time in UTC.
qint64 at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc()).toSecsSinceEpoch() - 978307200;
}

// Seconds of 0000-01-01T00:00:00Z: Qt has no year 0, its year -1 is that year.
const qint64 kYear0 = at(-1, 1, 1);

} // namespace

// Everything libplist's writer already writes as read is written byte for byte as it
// writes it: the layout, each kind of value, containers empty and nested past the data
// indent's cap, values no list holds left out with their keys.
TEST(PropertyListXmlWriter, XmlIsLaidOutAsLibplistLaysItOut)
{
    const struct {
        const char* what;
        QVariant value;
    } cases[] = {
        { "text",
            QVariantMap { { QStringLiteral("k <&> \"'"), QStringLiteral("a <b> & \"c\" 'd'\tLF\nend") },
                { QStringLiteral(""), QStringLiteral("") },
                { QStringLiteral("caf\u00e9 \u65e5\u672c \U0001F600 \u007F\u0085"), QStringLiteral("]]>") } } },
        { "integers",
            QVariantList { 0, -1, qlonglong(std::numeric_limits<qint64>::min()), std::numeric_limits<qint64>::max(),
                qulonglong(1) << 63, std::numeric_limits<qulonglong>::max(), 7u, short(-3) } },
        { "reals",
            QVariantList { 0.0, 3.0, -3.0, 0.1, 1e17, 1e16, 1.2345678901234567e17, 5e-324, 2.5e-5, 1.0 / 3, 1e300,
                -1e-300, std::nan(""), std::numeric_limits<double>::infinity(),
                -std::numeric_limits<double>::infinity(), 1.5f } },
        { "booleans and UIDs", QVariantList { true, false, QVariant::fromValue(PL::Uid { 7 }) } },
        { "data at every indent", nested(QVariantList { QByteArray(), QByteArray("\x00\xff", 2) }, 11) },
        { "top data", QByteArray(200, '\x5a') },
        { "top empty data", QByteArray() },
        { "top text", QStringLiteral("x") },
        { "empty containers", QVariantList { QVariantList(), QVariantMap(), QVariantHash() } },
        { "values no list holds",
            QVariantMap { { QStringLiteral("image"), QImage(1, 1, QImage::Format_ARGB32) },
                { QStringLiteral("kept"), 1 }, { QStringLiteral("none"), QVariant() },
                { QStringLiteral("only unholdable"), QVariantMap { { QStringLiteral("n"), QVariant() } } },
                { QStringLiteral("list"), QVariantList { QVariant(), QImage(1, 1, QImage::Format_ARGB32) } } } },
        { "hash and string list",
            QVariantHash { { QStringLiteral("b"), QStringList { QStringLiteral("x"), QStringLiteral("y") } },
                { QStringLiteral("a"), 1 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray theirs = libplistXml(c.value);
        ASSERT_FALSE(theirs.isEmpty());
        EXPECT_EQ(PL::toData(c.value, PL::Format::Xml), theirs);
    }
    // A UID past 2^63, which a binary list does not carry whole to libplist.
    const quint64 uid = (quint64(1) << 63) + 1;
    EXPECT_EQ(PL::toData(QVariant::fromValue(PL::Uid { uid }), PL::Format::Xml), libplistXml(plist_new_uid(uid)));
    EXPECT_TRUE(PL::toData(QVariant(), PL::Format::Xml).isEmpty());
    EXPECT_TRUE(PL::toData(QImage(1, 1, QImage::Format_ARGB32), PL::Format::Xml).isEmpty());
}

// Lists as they stand on the disk, read by ours, written back in XML: plistlib and
// libplist each read the very value ours read. A CR held as a reference (alone, before
// LF, in a key), -0.0, dates at the ends of the years written.
TEST(PropertyListXmlWriter, EachValueIsReadBackByBothReadersAsRead)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    const QByteArray lists[] = {
        "<key>a&#13;b</key><string>one&#13;two&#13;&#10;three&#13;</string>",
        "<key>&#13;</key><string>&#13;&#13;&#10;&#10;\t&#13;&amp;&#xD;</string>",
        "<key>crlf</key><string>line&#13;\nline</string>",
        "<key>zeros</key><array><real>-0.0</real><real>0.0</real><real>-0</real><real>-1e-320</real></array>",
        "<key>odd reals</key><array><real>nan</real><real>+infinity</real><real>-inf</real><real>1e308</real>"
        "</array>",
        "<key>dates</key><array><date>0001-01-01T00:00:00Z</date><date>9999-12-31T23:59:59Z</date>"
        "<date>1900-02-28T12:00:00Z</date><date>2024-03-05T10:11:12Z</date></array>",
    };
    QList<QByteArray> written;
    QList<QVariant> read;
    for (const QByteArray& body : lists) {
        SCOPED_TRACE(body.toStdString());
        const QByteArray list = head + body + "</dict></plist>\n";
        PL::Outcome outcome = PL::Outcome::Unreadable;
        read.append(PL::fromData(list, nullptr, &outcome));
        ASSERT_EQ(outcome, PL::Outcome::Read);
        written.append(PL::toData(read.last(), PL::Format::Xml));
        ASSERT_FALSE(written.last().isEmpty());
    }
    QString error;
    const auto plistlib = PlistlibVerdicts::values(written, "plistlib.FMT_XML", &error);
    ASSERT_TRUE(plistlib) << (error.isEmpty() ? "no python3: plistlib's half not held" : error.toStdString());
    for (qsizetype i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(lists[i].toStdString());
        EXPECT_TRUE((*plistlib)[i].reads);
        EXPECT_TRUE(LibplistValues::same((*plistlib)[i].value, read[i])) << "plistlib";
        EXPECT_TRUE(LibplistValues::same(LibplistValues::readXml(written[i]), read[i])) << "libplist";
        EXPECT_TRUE(LibplistValues::same(PL::fromData(written[i]), read[i])) << "ours";
    }
}

// Where XML holds a value for neither reader, or for libplist alone (a year outside 1 to
// 9999, a character outside XML's), nothing is written, at any depth, and a file written
// over stays as it was; the binary list holds each value.
TEST(PropertyListXmlWriter, WhatXmlCannotHoldIsNotWritten)
{
    const auto inText = [](const QString& s) { return QString(QStringLiteral("a") + s + QStringLiteral("b")); };
    const struct {
        const char* what;
        QVariant value;
        bool written;
    } cases[] = {
        { "year 0", date(kYear0), false },
        { "the last second before year 1", date(at(1, 1, 1) - 1), false },
        { "year 1", date(at(1, 1, 1)), true },
        { "the last second of 9999",
            QVariant::fromValue(PL::Date { 0, at(9999, 12, 31, 23, 59, 59) * 1000000 + 999999 }), true },
        { "year 10000", date(at(9999, 12, 31, 23, 59, 59) + 1), false },
        { "a QDateTime in year 0", QDateTime(QDate(-1, 6, 1), QTime(0, 0), QTimeZone::utc()), false },
        { "the most microseconds before 2001",
            QVariant::fromValue(PL::Date { -9.3e12, std::numeric_limits<qint64>::min() }), false },
        { "the most microseconds after 2001",
            QVariant::fromValue(PL::Date { 9.3e12, std::numeric_limits<qint64>::max() }), false },
        { "NUL", inText(QChar(0)), false },
        { "U+0001", inText(QChar(1)), false },
        { "U+001F", inText(QChar(0x1F)), false },
        { "U+000B", inText(QChar(0x0B)), false },
        { "U+FFFE", inText(QChar(0xFFFE)), false },
        { "U+FFFF", inText(QChar(0xFFFF)), false },
        { "U+FFFD", inText(QChar(0xFFFD)), true },
        { "in a key", QVariantMap { { inText(QChar(2)), 1 } }, false },
        { "deep inside",
            QVariantMap {
                { QStringLiteral("k"), QVariantList { 1, QVariantMap { { QStringLiteral("d"), date(kYear0) } } } } },
            false },
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.plist"));
    const QByteArray before = PL::toData(QVariantMap { { QStringLiteral("was"), 1 } }, PL::Format::Xml);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray xml = PL::toData(c.value, PL::Format::Xml);
        EXPECT_EQ(!xml.isEmpty(), c.written) << xml.toStdString();
        EXPECT_FALSE(PL::toData(c.value, PL::Format::Binary).isEmpty());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(before);
        f.close();
        EXPECT_EQ(PL::writeResource(path, c.value, PL::Format::Xml), c.written);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll() == before, !c.written);
    }
    // A year-0 date as a list holds it, which only libplist reads.
    const QByteArray year0 = "<plist><array><date>0000-01-01T00:00:00Z</date></array></plist>";
    PL::Outcome outcome = PL::Outcome::Unreadable;
    const QVariant read = PL::fromData(year0, nullptr, &outcome);
    ASSERT_EQ(outcome, PL::Outcome::Read);
    ASSERT_EQ(read.toList().value(0).value<PL::Date>().micros, kYear0 * 1000000);
    EXPECT_TRUE(PL::toData(read, PL::Format::Xml).isEmpty());
}

// A real's eight bytes stand in a binary list as given: -0.0, NaNs, the smallest.
TEST(PropertyListXmlWriter, BinaryRealsStayBitForBit)
{
    const quint64 bits[] = { 0x8000000000000000, 0x7FF8000000000000, 0xFFF8000000000001, 0x7FF0000000000001,
        0x0000000000000001, 0xFFF0000000000000 };
    for (const quint64 b : bits) {
        double d = 0;
        std::memcpy(&d, &b, sizeof d);
        const QVariant back = PL::fromData(PL::toData(QVariantList { d }, PL::Format::Binary)).toList().value(0);
        double got = 0;
        ASSERT_EQ(back.typeId(), QMetaType::Double);
        got = back.toDouble();
        EXPECT_EQ(std::memcmp(&got, &d, sizeof d), 0) << std::hex << b;
    }
}
