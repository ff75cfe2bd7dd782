/*
 * Checks the machine facts against files the tests write themselves, so the results do not depend
 * on the host. FakeMachine redirects the proc and firmware folders for as long as it lives, while
 * MacTree supplies the files for the system version and the user record. Sources are set for the
 * whole program, so a test creates its fixture before it asks for a fact.
 */
#include "Platform/SystemFacts.h"
#include "Platform/PropertyList.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

namespace Facts = Platform::SystemFacts;

namespace {

// Fixture folders standing for /proc and /sys/class/dmi/id while it lives.
struct FakeMachine {
    QTemporaryDir dir;
    FakeMachine()
    {
        Facts::setSources({ dir.filePath(QStringLiteral("proc")), dir.filePath(QStringLiteral("dmi")), {} });
    }
    // Puts the default sources back, or later tests would go on reading a folder that is being
    // deleted.
    ~FakeMachine() { Facts::setSources({}); }
    void write(const QString& rel, const QByteArray& text)
    {
        const QString p = dir.filePath(rel);
        // QFile::open makes no folders, and proc/self/statm needs proc/self to exist first.
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

} // namespace

TEST(SystemFacts, ProductVersionComesFromTheMacTree)
{
    MacTree t;
    t.setSystemVersion(QStringLiteral("10.15.7"));
    EXPECT_EQ(Facts::productVersion(), QStringLiteral("10.15.7"));
    QFile::remove(t.path(QStringLiteral("/System/Library/CoreServices/SystemVersion.plist")));
    EXPECT_TRUE(Facts::productVersion().isNull());
}

TEST(SystemFacts, MemoryAndProcessorsFromProc)
{
    FakeMachine m;
    m.write(QStringLiteral("proc/meminfo"), "MemTotal:       16000 kB\nMemFree:         2000 kB\nMemAvailable: 9 kB\n");
    m.write(QStringLiteral("proc/self/statm"), "1000 250 30 1 0 70 0\n");
    m.write(QStringLiteral("proc/cpuinfo"),
        "processor\t: 0\ncpu family\t: 6\nmodel\t\t: 85\nstepping\t: 7\n\n"
        "processor\t: 1\ncpu family\t: 6\nmodel\t\t: 85\nstepping\t: 7\n\n"
        "processor\t: 2\nBogoMIPS\t: 50.00\n");
    EXPECT_EQ(Facts::physicalMemory(), 16000u * 1024);
    // Taken from MemFree; the much smaller MemAvailable line is there to show it is not picked up
    // instead.
    EXPECT_EQ(Facts::freeMemory(), 2000 * 1024);
    // The second field of statm counts resident pages, so 250 is scaled by the page size.
    EXPECT_EQ(Facts::residentMemory(), 250 * sysconf(_SC_PAGESIZE));
    EXPECT_EQ(Facts::processorCount(), 3);
    const QVariantMap ids = Facts::processorIds();
    // The third processor has no family, model or stepping: it is counted above but gets no id.
    EXPECT_EQ(ids.keys(), (QStringList { QStringLiteral("CPU0"), QStringLiteral("CPU1") }));
    // Model 0x55 is split: its high 5 goes to bits 16-19 and its low 5 to bits 4-7, around family
    // 6 in bits 8-11, with stepping 7 lowest.
    EXPECT_EQ(ids.value(QStringLiteral("CPU0")).toLongLong(), 0x50657); // family 6, model 0x55, stepping 7
}

TEST(SystemFacts, MissingSourcesGiveNeutralValues)
{
    FakeMachine m;
    EXPECT_EQ(Facts::physicalMemory(), 0u);
    // Minus one keeps an unknown amount apart from a true zero.
    EXPECT_EQ(Facts::freeMemory(), -1);
    EXPECT_EQ(Facts::residentMemory(), -1);
    EXPECT_EQ(Facts::processorCount(), 0);
    EXPECT_TRUE(Facts::processorIds().isEmpty());
    EXPECT_TRUE(Facts::model().isNull());
    EXPECT_TRUE(Facts::serialNumber().isNull());
    EXPECT_TRUE(Facts::hardwareUUID().isNull());
}

TEST(SystemFacts, FirmwareFactsAreTrimmedAndBlankMeansNone)
{
    FakeMachine m;
    m.write(QStringLiteral("dmi/product_name"), "MacBookPro11,1\n");
    m.write(QStringLiteral("dmi/product_uuid"), "6f1c0c5e-0000-4000-8000-000000000001\n");
    m.write(QStringLiteral("dmi/product_serial"), " \n");
    EXPECT_EQ(Facts::model(), QStringLiteral("MacBookPro11,1"));
    EXPECT_EQ(Facts::hardwareUUID(), QStringLiteral("6f1c0c5e-0000-4000-8000-000000000001"));
    EXPECT_TRUE(Facts::serialNumber().isNull());
}

TEST(SystemFacts, UserPictureFromTheDirectoryRecord)
{
    MacTree t;
    EXPECT_TRUE(Facts::userPicture().isNull());

    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    QVariantMap rec;
    // The photo sits in a list, as directory records hold their values, and is raw PNG bytes
    // despite the key's name.
    rec.insert(QStringLiteral("jpegphoto"), QVariantList { png });
    t.plist(QStringLiteral("/var/db/dslocal/nodes/Default/users/tester.plist"), rec, true);
    EXPECT_EQ(Facts::userPicture().size(), QSize(4, 3));
}
