/*
 * Turns byte counts into display text, with small helpers for file sizes, random bytes,
 * identifiers and hex digits. The text methods that take reserved scale the count through SizeText
 * and end in localizedText, which adds the translated unit. Those without it let
 * GeneralUtilityAttributes do the scaling and join the two parts in compact. Nothing is kept
 * between calls.
 */
#include "Corvath/util/GeneralUtilitySizes.h"

#include "Corvath/category/NSStringExtendToolEdit.h"
#include "Corvath/util/GeneralUtilityAttributes.h"
#include "Corvath/util/SizeText.h"

#include "Platform/Localization.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QUuid>

#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString unitText(const char* key) { return Platform::localized(QLatin1String(key)); }

QString compact(const QStringList& numberAndUnit)
{
    // Without both a number and a unit the result is empty but not null.
    if (numberAndUnit.size() < 2)
        return QStringLiteral("");
    return ExtendTool::formatFloat(double(numberAndUnit[0].toFloat())) + numberAndUnit[1];
}

double convert(quint64 size, qint64* unit, SizeText::Scale scale)
{
    const SizeText::Scaled s = SizeText::scale(size, scale);
    if (unit)
        *unit = s.unit;
    return s.value;
}

// The localised text: bytes whole, the other units through rounding().
QString localizedText(const SizeText::Scaled& s, int reserved)
{
    static const char* const kUnitKeys[] = { "MSG_Size_B", "MSG_Size_KB", "MSG_Size_MB", "MSG_Size_GB" };
    // The unit serves as an index, so the keys must stay in the order B, KB, MB, GB.
    const QString unit = unitText(kUnitKeys[s.unit]);
    if (s.unit == SizeText::Bytes)
        return SizeText::fixed(s.value, 0) + unit;
    return GeneralUtilitySizes::rounding(s.value, reserved, unit);
}

} // namespace

QString GeneralUtilitySizes::getFileSizeStringFor1000(quint64 size, int reserved)
{
    return localizedText(SizeText::scale(size, SizeText::Scale::Decimal), reserved);
}

QString GeneralUtilitySizes::getFileSizeString(quint64 size, int reserved)
{
    const SizeText::Scaled s = SizeText::scale(size, SizeText::Scale::Binary);
    // Gigabytes always with one place.
    return localizedText(s, s.unit == SizeText::GB ? 1 : reserved);
}

QString GeneralUtilitySizes::rounding(double value, int reserved, const QString& capacityUnit)
{
    const int places = reserved >= 0 && reserved <= 6 ? reserved : 2;
    // With 2 places 1.5 becomes "1.50" first and then "1.5", so the unit "MB" gives "1.5 MB".
    const QString number = ExtendTool::zeredaDedundantZero(QString::asprintf("%.*f", places, value));
    return number + QLatin1Char(' ') + capacityUnit;
}

QString GeneralUtilitySizes::getFileSizeStringFor1000(quint64 size)
{
    return compact(GeneralUtilityAttributes::getSizeAndUnitFor1000(size));
}

QString GeneralUtilitySizes::getFileSizeString(quint64 size)
{
    return compact(GeneralUtilityAttributes::getSizeAndUnitFor1024(size));
}

double GeneralUtilitySizes::convertSize(quint64 size, qint64* refSizeUnit)
{
    return convert(size, refSizeUnit, SizeText::Scale::Binary);
}

double GeneralUtilitySizes::convertSizeFor1000(quint64 size, qint64* refSizeUnit) const
{
    return convert(size, refSizeUnit, SizeText::Scale::Decimal);
}

quint64 GeneralUtilitySizes::fileSizeAtPath(const QString& path)
{
    struct stat st;
    // A folder gives the size of its own entry, not of its contents. A result of 0 can mean an
    // empty file as well as a failed read.
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return quint64(st.st_size);
}

QByteArray GeneralUtilitySizes::bigInteger(int bits)
{
    if (bits < 0)
        return {};
    const int n = (bits + 7) / 8;
    QByteArray out(n, '\0');
    if (n == 0)
        return out;
    // From the system's random source, not a generator reseeded from the processor clock.
    for (int i = 0; i < n; i += 4) {
        const quint32 r = QRandomGenerator::system()->generate();
        // Each draw fills up to four bytes; for 6 bytes the second draw supplies only two.
        for (int j = 0; j < 4 && i + j < n; ++j)
            out[i + j] = char((r >> (8 * j)) & 0xFF);
    }
    // For 12 bits n is 2, keep is 4 and the mask 0x0F clears the upper half of the first byte; for
    // 16 bits keep is 8 and nothing is cleared.
    const int keep = bits - 8 * (n - 1);
    out[0] = char(uchar(out[0]) & uchar((1u << keep) - 1));
    return out;
}

QString GeneralUtilitySizes::generateUUID() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

char GeneralUtilitySizes::intToHex(int value)
{
    // A negative value wraps to a very large unsigned one, so it fails both range tests and ends
    // as a blank.
    const unsigned v = unsigned(value);
    if (v < 10)
        return char('0' + v);
    if (v < 16)
        return char('a' + (v - 10));
    return ' ';
}
