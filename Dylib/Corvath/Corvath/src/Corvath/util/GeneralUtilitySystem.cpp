/*
 * Reports facts about the running program, the system version, the hardware, memory and disks,
 * mostly by asking Platform and tidying the answer. The version tests and sipOpened build on
 * osVersion, platformFlag builds on platform, and the home disk figures go through the two
 * externalDisk methods. No result is stored here, so each call asks again. The regular expression
 * helper at the end stands apart from the rest and uses ICU.
 */
#include "Corvath/util/GeneralUtilitySystem.h"

#include "Corvath/category/NSStringExtendTool.h"

#include "Platform/Bundle.h"
#include "Platform/Dispatch.h"
#include "Platform/Paths.h"
#include "Platform/SystemFacts.h"
#include "Platform/Tool.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStorageInfo>
#include <QVersionNumber>

#include <unicode/regex.h>

#include <cstdio>
#include <limits>

namespace {

QString infoText(const char* key)
{
    // A missing key gives a null string, which callers can tell from a value that is present but
    // empty.
    const QVariant v = Platform::Bundle::main().objectForInfoDictionaryKey(QLatin1String(key));
    return v.isValid() ? v.toString() : QString();
}

// A double cannot hold 2^63 - 1 exactly, so this constant is 2^63. It is a marker and not a number
// of megabytes.
const double kMemoryUnknown = double(std::numeric_limits<qint64>::max());

} // namespace

QString GeneralUtilitySystem::getProductName() { return infoText("CFBundleName"); }
QString GeneralUtilitySystem::getProductVersion() { return infoText("CFBundleVersion"); }
QString GeneralUtilitySystem::getAppIdentify() { return infoText("CFBundleIdentifier"); }

bool GeneralUtilitySystem::isMainThread() { return Platform::Dispatch::isMainThread(); }

QString GeneralUtilitySystem::osVersion()
{
    const QStringList parts = Platform::SystemFacts::productVersion().split(QLatin1Char('.'));
    const QString major = parts.value(0).trimmed();
    // Only the major part decides whether the version counts as readable.
    if (major.isEmpty() || !major.at(0).isDigit())
        return QStringLiteral("10.0");
    // value() returns a null string for an absent part, so a version with fewer than three parts
    // needs no index check.
    QString v = QStringLiteral("%1.%2.%3")
                    .arg(ExtendTool::leadingInt(parts.value(0)))
                    .arg(ExtendTool::leadingInt(parts.value(1)))
                    .arg(ExtendTool::leadingInt(parts.value(2)));
    // Drops whole zero parts from the end: "11.0.0" becomes "11.0" and then "11". The dot in the
    // pattern protects "11.10", whose last part merely ends in a zero.
    while (v.endsWith(QLatin1String(".0")))
        v.chop(2);
    return v;
}

// The declaration in the header gives this function C linkage, so it cannot be overloaded with
// another C function of the same name.
bool SystemVersionCompare(int32_t /*packedVersion*/, int32_t minor)
{
    // The "at least this version" test of the process information; the
    // packed-value branch only served systems that lack it.
    const QVersionNumber have = QVersionNumber::fromString(GeneralUtilitySystem::osVersion());
    return QVersionNumber::compare(have, QVersionNumber(10, minor, 0)) >= 0;
}

bool GeneralUtilitySystem::OSIsJaguarOrLater() { return SystemVersionCompare(4128, 2); }
bool GeneralUtilitySystem::OSIsPantherOrLater() { return SystemVersionCompare(4144, 3); }
bool GeneralUtilitySystem::OSIsTigerOrLater() { return SystemVersionCompare(4160, 4); }
bool GeneralUtilitySystem::OSIsLeopardOrLater() { return SystemVersionCompare(4176, 5); }
bool GeneralUtilitySystem::OSIsSnowLeopardOrLater() { return SystemVersionCompare(4192, 6); }
bool GeneralUtilitySystem::OSIsLionOrLater() { return SystemVersionCompare(4208, 7); }
bool GeneralUtilitySystem::OSIsMountainLionOrLater() { return SystemVersionCompare(4224, 8); }
bool GeneralUtilitySystem::OSIsMavericksOrLater() { return SystemVersionCompare(4240, 9); }

bool GeneralUtilitySystem::sipOpened()
{
    // System Integrity Protection first came with 10.11, so older systems are answered without
    // starting the tool.
    if (ExtendTool::isLessThan(osVersion(), QStringLiteral("10.11")))
        return false;
    // The whole report, not just what the tool has written so far: the status
    // word comes at the end of the line.
    const Platform::ToolResult r = Platform::runTool(QStringLiteral("csrutil"), { QStringLiteral("status") });
    const QString text = QString::fromUtf8(r.out);
    // The word "disabled" does not contain "enabled", so a substring search tells the two reports
    // apart. Empty output counts as not enabled.
    return ExtendTool::contains(text, QStringLiteral("enabled"));
}

QString GeneralUtilitySystem::platform() { return Platform::SystemFacts::machine(); }

int32_t GeneralUtilitySystem::platformFlag()
{
    // The 64-bit values are the 32-bit ones plus 16777216, the Mach-O flag for 64-bit processors:
    // 7 becomes 16777223 and 18 becomes 16777234. Other machine names, such as "arm64", give 0.
    const QString m = platform().toLower();
    if (m == QLatin1String("i386"))
        return 7;
    if (m == QLatin1String("x86_64"))
        return 16777223;
    if (m == QLatin1String("ppc"))
        return 18;
    if (m == QLatin1String("ppc64"))
        return 16777234;
    return 0;
}

