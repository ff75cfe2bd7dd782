/*
 * Runs the lipo binary on small Mach-O and fat files and checks its success flag, its exact output
 * and the files it leaves. Each test builds its input bytes with the MachO helpers, stores them in
 * a MacTree of its own and passes the resulting path to lipo(), which hands back the ToolResult.
 * Expected texts are compared byte for byte, so a change of spacing or order in the tool's output
 * fails here. Within a test the order can matter: VerifyAndThin extracts a slice first and later
 * uses it as input.
 */
#include "Platform/Tool.h"
#include "support/MacTree.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// RRZ_BIN_DIR has to be a string literal, since it is joined to the rest of the path at compile
// time.
const QString kLipo = QStringLiteral(RRZ_BIN_DIR "/Resources/lipo");

Platform::ToolResult lipo(const QStringList& args) { return Platform::runTool(kLipo, args); }

// PowerPC files are big-endian: the builder writes little-endian words, so swap them.
QByteArray bigEndian(QByteArray thin)
{
    // Reverses just the first three 32-bit words: magic, CPU type and CPU subtype. CF FA ED FE
    // becomes FE ED FA CF, for example. Later header fields stay little-endian, and the input must
    // hold at least 12 bytes.
    for (int i = 0; i < 12; i += 4)
        std::reverse(thin.begin() + i, thin.begin() + i + 4);
    return thin;
}

QByteArray readAll(const QString& p)
{
    // A file that can't be opened reads as empty, so comparing with known bytes also fails when
    // the file is missing.
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(LipoTool, NamesArchitectures)
{
    MacTree t;
    // The 0x01000000 bit separates a 64-bit type from its 32-bit one: 7 is i386 and 0x01000007 is
    // x86_64. The arm64e subtype has its top bit set as well, which must not hide the 2 below it.
    // Fat files list their names in slice order.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* archs;
    } cases[] = {
        { "x86_64", MachO::thin(0x01000007, 3), "x86_64" },
        { "x86_64h", MachO::thin(0x01000007, 8), "x86_64h" },
        { "i386", MachO::thin(7, 3), "i386" },
        { "arm64e", MachO::thin(0x0100000C, 0x80000002), "arm64e" },
        { "ppc-be", bigEndian(MachO::thin(18, 0)), "ppc" },
        { "ppc64-be", bigEndian(MachO::thin(0x01000012, 0)), "ppc64" },
        { "fat32", MachO::fat({ { 18, 10, MachO::thin(18, 10) }, { 7, 3, MachO::thin(7, 3) } }), "ppc7400 i386" },
        { "fat64",
            MachO::fat(
                { { 0x0100000C, 0, MachO::thin(0x0100000C, 0) }, { 0x01000007, 3, MachO::thin(0x01000007) } }, true),
            "arm64 x86_64" },
    };
    for (const auto& c : cases) {
        const QString p = t.file(QStringLiteral("/bin/") + QLatin1String(c.name), c.bytes);
        const Platform::ToolResult r = lipo({ p, QStringLiteral("-archs") });
        EXPECT_TRUE(r.ok()) << c.name << r.err.toStdString();
        EXPECT_EQ(r.out, QByteArray(c.archs) + '\n') << c.name;
    }
}

TEST(LipoTool, InfoTexts)
{
    MacTree t;
    // The last argument of thin() is the payload after the header: 32 + 100 gives the size 132
    // below, and 28 + 40 gives 68. The first slice ends at 4096 + 132 = 4228, so 2^12 alignment
    // puts the second at 8192.
    const QString fat = t.file(QStringLiteral("/bin/fat"),
        MachO::fat({ { 0x01000007, 3, MachO::thin(0x01000007, 3, 100) }, { 7, 3, MachO::thin(7, 3, 40) } }));
    const QString thin = t.file(QStringLiteral("/bin/thin"), MachO::thin(0x0100000C, 0));
    Platform::ToolResult r = lipo({ fat, QStringLiteral("-detailed_info") });
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(QString::fromUtf8(r.out),
        QStringLiteral("Fat header in: %1\n"
                       "fat_magic 0xcafebabe\n"
                       "nfat_arch 2\n"
                       "architecture x86_64\n"
                       "    cputype CPU_TYPE_X86_64\n"
                       "    cpusubtype CPU_SUBTYPE_X86_64_ALL\n"
                       "    offset 4096\n"
                       "    size 132\n"
                       "    align 2^12 (4096)\n"
                       "architecture i386\n"
                       "    cputype CPU_TYPE_I386\n"
                       "    cpusubtype CPU_SUBTYPE_I386_ALL\n"
                       "    offset 8192\n"
                       "    size 68\n"
                       "    align 2^12 (4096)\n")
            .arg(fat));
    // The option comes before the file here and after it above; both orders must work.
    r = lipo({ QStringLiteral("-detailed_info"), thin });
    EXPECT_EQ(QString::fromUtf8(r.out),
        QStringLiteral("input file %1 is not a fat file\n"
                       "Non-fat file: %1 is architecture: arm64\n")
            .arg(thin));
    r = lipo({ QStringLiteral("-info"), fat, thin });
    // Each name in the fat line is followed by a space, even the last; the thin line has none.
    EXPECT_EQ(QString::fromUtf8(r.out),
        QStringLiteral("Architectures in the fat file: %1 are: x86_64 i386 \nNon-fat file: %2 is architecture: arm64\n")
            .arg(fat, thin));
    // A line feed in a name never starts a line of its own.
    const QString odd = t.file(QStringLiteral("/bin/odd\narchitecture evil"), MachO::thin(7));
    r = lipo({ QStringLiteral("-info"), odd });
    EXPECT_EQ(r.out.count('\n'), 1);
}

