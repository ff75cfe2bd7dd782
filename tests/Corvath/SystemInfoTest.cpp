#include "Corvath/util/GeneralUtility.h"

#include "Platform/Dispatch.h"
#include "Platform/SystemFacts.h"
#include "Platform/Tool.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Machine facts from fixture folders while it lives.
struct FakeMachine {
    QTemporaryDir dir;
    explicit FakeMachine(const QString& machine = QString())
    {
        // Neither folder exists yet. Without a call of model() the machine is one whose facts
        // cannot be read, which several tests rely on.
        Platform::SystemFacts::setSources(
            { dir.filePath(QStringLiteral("proc")), dir.filePath(QStringLiteral("dmi")), machine });
    }
    // The sources are global, so two of these must not overlap: the first to go would reset them
    // for the other. The body runs before dir is removed, so the sources do not point at a deleted
    // folder.
    ~FakeMachine() { Platform::SystemFacts::setSources({}); }
    void model(const QByteArray& name)
    {
        // QFile creates the file but not its folder.
        QDir().mkpath(dir.filePath(QStringLiteral("dmi")));
        QFile f(dir.filePath(QStringLiteral("dmi/product_name")));
        // A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The line end is part of the fixture: deviceModalString() must answer without it.
        f.write(name + '\n');
    }
};

} // namespace

TEST(SystemInfo, OsVersionFromProductVersion)
{
    MacTree t;
    const struct {
        const char* product;
        const char* want;
    } cases[] = {
        { "10.4.11", "10.4.11" },
        { "10.15.0", "10.15" },
        { "11.0.0", "11" },
        { "10.3.9", "10.3.9" },
        { "12.7.1", "12.7.1" },
        { "13.0", "13" },
        { "10.10", "10.10" },
        { "14.2.0.1", "14.2" },
        { "", "10.0" },
        { "beta", "10.0" },
    };
    // One tree serves all rows, so osVersion() has to read the file again on each call; a
    // remembered answer would fail from the second row on.
    for (const auto& c : cases) {
        t.setSystemVersion(QString::fromLatin1(c.product));
        EXPECT_EQ(GeneralUtility::osVersion(), QString::fromLatin1(c.want)) << c.product;
    }
    // A missing file gives the same fallback as an unreadable version.
    QFile::remove(t.path(QStringLiteral("/System/Library/CoreServices/SystemVersion.plist")));
    EXPECT_EQ(GeneralUtility::osVersion(), QStringLiteral("10.0"));
}

TEST(SystemInfo, OlderSystemChecksFollowTheVersion)
{
    MacTree t;
    t.setSystemVersion(QStringLiteral("10.5.8"));
    EXPECT_TRUE(GeneralUtility::OSIsJaguarOrLater());
    EXPECT_TRUE(GeneralUtility::OSIsLeopardOrLater());
    EXPECT_FALSE(GeneralUtility::OSIsSnowLeopardOrLater());
    EXPECT_FALSE(SystemVersionCompare(0x1090, 9));
    // The minor number 1 is below Mavericks' 9, so a check that looked at the minor alone would
    // fail here; the major 11 decides.
    t.setSystemVersion(QStringLiteral("11.1"));
    EXPECT_TRUE(GeneralUtility::OSIsMavericksOrLater());
    EXPECT_TRUE(GeneralUtility::OSIsMountainLionOrLater());
}

TEST(SystemInfo, SipIsOffWhereItCannotBeAsked)
{
    MacTree t;
    t.setSystemVersion(QStringLiteral("10.10.5"));
    // System Integrity Protection came with 10.11, so for 10.10.5 the answer is no.
    EXPECT_FALSE(GeneralUtility::sipOpened());
    // From 10.11 on the answer is csrutil's, which this host answers by failing.
    t.setSystemVersion(QStringLiteral("12.7.1"));
    EXPECT_FALSE(GeneralUtility::sipOpened());
}

TEST(SystemInfo, ToolReportIsReadToItsEnd)
{
    // The status word comes after a pause: the report is read whole, not as available.
    const Platform::ToolResult r = Platform::runTool(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"),
            QStringLiteral("printf 'System Integrity Protection status: '; sleep 0.2; echo enabled.") });
    // The line end from echo is still there: runTool() hands back the output untrimmed.
    EXPECT_TRUE(QString::fromUtf8(r.out).endsWith(QLatin1String("enabled.\n")));
}

TEST(SystemInfo, ModelClassesInOrder)
{
    // "MacBookPro" and "MacBookAir" both begin with "MacBook", so the longer names have to be
    // matched first, or they would give 2 instead of 4 and 3.
    const struct {
        const char* model;
        int want;
    } cases[] = {
        { "MacBookPro11,1", 4 },
        { "MacBookAir7,2", 3 },
        { "Macmini8,1", 1 },
        { "iMac19,1", 0 },
        { "MacBook10,1", 2 },
        { "MacPro7,1", 5 },
        { "Standard PC (Q35)", 0 },
    };
    for (const auto& c : cases) {
        FakeMachine m;
        m.model(c.model);
        EXPECT_EQ(GeneralUtility::deviceModal(), c.want) << c.model;
        EXPECT_EQ(GeneralUtility::deviceModalString(), QString::fromLatin1(c.model));
    }
    // No model file this time. The class is 0, the same as for an iMac, so only the null string
    // tells an unknown model apart.
    FakeMachine none;
    EXPECT_EQ(GeneralUtility::deviceModal(), 0);
    EXPECT_TRUE(GeneralUtility::deviceModalString().isNull());
    EXPECT_TRUE(GeneralUtility::getHardwareSerialNumber().isNull());
    EXPECT_TRUE(GeneralUtility::getHardwareUUID().isNull());
}

