#pragma once
#include <QImage>
#include <QString>
#include <QVariantMap>

// Facts about the machine and the Mac it stands for. The macOS version comes
// from the Mac tree; memory and processors from /proc; model and hardware
// identifiers from the firmware tables in /sys. A missing fact is a neutral value.
namespace Platform::SystemFacts {

// "ProductVersion" of <root>/System/Library/CoreServices/SystemVersion.plist; null when unreadable.
QString productVersion();
// The machine name of uname ("x86_64", "aarch64"); empty when unknown.
QString machine();

// Bytes of installed memory (MemTotal); 0 when unreadable.
quint64 physicalMemory();
// Bytes of free memory (MemFree); -1 when unreadable.
qint64 freeMemory();
// Resident bytes of this process; -1 when unreadable.
qint64 residentMemory();
// Logical processors (hardware threads); 0 when unreadable.
int processorCount();
// "CPU<n>" -> the processor's signature (family, model and stepping packed as
// CPUID leaf 1 gives them); processors without these figures are left out.
QVariantMap processorIds();
// "model name" of the first processor; empty when unknown.
QString processorBrand();
// Clock of the first processor in hertz ("cpu MHz"); 0 when unknown. Wider than 32 bits on any modern machine.
quint64 processorFrequency();

// Firmware facts; null when absent or unreadable.
QString model();
QString serialNumber();
QString hardwareUUID();

// The login user's picture from the directory-service record of the Mac tree
// (<root>/var/db/dslocal/nodes/Default/users/<user>.plist, "jpegphoto" or "picture");
// null when there is none.
QImage userPicture();

// Where the facts are read; tests put small fixture folders in place.
// An empty member means the machine's own source.
struct Sources {
    QString proc; // stands for /proc
    QString dmi; // stands for /sys/class/dmi/id
    QString machine; // stands for uname's machine name
};
void setSources(const Sources& sources);

} // namespace Platform::SystemFacts
