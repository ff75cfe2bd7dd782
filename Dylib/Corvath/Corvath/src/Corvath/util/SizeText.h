#pragma once
#include <QString>
#include <QtGlobal>

// The one size formatter behind the named size texts (GeneralUtilitySizes,
// GeneralUtilityAttributes, the pages' "12.35 MB"): a byte count scaled to
// B, KB, MB or GB, then written with the places each text asks for.
namespace SizeText {

enum Unit : qint64 { Bytes = 0, KB = 1, MB = 2, GB = 3 };

// The base and the arithmetic of a scale. The attribute facet's binary texts
// have always computed in single precision, which shows at unit borders.
enum class Scale { Decimal, Binary, BinarySingle };

struct Scaled {
    double value = 0;
    Unit unit = Bytes;
};

// Below one base: bytes as they are. Above: GB when the count passes a base
// of MB, MB when it passes a base of KB, else KB.
Scaled scale(quint64 bytes, Scale s);
// "B", "KB", "MB", "GB".
QString unitName(Unit unit);
// The value with places decimals (at most 64).
QString fixed(double value, int places);

// The size text every record shows: the byte-count formatter's file style
// (ExtendTool::formatSizeWithStyle), a count past the signed range held at its end.
QString recordText(quint64 bytes);

// The one way a screen writes a size: decimal units, the number and its unit
// apart, bytes whole ("0 B", "999 B"), larger units with two places ("12.35 MB"),
// or places when a text asks for fewer; the number alone in *number when asked.
QString sizeText(quint64 bytes, QString* number = nullptr);
QString sizeText(quint64 bytes, int places, QString* number = nullptr);

} // namespace SizeText
