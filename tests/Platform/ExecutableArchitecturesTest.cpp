/*
 * Writes small Mach-O images into a MacTree and checks which CPU type numbers
 * executableArchitectures reads back, in the order a fat file lists them. Content with no
 * architectures to report, and a path that does not exist, must both give an empty list.
 */
#include "Platform/ExecutableArchitectures.h"
#include "support/MacTree.h"

#include <gtest/gtest.h>

TEST(ExecutableArchitectures, ReadsThinAndFatHeaders)
{
    MacTree t;
    const QByteArray x64 = MachO::thin(0x01000007), i386 = MachO::thin(7), arm = MachO::thin(0x0100000C);
    QByteArray ppcBigEndian = MachO::thin(18);
    // A PowerPC file is written big-endian: swap the two header words we read.
    std::reverse(ppcBigEndian.begin(), ppcBigEndian.begin() + 4);
    std::reverse(ppcBigEndian.begin() + 4, ppcBigEndian.begin() + 8);
    // These first four bytes are also the fat magic, and the next four would read as a count of 52
    // architectures, so the magic alone cannot decide.
    QByteArray java("\xCA\xFE\xBA\xBE\x00\x00\x00\x34", 8);
    java.append(QByteArray(64, '\0'));

    const struct {
        const char* name;
        QByteArray bytes;
        QList<int> archs;
    } cases[] = {
        { "thin", x64, { 16777223 } },
        { "thin big-endian", ppcBigEndian, { 18 } },
        { "fat", MachO::fat({ { 0x01000007, 3, x64 }, { 7, 3, i386 } }), { 16777223, 7 } },
        { "fat64", MachO::fat({ { 0x0100000C, 0, arm }, { 0x01000007, 3, x64 } }, true), { 16777228, 16777223 } },
        { "java class", java, {} },
        { "text", QByteArray("#!/bin/sh\necho hi\n"), {} },
        { "short", QByteArray("\xCF\xFA", 2), {} },
    };
    for (const auto& c : cases) {
        const QString p = t.file(QStringLiteral("/bin/") + QLatin1String(c.name), c.bytes);
        EXPECT_EQ(Platform::executableArchitectures(p), c.archs) << c.name;
    }
    EXPECT_TRUE(Platform::executableArchitectures(t.path(QStringLiteral("/missing"))).isEmpty());
}
