/*
 * Turns plain numbers into other forms: a byte count into readable text, an integer into binary
 * digits, and a device family code into a bit mask. The functions share no state and call none of
 * each other. Both signed conversions first take the magnitude as an unsigned word, so the most
 * negative value needs no special case.
 */
#include "Corvath/category/NSNumberExtendTool.h"

#include <QLocale>

#include <cmath>
#include <iterator>

namespace ExtendTool {

QString formatSizeWithStyle(qint64 self, qint64 style)
{
    static const char* const kUnits[] = { "KB", "MB", "GB", "TB", "PB", "EB" };
    const double base = style == ByteCountStyleMemory || style == ByteCountStyleBinary ? 1024.0 : 1000.0;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString sign = self < 0 ? QStringLiteral("-") : QString();
    // The magnitude of the most negative count still fits an unsigned word.
    const quint64 magnitude = self < 0 ? quint64(0) - quint64(self) : quint64(self);
    if (magnitude == 0)
        return QStringLiteral("0 KB"); // the formatter's "Zero KB", with "Zero" as "0"
    // The locale groups digits, so with base 1024 a count of 1023 reads "1,023 bytes".
    if (double(magnitude) < base)
        return sign + english.toString(magnitude)
            + (magnitude == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));

    double value = double(magnitude) / base;
    int unit = 0;
    const int last = int(std::size(kUnits)) - 1;
    for (;;) {
        const int places = unit == 0 ? 0 : unit == 1 ? 1 : 2;
        const double scale = std::pow(10.0, places);
        const double rounded = std::round(value * scale) / scale;
        // The test uses the rounded value, so 999999 bytes at base 1000 first rounds to 1000 KB,
        // moves on and comes out as "1 MB". At the last unit the loop ends whatever the size.
        if (rounded >= base && unit < last) {
            value /= base;
            ++unit;
            continue;
        }
        QString number = english.toString(rounded, 'f', places);
        // Without this check the zeros of a whole number would go too, and "100" would shrink to
        // "1".
        if (number.contains(QLatin1Char('.'))) {
            while (number.endsWith(QLatin1Char('0')))
                number.chop(1);
            if (number.endsWith(QLatin1Char('.')))
                number.chop(1);
        }
        return sign + number + QLatin1Char(' ') + QLatin1String(kUnits[unit]);
    }
}

QString binaryString(qint64 self)
{
    QString out(QStringLiteral(""));
    // Halving yields the lowest digit first, hence the prepending.
    for (quint64 v = self < 0 ? quint64(0) - quint64(self) : quint64(self); v != 0; v /= 2)
        out.prepend(QLatin1Char(v % 2 ? '1' : '0'));
    return out;
}

qint64 toDeviceType(const QVariant& self)
{
    bool ok = false;
    const qint64 c = self.toLongLong(&ok);
    if (!self.isValid() || self.isNull() || !ok)
        return 0;
    qint64 mask = 0;
    // The tests are independent and their bits add up: 7 gives 1 + 8 = 9, and 4001 gives 256 + 512
    // = 768.
    if (c >= 1 && c <= 1999)
        mask |= DeviceKindIPod;
    if (c == 1 || c == 2 || c == 4 || c == 5 || c == 6)
        mask |= DeviceKindIPodGen;
    if (c == 3)
        mask |= DeviceKindIPodMini;
    if ((c >= 7 && c <= 9) || (c >= 12 && c <= 20))
        mask |= DeviceKindIPodNano;
    if (c == 11)
        mask |= DeviceKindIPodClassic;
    if (c >= 101 && c <= 999)
        mask |= DeviceKindIPodShuffle;
    if (c >= 1001 && c <= 1999)
        mask |= DeviceKindIPodTouch;
    if (c >= 2001 && c <= 2999)
        mask |= DeviceKindIPhone;
    if (c >= 3001)
        mask |= DeviceKindIPad;
    if (c >= 4001 && c <= 4999)
        mask |= DeviceKindIPadAir;
    if (c >= 5001 && c <= 5999)
        mask |= DeviceKindIPadMini;
    if (c >= 6001)
        mask |= DeviceKindIPadPro;
    return mask;
}

} // namespace ExtendTool
