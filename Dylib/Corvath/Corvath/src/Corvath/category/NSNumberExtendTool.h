#pragma once
#include <QString>
#include <QVariant>

// Number texts.
namespace ExtendTool {

// Count styles of the byte-count text.
enum ByteCountStyle : qint64 {
    ByteCountStyleFile = 0, // 1000 bytes to the kilobyte
    ByteCountStyleMemory = 1, // 1024
    ByteCountStyleDecimal = 2, // 1000
    ByteCountStyleBinary = 3, // 1024
};

// A byte count as the platform's byte-count formatter writes it with every
// unit allowed: "0 KB", "1 byte", "999 bytes", "2 KB", "1.5 MB", "1.23 GB"
// (no decimals up to kilobytes, one for megabytes, two above, trailing zeros
// dropped; a value that rounds up to a whole next unit is written in it).
QString formatSizeWithStyle(qint64 self, qint64 style);

// Binary digits of the absolute value; "" for 0 (5 and -5 both give "101").
QString binaryString(qint64 self);

// Device kind bits of a device family code.
enum DeviceKind : qint64 {
    DeviceKindIPod = 1,
    DeviceKindIPodGen = 2,
    DeviceKindIPodMini = 4,
    DeviceKindIPodNano = 8,
    DeviceKindIPodClassic = 16,
    DeviceKindIPodShuffle = 32,
    DeviceKindIPodTouch = 64,
    DeviceKindIPhone = 128,
    DeviceKindIPad = 256,
    DeviceKindIPadAir = 512,
    DeviceKindIPadMini = 1024,
    DeviceKindIPadPro = 2048,
};
// The kind mask of the family code the number holds; 0 for no number.
qint64 toDeviceType(const QVariant& self);

} // namespace ExtendTool
