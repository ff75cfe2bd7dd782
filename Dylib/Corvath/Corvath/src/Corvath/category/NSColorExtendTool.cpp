#include "Corvath/category/NSColorExtendTool.h"

#include <QDebug>

#include <QList>
#include <algorithm>

namespace ExtendTool {

QColor colorWithRGBA(const QString& text)
{
    const QColor black = QColor::fromRgbF(0, 0, 0, 1);
    if (!text.startsWith(u'#'))
        return black;
    const QString digits = text.mid(1);
    const qsizetype n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) {
        qWarning().noquote() << QStringLiteral(
            "Invalid RGB string: '%1', number of characters after '#' should be either 3, 4, 6 or 8")
                                    .arg(text);
        return black;
    }
    const int width = n <= 4 ? 1 : 2;
    const double scale = n <= 4 ? 15.0 : 255.0;
    QList<double> parts;
    for (qsizetype i = 0; i < n; i += width) {
        bool ok = false;
        const uint v = digits.mid(i, width).toUInt(&ok, 16);
        if (!ok)
            return black;
        parts.append(v / scale);
    }
    if (parts.size() == 3)
        parts.append(1.0);
    return QColor::fromRgbF(float(parts[0]), float(parts[1]), float(parts[2]), float(parts[3]));
}

QColor colorFromRGB(const QString& text, double alpha)
{
    QColor c = colorWithRGBA(text);
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

QColor csClearColor() { return QColor(0, 0, 0, 0); }

} // namespace ExtendTool
