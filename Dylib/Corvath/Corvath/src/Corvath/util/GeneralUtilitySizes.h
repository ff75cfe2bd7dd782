#pragma once
#include <QByteArray>
#include <QString>

// Size strings and sizes (a facet of GeneralUtility).
class GeneralUtilitySizes {
public:
    // Localised size texts ("MSG_Size_B" ... "MSG_Size_GB"): "999B", "1.5 MB".
    // reserved: decimal places 0-6, anything else gives 2.
    static QString getFileSizeStringFor1000(quint64 size, int reserved);
    static QString getFileSizeString(quint64 size, int reserved);
    // The value with reserved places, trailing zeros dropped, a blank and the unit.
    static QString rounding(double value, int reserved, const QString& capacityUnit);
    // Compact texts, not localised: "1.5MB".
    static QString getFileSizeStringFor1000(quint64 size);
    static QString getFileSizeString(quint64 size);
    // The size in its unit; *refSizeUnit (when given) gets 0 B, 1 KB, 2 MB or 3 GB.
    static double convertSize(quint64 size, qint64* refSizeUnit);
    double convertSizeFor1000(quint64 size, qint64* refSizeUnit) const;

    // The item's own size (a link is not followed); 0 when it cannot be read.
    static quint64 fileSizeAtPath(const QString& path);

    // (bits + 7) / 8 random bytes, the first masked to the asked bits; null for a negative count.
    static QByteArray bigInteger(int bits);
    static QString generateUUID();
    // 0-15 -> '0'-'9', 'a'-'f'; anything else a blank.
    static char intToHex(int value);
};
