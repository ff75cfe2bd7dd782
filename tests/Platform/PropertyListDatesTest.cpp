// Dates as a Mac writes them, read and written back whole: a binary date is the list's
// double with plistlib's value of it (to the microsecond, years 1 to 9999), written back
// bit for bit; an XML date its whole seconds. Held against plistlib itself.
#include "Platform/PropertyList.h"
#include "support/BinaryPlist.h"
#include "support/LibplistValues.h"
#include "support/PlistlibVerdicts.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <QTimeZone>
#include <QtEndian>

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

namespace PL = Platform::PropertyList;
using namespace BinaryPlist;

namespace {

QByteArray dateBytes(double t)
{
    quint64 bits = 0;
    std::memcpy(&bits, &t, sizeof bits);
    return "\x33" + be(bits, 8);
}

QByteArray listOfDate(double t) { return binaryOf({ "\xA1\x01", dateBytes(t) }); }

// plistlib's value of each list; the test fails where python3 is missing.
QList<PlistlibVerdicts::Value> plistlibValues(const QList<QByteArray>& lists)
{
    QString error;
    const auto py = PlistlibVerdicts::values(lists, "None", &error);
    if (!py) {
        ADD_FAILURE() << (error.isEmpty() ? "no python3: plistlib's half not held" : error.toStdString());
        return QList<PlistlibVerdicts::Value>(lists.size());
    }
    return *py;
}

// The one date a list of one date holds, as plistlib gives it: its microseconds.
std::optional<qint64> plistlibMicros(const PlistlibVerdicts::Value& v)
{
    const QVariantList l = v.value.toList();
    if (!v.reads || l.size() != 1 || l[0].metaType() != QMetaType::fromType<PL::Date>())
        return std::nullopt;
    return l[0].value<PL::Date>().micros;
}

qint64 floorToSecond(qint64 us) { return (us / 1000000 - (us % 1000000 < 0 ? 1 : 0)) * 1000000; }

// Seconds from 2001 across the range plistlib reads: its ends (NSDate's distant past and
// future among them), the edges of 32-bit seconds, a clock's microseconds and finer
// digits, fractions that round up to the next second, and fractions before 2001.
const double kSeconds[] = {
    -63113904000.0, // 0001-01-01, distant past
    -3187296000.0, // 1900-01-01
    -2147483649.0, // 1932-12-13 20:45:51
    -2147483648.5,
    -2147483648.0, // 1932-12-13 20:45:52
    -1.25, -0.000001, -1234567.654321, 0.0,
    0.0000005, // half a microsecond
    123.9999996,
    731326272.345678, // 2024-03-05 10:11:12.345678
    731326272.1234567,
    2147483647.0, // 2069-01-19 03:14:07
    2147483647.999999, 2147483648.0,
    3155673599.0, // 2100-12-31 23:59:59
    63113904000.0, // 4001-01-01, distant future
    252423993599.999, // 9999-12-31 23:59:59.999
};

} // namespace

// The list as plistlib writes it for a Safari download added at a clock's time: read, as
// plistlib reads it, and checked alike.
TEST(PropertyListDates, AClocksDateIsReadWithPlistlibsValue)
{
    QString error;
    const auto bytes
        = PlistlibVerdicts::written("{'DownloadHistory': [{'DownloadEntryURL': 'https://example.org/a.zip', "
                                    "'DownloadEntryDateAddedKey': datetime(2024, 3, 5, 10, 11, 12, 345678)}]}",
            "plistlib.FMT_BINARY", &error);
    ASSERT_TRUE(bytes) << (error.isEmpty() ? "no python3" : error.toStdString());
    PL::Outcome outcome = PL::Outcome::Unreadable;
    const QVariant v = PL::fromData(*bytes, nullptr, &outcome);
    EXPECT_EQ(outcome, PL::Outcome::Read);
    EXPECT_EQ(PL::check(*bytes), PL::Outcome::Read);
    const QVariant added = v.toMap()
                               .value(QStringLiteral("DownloadHistory"))
                               .toList()
                               .value(0)
                               .toMap()
                               .value(QStringLiteral("DownloadEntryDateAddedKey"));
    ASSERT_EQ(added.metaType(), QMetaType::fromType<PL::Date>());
    EXPECT_EQ(added.value<PL::Date>().micros, 731326272345678);
    EXPECT_EQ(PL::dateTime(added), QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12, 345), QTimeZone::utc()));
}