TEST(LipoTool, VerifyAndThin)
{
    MacTree t;
    const QByteArray i386 = MachO::thin(7, 3, 300);
    const QString fat = t.file(
        QStringLiteral("/bin/fat"), MachO::fat({ { 0x01000007, 3, MachO::thin(0x01000007) }, { 7, 3, i386 } }, true));
    // The execute bit is set on the input so that the extracted slice can be checked for it below.
    QFile::setPermissions(fat, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const struct {
        QStringList archs;
        bool ok;
    } verify[] = {
        { { QStringLiteral("x86_64") }, true },
        { { QStringLiteral("i386"), QStringLiteral("x86_64") }, true },
        { { QStringLiteral("x86_64"), QStringLiteral("ppc") }, false },
        { { QStringLiteral("bogus") }, false },
    };
    // Succeeds when all the names asked for are in the file, in whatever order; one absent or
    // unknown name fails the whole call.
    for (const auto& v : verify)
        EXPECT_EQ(lipo(QStringList { fat, QStringLiteral("-verify_arch") } + v.archs).ok(), v.ok)
            << v.archs.join(u' ').toStdString();

    const QString out = t.path(QStringLiteral("/bin/out"));
    EXPECT_TRUE(lipo({ fat, QStringLiteral("-thin"), QStringLiteral("i386"), QStringLiteral("-output"), out }).ok());
    EXPECT_EQ(readAll(out), i386);
    EXPECT_TRUE(QFileInfo(out).permissions() & QFile::ExeOwner);

    // Taken before the failing runs, two of which name the fat file as their output.
    const QByteArray before = readAll(fat);
    // In turn: a slice the file lacks, no output given, an input that is already thin, and an
    // output folder that doesn't exist.
    const struct {
        QStringList args;
    } failing[] = {
        { { fat, QStringLiteral("-thin"), QStringLiteral("arm64"), QStringLiteral("-output"), fat } },
        { { fat, QStringLiteral("-thin"), QStringLiteral("i386") } },
        { { out, QStringLiteral("-thin"), QStringLiteral("i386"), QStringLiteral("-output"), fat } },
        { { fat, QStringLiteral("-thin"), QStringLiteral("i386"), QStringLiteral("-output"),
            t.path(QStringLiteral("/no/dir/x")) } },
    };
    for (const auto& f : failing) {
        const Platform::ToolResult r = lipo(f.args);
        EXPECT_FALSE(r.ok()) << f.args.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    // A failed run must leave an existing output file as it was, even when that is also the input.
    EXPECT_EQ(readAll(fat), before);
}

TEST(LipoTool, RefusesWhatIsNoMachO)
{
    MacTree t;
    // Java class files share the fat magic. Read as a fat header, the next word would claim 0x34 =
    // 52 slices, far more than these 72 bytes can describe. The explicit length keeps the zero
    // bytes, at which a plain C string would end.
    QByteArray java("\xCA\xFE\xBA\xBE\x00\x00\x00\x34", 8);
    java.append(QByteArray(64, '\0'));
    QByteArray truncated = MachO::fat({ { 7, 3, MachO::thin(7, 3, 5000) } });
    // The fat header survives the cut, but its slice of 5028 bytes no longer fits in the 5000 that
    // remain.
    truncated.truncate(5000);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = { { "java", java }, { "truncated", truncated }, { "text", "hello\n" }, { "empty", "" } };
    for (const auto& c : cases) {
        const QString p = t.file(QStringLiteral("/bin/") + QLatin1String(c.name), c.bytes);
        const Platform::ToolResult r = lipo({ p, QStringLiteral("-archs") });
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_TRUE(r.out.isEmpty()) << c.name;
        EXPECT_TRUE(r.err.contains("can't figure out the architecture type")) << c.name;
    }
    EXPECT_FALSE(lipo({ t.path(QStringLiteral("/missing")), QStringLiteral("-archs") }).ok());
    EXPECT_FALSE(lipo({}).ok());
}
