/*
 * Reads, checks and writes property lists by choosing a format and handing the bytes to that
 * format's reader or writer. The choice runs in a fixed order: the "bplist00" header, then the XML
 * test, then OpenStep text as the fallback for whatever is left. Reading a path loads the bytes
 * first and then takes the same route, and writing a path builds all the bytes before the file is
 * touched. Dates cross between Qt's Unix-based milliseconds and the list's 2001-based microseconds
 * here.
 */
#include "Platform/PropertyList.h"
#include "Platform/Doors/FileReplace.h"
#include "Platform/PropertyLists/BinaryPropertyList.h"
#include "Platform/PropertyLists/BinaryWriter.h"
#include "Platform/PropertyLists/OpenStepText.h"
#include "Platform/PropertyLists/ValueKinds.h"
#include "Platform/PropertyLists/XmlPropertyList.h"
#include "Platform/PropertyLists/XmlWriter.h"
#include "Platform/RegularFile.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <limits>

namespace Platform::PropertyList {

QVariant fromData(const QByteArray& data, Format* format, Outcome* outcome)
{
    Outcome ignored;
    Outcome& out = outcome ? *outcome : ignored;
    // Set before the first return, so empty data already carries its outcome.
    out = Outcome::NotAList;
    if (data.isEmpty())
        return QVariant();
    // Positions in a list are counted in 32 bits, as libplist counts them.
    if (quint64(data.size()) > UINT32_MAX) {
        out = Outcome::Declined;
        return QVariant();
    }
    if (data.startsWith("bplist00")) {
        QVariant v;
        out = readBinary(data, &v);
        if (out != Outcome::Read)
            return QVariant();
        // Written only after a successful read; on failure the caller's format keeps its earlier
        // value.
        if (format)
            *format = Format::Binary;
        return v;
    }
    bool stopped = false;
    if (looksLikeXml(data, &stopped)) {
        QVariant v;
        // A test cut short by a stop proves nothing about the bytes, so they are declined unread.
        out = stopped ? Outcome::Declined : readXml(data, &v);
        if (out != Outcome::Read)
            return QVariant();
        if (format)
            *format = Format::Xml;
        return v;
    }
    QVariant v;
    out = readOpenStep(data, &v);
    if (out != Outcome::Read)
        return QVariant();
    if (format)
        *format = Format::OpenStep;
    return v;
}

// Keeps the same tests in the same order as fromData, since both must reach the same outcome;
// change them together.
Outcome check(const QByteArray& data)
{
    if (data.isEmpty())
        return Outcome::NotAList;
    if (quint64(data.size()) > UINT32_MAX)
        return Outcome::Declined;
    // Both formats by their readers without the value: binary lists in the forms writers
    // make are decided from their structure alone.
    if (data.startsWith("bplist00"))
        return readBinary(data, nullptr);
    if (bool stopped = false; looksLikeXml(data, &stopped))
        return stopped ? Outcome::Declined : readXml(data, nullptr);
    return readOpenStep(data, nullptr);
}

QVariant readResource(const QString& path, Format* format, Outcome* outcome)
{
    bool tooLarge = false;
    const std::optional<QByteArray> data = Platform::readResource(path, kMaxRegularFileRead, &tooLarge);
    if (!data) {
        if (outcome)
            *outcome = tooLarge ? Outcome::Declined : Outcome::Unreadable;
        return QVariant();
    }
    return fromData(*data, format, outcome);
}

QVariantMap readResourceDictionary(const QString& path)
{
    const QVariant v = readResource(path);
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

Date Date::of(const QDateTime& d)
{
    // Past what microseconds in 64 bits hold, the nearest they hold.
    constexpr qint64 kMostMs = std::numeric_limits<qint64>::max() / 1000;
    // The clamp keeps the later ms * 1000 from overflowing: the bound is 9223372036854775, which
    // times 1000 still fits in 64 bits.
    const qint64 ms = std::clamp(d.toMSecsSinceEpoch() - kMacEpochOffset * 1000, -kMostMs, kMostMs);
    return Date { double(ms) / 1000.0, ms * 1000 };
}

QDateTime Date::toDateTime() const
{
    // Floor division matters before 2001: -1500 microseconds becomes -2 ms, where plain division
    // would give -1.
    return QDateTime::fromMSecsSinceEpoch(floorDiv(micros, 1000) + kMacEpochOffset * 1000, QTimeZone::utc());
}

bool isDate(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Date>() || v.typeId() == QMetaType::QDateTime;
}

QDateTime dateTime(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Date>())
        return v.value<Date>().toDateTime();
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
}

QByteArray toData(const QVariant& value, Format format)
{
    return format == Format::Binary ? writeBinary(value) : writeXml(value);
}

bool writeResource(const QString& path, const QVariant& value, Format format)
{
    const QByteArray data = toData(value, format);
    // Stops here so that a value that cannot be written never replaces a good file with an empty
    // one.
    if (data.isEmpty())
        return false;
    // Replaced beside, never written through a link standing at the name.
    return FileReplace::replaceResource(path, data);
}

} // namespace Platform::PropertyList
