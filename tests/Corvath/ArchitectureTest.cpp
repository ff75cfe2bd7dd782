/*
 * Runs the universal-binary helpers on small Mach-O files built in a scratch tree and checks what
 * they return. The fixture points the global lipo_path at the lipo under the build's Resources
 * folder, and two tests put a different path there for part of their run. Files are built with
 * fatOf, and architecture lists come back through archsOf, which also frees them. Thinning
 * rewrites a file in place, so the checks that need both slices come before it.
 */
#include "FileLayerSupport.h"

#include "Corvath/mac_file/arch_info.h"
#include "Corvath/mac_file/utility/utility.h"
#include "support/HostileNames.h"
#include "support/MacTree.h"

#include <gtest/gtest.h>

namespace {

// Mach-O CPU types: the 64-bit ones have 0x01000000 set on top of the family number, so kX64 is
// kI386's 7 with that bit added.
const quint32 kX64 = 0x01000007, kI386 = 7, kArm64 = 0x0100000C, kPpc = 18;

QString ourLipo() { return QStringLiteral(RRZ_BIN_DIR "/Resources/lipo"); }

// Each slice gets a different length argument, 100 for the first, 101 for the second and so on, so
// a test can tell from the sizes which slice was reported.
QByteArray fatOf(const QList<QPair<quint32, quint32>>& archs)
{
    QList<MachO::Slice> slices;
    for (const auto& a : archs)
        slices.append({ a.first, a.second, MachO::thin(a.first, a.second, 100 + int(slices.size())) });
    return MachO::fat(slices);
}

// Copies name, offset and size out of the nodes before the list is released, so the result stays
// valid afterwards. It takes ownership: the caller must not use the list again. A null list gives
// an empty vector.
std::vector<std::tuple<std::string, int, int>> archsOf(ArchList* list)
{
    std::vector<std::tuple<std::string, int, int>> out;
    for (ArchList* n = list; n; n = n->next)
        out.emplace_back(n->info->arch_name, n->info->offset, n->info->size);
    free_arc_arr(list);
    return out;
}

class Architecture : public ::testing::Test {
protected:
    MacTree t;
    GlobalText lipo { lipo_path, ourLipo() };
};

} // namespace

TEST_F(Architecture, UniversalTestUsesTheFileToolSafely)
{
    const QByteArray fat = fatOf({ { kX64, 3 }, { kI386, 3 } });
    const struct {
        const char* name;
        QByteArray bytes;
        int universal;
    } cases[] = {
        { "fat", fat, 1 },
        { "thin", MachO::thin(kX64), 0 },
        { "text", QByteArray("#!/bin/sh\n"), 0 },
        // The name is not part of what is searched.
        { "Mach-O universal binary", MachO::thin(kX64), 0 },
    };
    for (const auto& c : cases) {
        const QString p = t.file(QStringLiteral("/bin/") + QLatin1String(c.name), c.bytes);
        EXPECT_EQ(isbinfl(native(p)), c.universal) << c.name;
        EXPECT_EQ(is_binary_file(native(p)), c.universal) << c.name;
    }
    // An empty path and a file that does not exist both answer 0, the same as a file that is not
    // universal.
    EXPECT_EQ(isbinfl(""), 0);
    EXPECT_EQ(isbinfl(native(t.path(QStringLiteral("/missing")))), 0);
}

TEST_F(Architecture, ListsArchitecturesWithOurLipo)
{
    const QString fat = t.file(QStringLiteral("/bin/fat"), fatOf({ { kX64, 3 }, { kArm64, 2 } }));
    // The sizes are 32 bytes more than the lengths fatOf passed: 100 + 32 = 132 and 101 + 32 =
    // 133. The arm64 slice carries subtype 2, which is what makes its name arm64e.
    EXPECT_EQ(archsOf(arc_info_with_path(native(fat))),
        (std::vector<std::tuple<std::string, int, int>> { { "x86_64", 4096, 132 }, { "arm64e", 8192, 133 } }));
    // A thin file gives no list at all, not a list of one, so callers cannot read its architecture
    // from here.
    EXPECT_EQ(arc_info_with_path(native(t.file(QStringLiteral("/bin/thin"), MachO::thin(kX64)))), nullptr);
    EXPECT_EQ(arc_info_with_path(native(t.path(QStringLiteral("/missing")))), nullptr);
    EXPECT_EQ(arc_info_with_path(""), nullptr);
}

// Replaces lipo with a script that prints a prepared file, so the parser can be fed text the real
// tool would not easily produce. The contents of the examined binary play no part in the expected
// results.
TEST_F(Architecture, DetailedInfoBlocks)
{
    FakeTools tools;
    const QString out = tools.path() + QStringLiteral("/out");
    GlobalText fake { lipo_path, tools.add(QStringLiteral("fakelipo"), "cat \"" + QFile::encodeName(out) + "\"") };
    const QString bin = t.file(QStringLiteral("/bin/any"), "x");
    const QByteArray block = "architecture x86_64\n one\n two\n    offset 4096\n    size 7000\n";
    // A record counts once five lines have followed its architecture line. Lines before the first
    // such line are skipped, a fourth line that is no offset leaves the offset at 0 without losing
    // the size, and a name of 300 characters comes back whole.
    const struct {
        QByteArray output;
        std::vector<std::tuple<std::string, int, int>> archs;
    } cases[] = {
        { "Fat header in: x\nnfat_arch 1\n" + block + "    align\n", { { "x86_64", 4096, 7000 } } },
        { block, {} }, // cut short before its fifth line
        { block + "last\narchitecture i386\n a\n b\n    offset 1\n    size 2\n c\n",
            { { "x86_64", 4096, 7000 }, { "i386", 1, 2 } } },
        { "architecture ppc\n a\n b\n not an offset\n    size 9\n c\n", { { "ppc", 0, 9 } } },
        { "architecture " + QByteArray(300, 'n') + "\n a\n b\n    offset 3\n    size 4\n c\n",
            { { std::string(300, 'n'), 3, 4 } } },
        { "", {} },
    };
    for (const auto& c : cases) {
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.output);
        // Closing flushes the text to disk; the script runs as another process and would otherwise
        // find the file empty or partly written.
        f.close();
        EXPECT_EQ(archsOf(arc_info_with_path(native(bin))), c.archs) << c.output.toStdString();
    }
}