// Each date read holds the list's double bit for bit with plistlib's value of it, is
// written back as those 8 bytes in a binary list and as its whole seconds in XML, and
// plistlib reads either back to the value it gave (XML: to the second).
TEST(PropertyListDates, EveryDateOfPlistlibsRangeIsReadAndWrittenBackWhole)
{
    QList<QByteArray> lists;
    for (const double t : kSeconds)
        lists.append(listOfDate(t));
    const QList<PlistlibVerdicts::Value> before = plistlibValues(lists);
    QList<QByteArray> written;
    QList<PL::Date> read;
    for (qsizetype i = 0; i < lists.size(); ++i) {
        const double t = kSeconds[i];
        SCOPED_TRACE(QByteArray::number(t, 'f', 7).toStdString());
        PL::Outcome outcome = PL::Outcome::Unreadable;
        const QVariantList v = PL::fromData(lists[i], nullptr, &outcome).toList();
        ASSERT_EQ(outcome, PL::Outcome::Read);
        EXPECT_EQ(PL::check(lists[i]), PL::Outcome::Read);
        ASSERT_EQ(v.size(), 1);
        ASSERT_EQ(v[0].metaType(), QMetaType::fromType<PL::Date>());
        const PL::Date d = v[0].value<PL::Date>();
        EXPECT_EQ(std::memcmp(&d.seconds, &t, sizeof t), 0) << "the list's double, as it stands";
        EXPECT_EQ(std::optional<qint64>(d.micros), plistlibMicros(before[i])) << "plistlib's value";
        read.append(d);
        const QByteArray binary = PL::toData(v, PL::Format::Binary);
        EXPECT_TRUE(binary.contains(dateBytes(t))) << binary.toHex().toStdString();
        written.append(binary);
        written.append(PL::toData(v, PL::Format::Xml));
    }
    const QList<PlistlibVerdicts::Value> after = plistlibValues(written);
    for (qsizetype i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(QByteArray::number(kSeconds[i], 'f', 7).toStdString());
        EXPECT_EQ(plistlibMicros(after[2 * i]), std::optional<qint64>(read[i].micros));
        EXPECT_EQ(plistlibMicros(after[2 * i + 1]), std::optional<qint64>(floorToSecond(read[i].micros)))
            << written[2 * i + 1].toStdString();
        // Read again by ours, each as its format holds it.
        const QVariantList xml = PL::fromData(written[2 * i + 1]).toList();
        ASSERT_EQ(xml.size(), 1);
        EXPECT_EQ(xml[0].value<PL::Date>().micros, floorToSecond(read[i].micros));
        const PL::Date again = xml[0].value<PL::Date>();
        EXPECT_EQ(PL::toData(QVariantList { QVariant::fromValue(again) }, PL::Format::Xml), written[2 * i + 1]);
    }
}

// A QDateTime given to the writer is written as plistlib writes that datetime, over the
// whole range: its double in a binary list, its whole seconds in XML.
TEST(PropertyListDates, AQDateTimeIsWrittenAsPlistlibWritesIt)
{
    const QDateTime times[] = {
        QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc()),
        QDateTime(QDate(1900, 1, 1), QTime(0, 0), QTimeZone::utc()),
        QDateTime(QDate(1932, 12, 13), QTime(20, 45, 51, 999), QTimeZone::utc()),
        QDateTime(QDate(1933, 1, 1), QTime(0, 0), QTimeZone::utc()),
        QDateTime(QDate(2000, 12, 31), QTime(23, 59, 59, 250), QTimeZone::utc()),
        QDateTime(QDate(2069, 1, 19), QTime(3, 14, 8), QTimeZone::utc()),
        QDateTime(QDate(2070, 1, 1), QTime(0, 0), QTimeZone::utc()),
        QDateTime(QDate(2100, 12, 31), QTime(23, 59, 59, 500), QTimeZone::utc()),
        QDateTime(QDate(4001, 1, 1), QTime(0, 0), QTimeZone::utc()),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), QTimeZone::utc()),
    };
    QVariantList list;
    QStringList python;
    for (const QDateTime& t : times) {
        list.append(t);
        python.append(QStringLiteral("datetime(%1, %2, %3, %4, %5, %6, %7)")
                          .arg(t.date().year())
                          .arg(t.date().month())
                          .arg(t.date().day())
                          .arg(t.time().hour())
                          .arg(t.time().minute())
                          .arg(t.time().second())
                          .arg(t.time().msec() * 1000));
    }
    const QByteArray value = '[' + python.join(QStringLiteral(", ")).toLatin1() + ']';
    QString error;
    const auto binary = PlistlibVerdicts::written(value.constData(), "plistlib.FMT_BINARY", &error);
    const auto xml = PlistlibVerdicts::written(value.constData(), "plistlib.FMT_XML", &error);
    ASSERT_TRUE(binary && xml) << (error.isEmpty() ? "no python3" : error.toStdString());
    const QVariantList theirs = PL::fromData(*binary).toList();
    const QVariantList ours = PL::fromData(PL::toData(list, PL::Format::Binary)).toList();
    ASSERT_EQ(theirs.size(), list.size());
    ASSERT_EQ(ours.size(), list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(times[i].toString(Qt::ISODateWithMs).toStdString());
        const double a = ours[i].value<PL::Date>().seconds, b = theirs[i].value<PL::Date>().seconds;
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << a << " written, plistlib writes " << b;
    }
    // Each <date> element as plistlib writes it.
    const auto dates = [](const QByteArray& x) {
        QList<QByteArray> out;
        for (qsizetype at = x.indexOf("<date>"); at >= 0; at = x.indexOf("<date>", at + 1))
            out.append(x.mid(at, x.indexOf("</date>", at) + 7 - at));
        return out;
    };
    EXPECT_EQ(dates(PL::toData(list, PL::Format::Xml)), dates(*xml));
    EXPECT_EQ(dates(*xml).size(), list.size());
}

// Callers take either kind of date as a QDateTime; nothing else is one.
TEST(PropertyListDates, CallersTakeEitherKindOfDate)
{
    const QDateTime t(QDate(2024, 3, 5), QTime(10, 11, 12, 345), QTimeZone::utc());
    const QVariant read = PL::fromData(listOfDate(731326272.3456789)).toList().value(0);
    EXPECT_TRUE(PL::isDate(read));
    EXPECT_EQ(PL::dateTime(read), t);
    EXPECT_EQ(PL::dateTime(t), t);
    EXPECT_EQ(PL::dateTime(PL::fromData(listOfDate(-1.2505)).toList().value(0)),
        QDateTime(QDate(2000, 12, 31), QTime(23, 59, 58, 749), QTimeZone::utc()))
        << "cut toward the past";
    EXPECT_FALSE(PL::isDate(QStringLiteral("2024-03-05")));
    EXPECT_FALSE(PL::dateTime(QStringLiteral("2024-03-05")).isValid());
    EXPECT_FALSE(PL::dateTime(731326272.3).isValid());
}
