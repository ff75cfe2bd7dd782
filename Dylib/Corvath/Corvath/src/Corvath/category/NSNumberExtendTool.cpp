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
        if (rounded >= base && unit < last) {
            value /= base;
            ++unit;
            continue;
        }
        QString number = english.toString(rounded, 'f', places);
        if (number.contains(QLatin1Char('.'))) {
            while (number.endsWith(QLatin1Char('0')))
                number.chop(1);
            if (number.endsWith(QLatin1Char('.')))
                number.chop(1);
        }
        return sign + number + QLatin1Char(' ') + QLatin1String(kUnits[unit]);
    }
}

} // namespace ExtendTool