int32_t GeneralUtilitySystem::cpuCore() { return Platform::SystemFacts::processorCount(); }
int32_t GeneralUtilitySystem::cpuThread() { return Platform::SystemFacts::processorCount(); }

QString GeneralUtilitySystem::deviceModalString()
{
    const QString m = Platform::SystemFacts::model();
    // Besides being returned, a model that is not null is written as a line to standard output.
    if (!m.isNull()) {
        std::fputs(m.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
    }
    return m;
}

int32_t GeneralUtilitySystem::deviceModal()
{
    const QString m = Platform::SystemFacts::model().toLower();
    // Order matters: "macbookpro" and "macbookair" also contain "macbook".
    static const struct {
        const char* word;
        int32_t value;
    } kinds[]
        = { { "macbookpro", 4 }, { "imac", 0 }, { "mini", 1 }, { "macbookair", 3 }, { "macbook", 2 }, { "macpro", 5 } };
    // The first word found wins: "Macmini9,1" is lowered to "macmini9,1", contains "mini" and
    // gives 1. A result of 0 stands for an iMac and also for a model that matches no word.
    for (const auto& k : kinds) {
        if (m.contains(QLatin1String(k.word)))
            return k.value;
    }
    return 0;
}

QSizeF GeneralUtilitySystem::getDisplayDPISize()
{
    // The Mac reports 72 dots per inch per point, times the backing scale.
    const double dpi = 72.0 * backingFactor();
    return QSizeF(dpi, dpi);
}

double GeneralUtilitySystem::backingFactor()
{
    // primaryScreen() needs a QGuiApplication. In a console program, or before the application
    // object exists, the cast gives null and the factor falls back to 1.
    const QScreen* s
        = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    return s ? s->devicePixelRatio() : 1.0;
}

QImage GeneralUtilitySystem::userImage() { return Platform::SystemFacts::userPicture(); }

quint64 GeneralUtilitySystem::physicalMemoryInBytes() { return Platform::SystemFacts::physicalMemory(); }

double GeneralUtilitySystem::usedMemory()
{
    const qint64 b = Platform::SystemFacts::residentMemory();
    // A negative count marks an unreadable figure. Otherwise bytes are divided down to megabytes
    // of 1024 * 1024, so 104857600 gives 100. availableMemory follows the same rule.
    return b < 0 ? kMemoryUnknown : double(b) / 1024.0 / 1024.0;
}

double GeneralUtilitySystem::availableMemory()
{
    const qint64 b = Platform::SystemFacts::freeMemory();
    return b < 0 ? kMemoryUnknown : double(b) / 1024.0 / 1024.0;
}

// The home disk is the volume that holds the home folder, which need not be the startup volume.
quint64 GeneralUtilitySystem::totalDiskSpaceInBytes() { return externalDiskTotalSize(Platform::homeDirectory()); }
quint64 GeneralUtilitySystem::freeDiskSpaceInBytes() { return externalDiskFreeSize(Platform::homeDirectory()); }

quint64 GeneralUtilitySystem::usedDiskSpaceInBytes()
{
    const quint64 total = totalDiskSpaceInBytes();
    const quint64 free = freeDiskSpaceInBytes();
    // The two figures come from separate readings; the comparison keeps the unsigned subtraction
    // from wrapping to a huge number.
    return total > free ? total - free : 0;
}

quint64 GeneralUtilitySystem::externalDiskTotalSize(const QString& path)
{
    if (path.isEmpty())
        return 0;
    const QStorageInfo s(path);
    // Qt reports -1 for an unknown size, so the sign is tested before the cast to unsigned.
    return s.isValid() && s.bytesTotal() > 0 ? quint64(s.bytesTotal()) : 0;
}

quint64 GeneralUtilitySystem::externalDiskFreeSize(const QString& path)
{
    if (path.isEmpty())
        return 0;
    const QStorageInfo s(path);
    // bytesAvailable() counts what the current user may fill, which can be less than the free
    // space. The used figure derived from it therefore includes reserved space.
    return s.isValid() && s.bytesAvailable() > 0 ? quint64(s.bytesAvailable()) : 0;
}

QString GeneralUtilitySystem::getPlatformSerialNumber() { return Platform::SystemFacts::serialNumber(); }
QString GeneralUtilitySystem::getHardwareSerialNumber() { return Platform::SystemFacts::serialNumber(); }
QString GeneralUtilitySystem::getHardwareUUID() { return Platform::SystemFacts::hardwareUUID(); }
QVariantMap GeneralUtilitySystem::getCpuIds() { return Platform::SystemFacts::processorIds(); }

QString GeneralUtilitySystem::getStringWithRegEx(const QString& text, const QString& pattern)
{
    if (text.isNull() || pattern.isEmpty())
        return QString();
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString p(reinterpret_cast<const UChar*>(pattern.utf16()), int32_t(pattern.size()));
    // The matcher refers to this text without copying it, so t must stay alive and unchanged as
    // long as m is in use.
    const icu::UnicodeString t(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    icu::RegexMatcher m(p, t, 0, status);
    // The status is tested first because a malformed pattern leaves a matcher that cannot search.
    // A pattern without a capture group gives null even if it matches.
    if (U_FAILURE(status) || !m.find() || m.groupCount() < 1)
        return QString();
    const icu::UnicodeString g = m.group(1, status);
    // A start of -1 means the group took no part in the match: "(a)?b" on "b" gives null, while
    // "(a*)b" on "b" gives an empty string that is not null.
    if (U_FAILURE(status) || m.start(1, status) < 0)
        return QString();
    if (g.isEmpty())
        return QStringLiteral("");
    return QString(reinterpret_cast<const QChar*>(g.getBuffer()), g.length());
}