// The same file can pass on one system version and fail on another, so the table pairs versions
// with files. The two functions under test part ways for the x86_64 and i386 file from 10.12.6:
// is_fat_bin still says 1 there, is_fat_binary_file says 0.
TEST_F(Architecture, ExpectedArchitecturesBySystemVersion)
{
    const QString modern = t.file(QStringLiteral("/bin/modern"), fatOf({ { kX64, 3 }, { kI386, 3 } }));
    const QString leopard = t.file(QStringLiteral("/bin/leopard"), fatOf({ { kI386, 3 }, { kPpc, 10 } }));
    const QString old = t.file(QStringLiteral("/bin/old"), fatOf({ { kI386, 3 }, { kPpc, 0 } }));
    const struct {
        const char* version;
        QString path;
        int fatBin, fatBinaryFile;
    } cases[] = {
        { "10.5.8", leopard, 1, 1 },
        { "10.5.8", old, 1, 1 },
        { "10.5.8", modern, 0, 0 },
        { "10.9.5", modern, 1, 1 },
        { "10.10", modern, 1, 1 },
        { "10.12.6", modern, 1, 0 },
        { "10.13.6", modern, 1, 0 },
        { "12.7.1", modern, 0, 0 },
        { "12.7.1", old, 1, 1 },
    };
    // The version is set anew before each pair of calls. The 10.10 row must answer like 10.9.5,
    // although as text or as a decimal number 10.10 sorts before 10.5.
    for (const auto& c : cases) {
        t.setSystemVersion(QLatin1String(c.version));
        EXPECT_EQ(is_fat_bin(native(c.path)), c.fatBin) << c.version << " " << c.path.toStdString();
        EXPECT_EQ(is_fat_binary_file(native(c.path)), c.fatBinaryFile) << c.version << " " << c.path.toStdString();
    }
    // No lipo at all is no success.
    GlobalText none { lipo_path, t.path(QStringLiteral("/no/lipo")) };
    // With this version the same file gave 1 from both functions above, so the 0 can only come
    // from the missing tool.
    t.setSystemVersion(QStringLiteral("10.9.5"));
    EXPECT_EQ(is_fat_bin(native(modern)), 0);
    EXPECT_EQ(is_fat_binary_file(native(modern)), 0);
}

TEST_F(Architecture, ThinInPlace)
{
    const QByteArray x64 = MachO::thin(kX64, 3, 100);
    const QString p
        = t.file(QStringLiteral("/bin/tool"), MachO::fat({ { kX64, 3, x64 }, { kI386, 3, MachO::thin(kI386) } }));
    // Reads the whole file before the first attempt, to have something to compare with after the
    // failure.
    const QByteArray before = [&] {
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    EXPECT_EQ(thin_binary_with_path(native(p), "arm64"), 0);
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before); // a failed thin leaves the file as it was
    f.close();

    // The result must equal the x86_64 slice byte for byte, without the fat header or the padding
    // in front of the slice.
    EXPECT_EQ(thin_binary_with_path(native(p), "x86_64"), 1);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), x64);
    f.close();
    EXPECT_EQ(isbinfl(native(p)), 0);
    // Thin already: lipo refuses, and that is reported.
    EXPECT_EQ(thin_binary_with_path(native(p), "x86_64"), 0);
    EXPECT_EQ(thin_binary_with_path(native(t.path(QStringLiteral("/missing"))), "x86_64"), 0);
    EXPECT_EQ(thin_binary_with_path(native(p), ""), 0);
}

// Takes files with awkward names through the whole sequence of calls and checks that each name is
// handled as a plain path.
TEST_F(Architecture, HostileNamesRunNothing)
{
    HostileNames h;
    // Needed for is_fat_bin below, which accepts an x86_64 and i386 pair on this version but not
    // on, say, 10.5.8.
    t.setSystemVersion(QStringLiteral("10.9.5"));
    const QStringList files = h.files(fatOf({ { kX64, 3 }, { kI386, 3 } }));
    for (const QString& p : files) {
        SCOPED_TRACE(p.toStdString());
        EXPECT_EQ(isbinfl(native(p)), 1);
        EXPECT_EQ(is_fat_bin(native(p)), 1);
        EXPECT_EQ(archsOf(arc_info_with_path(native(p))).size(), 2u);
        // Must follow the checks above, since only one slice is left afterwards. The null list on
        // the next line confirms that this very file was rewritten.
        EXPECT_EQ(thin_binary_with_path(native(p), "i386"), 1);
        EXPECT_EQ(arc_info_with_path(native(p)), nullptr);
    }
    // A relative name that starts with a dash is a file, not an option.
    QFile dash(QStringLiteral("-thin"));
    ASSERT_TRUE(dash.open(QIODevice::WriteOnly));
    dash.write(fatOf({ { kX64, 3 }, { kI386, 3 } }));
    dash.close();
    EXPECT_EQ(archsOf(arc_info_with_path("-thin")).size(), 2u);
    EXPECT_EQ(thin_binary_with_path("-thin", "x86_64"), 1);
    // Asked last so that it covers the calls on the dash name as well as those in the loop.
    EXPECT_FALSE(h.canaryFired({ t.root() }));
}
