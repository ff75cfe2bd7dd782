#pragma once
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <cstdint>

// The running program, the system version and machine facts (a facet of GeneralUtility).
class GeneralUtilitySystem {
public:
    // Info.plist values of the main bundle; null when absent.
    static QString getProductName();
    static QString getProductVersion();
    static QString getAppIdentify();
    static bool isMainThread();

    // "12.7.1", "10.15", "11"; "10.0" when the version cannot be read.
    static QString osVersion();
    static bool OSIsJaguarOrLater();
    static bool OSIsPantherOrLater();
    static bool OSIsTigerOrLater();
    static bool OSIsLeopardOrLater();
    static bool OSIsSnowLeopardOrLater();
    static bool OSIsLionOrLater();
    static bool OSIsMountainLionOrLater();
    static bool OSIsMavericksOrLater();
    // System Integrity Protection is on.
    static bool sipOpened();

    static QString platform();
    // Mach-O processor type of platform(): i386 7, x86_64 16777223, ppc 18, ppc64 16777234, else 0.
    static int32_t platformFlag();
    static int32_t cpuCore();
    static int32_t cpuThread();
    static QString deviceModalString();
    // macbookpro 4, imac 0, mini 1, macbookair 3, macbook 2, macpro 5, else 0.
    static int32_t deviceModal();
    static QSizeF getDisplayDPISize();
    static double backingFactor();
    static QImage userImage();

    static quint64 physicalMemoryInBytes();
    // Megabytes; the largest signed 64-bit value when the figure cannot be read.
    static double usedMemory();
    static double availableMemory();
    static quint64 totalDiskSpaceInBytes();
    static quint64 freeDiskSpaceInBytes();
    static quint64 usedDiskSpaceInBytes();
    static quint64 externalDiskTotalSize(const QString& path);
    static quint64 externalDiskFreeSize(const QString& path);

    static QString getPlatformSerialNumber();
    static QString getHardwareSerialNumber();
    static QString getHardwareUUID();
    static QVariantMap getCpuIds();

    // First capture group of the first match; null when none.
    static QString getStringWithRegEx(const QString& text, const QString& pattern);
};

extern "C" {
// Whether the system is at least 10.<minor>; the packed version is kept for the callers' sake.
bool SystemVersionCompare(int32_t packedVersion, int32_t minor);
}
