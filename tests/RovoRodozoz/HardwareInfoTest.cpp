/*
 * Checks the hardware report and the shared HWInfo instance against a made-up machine, and the
 * CommonEnum lookups between category numbers, keys and media types. BigMachine writes proc and
 * dmi files into a temporary folder and points Platform::SystemFacts at them while it lives, so a
 * test creates it before it asks for any fact. A test that takes the shared instance ends it again
 * with applicationWillTerminate().
 */
#include "RovoRodozoz/Shell/CommonEnum.h"
#include "RovoRodozoz/Shell/HWInfo.h"

#include "Platform/SystemFacts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace RovoRodozoz;

namespace {
// Makes the missing folders first, since opening a file does not create them. A failed ASSERT
// leaves only this helper, not the calling test. The file is closed, and so complete, on return.
void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A machine of 64 GiB at 4.7 GHz: both figures overflow 32 bits. No UUID in the firmware tables.
struct BigMachine {
    QTemporaryDir dir;
    BigMachine()
    {
        write(dir.filePath(QStringLiteral("proc/meminfo")), "MemTotal:       67108864 kB\nMemFree:  1024 kB\n");
        write(dir.filePath(QStringLiteral("proc/cpuinfo")),
            "processor\t: 0\ncpu family\t: 6\nmodel\t\t: 151\nmodel name\t: Test CPU @ 4.70GHz\nstepping\t: 2\n"
            "cpu MHz\t\t: 4700.000\n\nprocessor\t: 1\ncpu family\t: 6\nmodel\t\t: 151\nstepping\t: 2\n"
            "cpu MHz\t\t: 800.000\n");
        write(dir.filePath(QStringLiteral("dmi/product_serial")), "C02XYZ123\n");
        write(dir.filePath(QStringLiteral("dmi/product_name")), "MacBookPro18,1\n");
        Platform::SystemFacts::setSources(
            { dir.filePath(QStringLiteral("proc")), dir.filePath(QStringLiteral("dmi")), QString() });
    }
    // Runs before the members are destroyed, so the sources are reset while the temporary folder
    // still exists.
    ~BigMachine() { Platform::SystemFacts::setSources({}); }
};
} // namespace

TEST(HardwareInfo, ReportPrintsSixtyFourBitTotalsAndClock)
{
    BigMachine machine;
    const QString report = HWInfo::sysctlReport();
    // 67108864 kB times 1024.
    EXPECT_TRUE(report.contains(QStringLiteral("\tTotal RAM: 68719476736 bytes\n"))) << report.toStdString();
    // 4700 MHz in hertz, above the 32-bit limit of 4294967295. The second processor's 800 MHz does
    // not show in it.
    EXPECT_TRUE(report.contains(QStringLiteral("\thw.cpufrequency: 4700000000\n"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("\tTotal Processors: 2\n")));
    EXPECT_TRUE(report.contains(QStringLiteral("\thw.model: MacBookPro18,1\n")));
    EXPECT_TRUE(report.contains(QStringLiteral("\tmachdep.cpu.brand_string: Test CPU @ 4.70GHz\n")));
    EXPECT_TRUE(report.startsWith(QStringLiteral("Beginning system data collection...\n")));
}

TEST(HardwareInfo, MissingFactsStayNullAndTerminateEndsTheInstance)
{
    BigMachine machine;
    HWInfo* info = HWInfo::singleton();
    EXPECT_EQ(HWInfo::singleton(), info);
    EXPECT_EQ(info->platformSerialNumber(), QStringLiteral("C02XYZ123"));
    // Both serial numbers come from the one product_serial file, without its line end.
    EXPECT_EQ(info->hardwareSerialNumber(), QStringLiteral("C02XYZ123"));
    EXPECT_TRUE(info->hardwareUUID().isNull());
    EXPECT_EQ(info->cpuIds().size(), 2);

    // A new machine reading after termination: the old instance is gone, the new one sees the UUID.
    info->applicationWillTerminate();
    // Written only after the first instance has ended, so that just the new one can find it.
    write(machine.dir.filePath(QStringLiteral("dmi/product_uuid")), "1234-ABCD\n");
    HWInfo* again = HWInfo::singleton();
    EXPECT_EQ(again->hardwareUUID(), QStringLiteral("1234-ABCD"));
    again->applicationWillTerminate();
    // Objects given to deleteLater() wait for the event loop; this delivers such deletions before
    // the test ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(HardwareInfo, MediaCategoryTables)
{
    const struct {
        qint64 number;
        const char* key;
        // Differs from number where the key does not lead back: 54 gives the summary key, and that
        // key gives 1.
        qint64 backToNumber;
    } cases[] = {
        { 3, "Category_Music", 3 },
        { 52, "Category_TVShow", 52 },
        { 54, "Category_Summary", 1 }, // unknown number
        { 130, "Category_Photos", 32 }, // the photo key names no number of its own
        { -1, "Category_Summary", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(CommonEnum::categoryEnumToString(c.number), QLatin1String(c.key));
        EXPECT_EQ(CommonEnum::categoryStringToEnum(QLatin1String(c.key)), c.backToNumber);
    }
    for (const char* key : { "Category_iTunesLib", "Category_iTunesLibPlayList", "", "nonsense" })
        EXPECT_EQ(CommonEnum::categoryStringToEnum(QLatin1String(key)), 32) << key;

    EXPECT_EQ(CommonEnum::categoryNodeToMediaTyps(52), (QList<qint64> { 96, 64 }));
    EXPECT_EQ(CommonEnum::categoryNodeToMediaTyps(4), (QList<qint64> { 4194304, 8388608 }));
    // No list at all, rather than an empty one, even for 1 and 130, which do have keys.
    EXPECT_FALSE(CommonEnum::categoryNodeToMediaTyps(1).has_value());
    EXPECT_FALSE(CommonEnum::categoryNodeToMediaTyps(130).has_value());
    EXPECT_FALSE(CommonEnum::categoryNodeToMediaTyps(99).has_value());
}