TEST(SystemInfo, MachOTypeOfTheMachine)
{
    // The 64-bit types are the 32-bit ones plus 16777216: 7 becomes 16777223 and 18 becomes
    // 16777234. Case does not matter, and a machine outside the table's known names gives 0.
    const struct {
        const char* machine;
        int want;
    } cases[] = { { "X86_64", 16777223 }, { "x86_64", 16777223 }, { "i386", 7 }, { "PPC", 18 }, { "ppc64", 16777234 },
        { "aarch64", 0 } };
    for (const auto& c : cases) {
        FakeMachine m(QString::fromLatin1(c.machine));
        EXPECT_EQ(GeneralUtility::platformFlag(), c.want) << c.machine;
    }
}

TEST(SystemInfo, UnreadableMemoryIsTheLargestValue)
{
    FakeMachine m;
    // The largest qint64 has no exact double and rounds up to 2^63, so the expected value takes
    // the same conversion for the comparison to be exact.
    const double unknown = double(std::numeric_limits<qint64>::max());
    EXPECT_EQ(GeneralUtility::usedMemory(), unknown);
    EXPECT_EQ(GeneralUtility::availableMemory(), unknown);
    EXPECT_EQ(GeneralUtility::physicalMemoryInBytes(), 0u);
    EXPECT_EQ(GeneralUtility::cpuCore(), 0);
}

TEST(SystemInfo, MachineOwnFacts)
{
    EXPECT_EQ(GeneralUtility::cpuCore(), GeneralUtility::cpuThread());
    EXPECT_GT(GeneralUtility::cpuCore(), 0);
    EXPECT_GT(GeneralUtility::usedMemory(), 0.0);
    // This also catches an unreadable figure, which would be about 9.2e18 and pass the check for
    // more than zero.
    EXPECT_LT(GeneralUtility::usedMemory(), double(GeneralUtility::physicalMemoryInBytes()));

    MacTree t;
    const quint64 total = GeneralUtility::totalDiskSpaceInBytes();
    EXPECT_GT(total, 0u);
    EXPECT_LE(GeneralUtility::freeDiskSpaceInBytes(), total);
    EXPECT_LE(GeneralUtility::usedDiskSpaceInBytes(), total);
    EXPECT_EQ(GeneralUtility::externalDiskTotalSize(t.path(QStringLiteral("/missing"))), 0u);
    EXPECT_EQ(GeneralUtility::externalDiskFreeSize(QString()), 0u);
    // Offscreen: one scale, and the Mac's 72 dots per point.
    EXPECT_EQ(GeneralUtility::getDisplayDPISize(), QSizeF(72, 72) * GeneralUtility::backingFactor());
}

TEST(SystemInfo, RunningProgram)
{
    EXPECT_EQ(GeneralUtility::getProductName(), QStringLiteral("RovoRodozoz"));
    EXPECT_EQ(GeneralUtility::getAppIdentify(), QStringLiteral("com.zidezozi.RovoRodozoz"));
    EXPECT_FALSE(GeneralUtility::getProductVersion().isEmpty());

    EXPECT_TRUE(GeneralUtility::isMainThread());
    // Starts at -1 so that a block that did not run is not mistaken for the answer 0.
    std::atomic<int> elsewhere { -1 };
    Platform::Dispatch::global([&] { elsewhere = GeneralUtility::isMainThread() ? 1 : 0; });
    // The block holds a reference to a local, so it must have ended before the value is read and
    // the test returns.
    Platform::Dispatch::waitForGlobal();
    EXPECT_EQ(elsewhere.load(), 0);
}

TEST(SystemInfo, FirstCaptureGroup)
{
    const struct {
        const char* text;
        const char* pattern;
        const char* want; // null: none
    } cases[] = {
        { "Version 10.15.7 (Build 19H2)", "Version (\\d+\\.\\d+)", "10.15" },
        { "abc", "(\\d+)", nullptr },
        { "abc", "b", nullptr }, // no group
        { "abc", "(", nullptr }, // bad pattern
        { "x=", "x=(\\d*)", "" },
    };
    for (const auto& c : cases) {
        const QString got
            = GeneralUtility::getStringWithRegEx(QString::fromLatin1(c.text), QString::fromLatin1(c.pattern));
        // Qt treats a null and an empty QString as equal, so "no match" has to be checked with
        // isNull() and not by comparison.
        if (c.want)
            EXPECT_EQ(got, QString::fromLatin1(c.want)) << c.pattern;
        else
            EXPECT_TRUE(got.isNull()) << c.pattern;
    }
}
