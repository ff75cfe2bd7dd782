/*
 * Scales byte counts to a unit and writes them as text. scale() picks the arithmetic and leaves
 * the unit choice to scaleIn, while recordText and sizeText hand over to other formatters after
 * limiting their arguments.
 */
#include "Corvath/util/SizeText.h"

#include "Corvath/category/NSNumberExtendTool.h"
#include "Corvath/util/GeneralUtilityAttributes.h"

#include <QStringList>

#include <limits>

namespace SizeText {

namespace {

template <class T> Scaled scaleIn(quint64 bytes, T base)
{
    if (bytes < quint64(base))
        return { double(T(bytes)), Bytes };
    const T b = T(bytes);
    const T mb = b / (base * base);
    const T kb = b / base;
    // The borders are strict: in decimal, 1000000 bytes stay 1000 KB and 1000001 become MB.
    if (mb > base)
        return { double(T(b / (base * base * base))), GB };
    if (kb > base)
        return { double(mb), MB };
    return { double(kb), KB };
}

} // namespace

Scaled scale(quint64 bytes, Scale s)
{
    switch (s) {
    case Scale::Decimal:
        return scaleIn<double>(bytes, 1000.0);
    case Scale::Binary:
        return scaleIn<double>(bytes, 1024.0);
    // A float keeps 24 bits, so 1073741825 bytes round to 1024 MB here, while Binary already gives
    // GB.
    case Scale::BinarySingle:
        return scaleIn<float>(bytes, 1024.0f);
    }
    return {};
}

QString unitName(Unit unit)
{
    switch (unit) {
    case KB:
        return QStringLiteral("KB");
    case MB:
        return QStringLiteral("MB");
    case GB:
        return QStringLiteral("GB");
    case Bytes:
        break;
    }
    return QStringLiteral("B");
}

QString fixed(double value, int places)
{
    // A precision past any float's digits only pads zeros; keep the text bounded.
    return QString::asprintf("%.*f", qBound(0, places, 64), value);
}

QString recordText(quint64 bytes)
{
    // Limited before the cast, since a larger count would turn negative.
    return ExtendTool::formatSizeWithStyle(
        qint64(qMin<quint64>(bytes, quint64(std::numeric_limits<qint64>::max()))), ExtendTool::ByteCountStyleFile);
}

QString sizeText(quint64 bytes, QString* number) { return sizeText(bytes, 2, number); }

QString sizeText(quint64 bytes, int places, QString* number)
{
    // Limited before the cast, since negative places would become a huge unsigned number.
    const QStringList parts = GeneralUtilityAttributes::getSizeAndUnitFor1000(bytes, quint32(qBound(0, places, 64)));
    if (number)
        *number = parts.value(0);
    return parts.value(0) + QLatin1Char(' ') + parts.value(1);
}

} // namespace SizeText
