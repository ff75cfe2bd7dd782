#pragma once
#include <QString>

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

} // namespace ExtendTool
