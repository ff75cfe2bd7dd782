#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Property lists as Qt values: dictionary -> QVariantMap, array -> QVariantList,
// string -> QString, integer -> qlonglong (qulonglong from 2^63 to 2^64 - 1, as the
// readers give it unsigned), real -> double, bool, date -> Date, data -> QByteArray,
// UID -> Uid. Read through our own readers: binary (BinaryPropertyList.h), XML
// (XmlPropertyList.h), OpenStep text and ".strings" files; written in binary through
// libplist, in XML in libplist's layout by our own writer; a date as it was read (a Date)
// or as a QDateTime given holds it.
namespace Platform::PropertyList {

// A date as a list holds it, in seconds from 2001-01-01 UTC (a binary list's double as it
// stands, an XML list's whole seconds), with the reader's value of it in microseconds from
// then: plistlib's where it reads the list (its datetime, rounded to the microsecond),
// else libplist's. Two dates are equal when the reader's values are. Written back as
// held: the double in a binary list, the value's whole seconds in XML (years 1 to 9999;
// XML is not written for a date outside them).
struct Date {
    double seconds = 0;
    qint64 micros = 0;

    // A QDateTime's milliseconds, as plistlib writes a datetime.
    static Date of(const QDateTime& d);
    // The value in UTC to the millisecond, what a QDateTime holds: the microseconds cut
    // toward the past.
    QDateTime toDateTime() const;
    friend bool operator==(const Date& a, const Date& b) { return a.micros == b.micros; }
};

// A date value as a QDateTime: a Date read from a list, or a QDateTime as callers make
// them; an invalid QDateTime for any other value. Where a caller of the readers meets a
// date.
QDateTime dateTime(const QVariant& v);
bool isDate(const QVariant& v);

// A binary list's UID value: a keyed archive's reference to one of its objects.
struct Uid {
    quint64 value = 0;
    friend bool operator==(Uid a, Uid b) { return a.value == b.value; }
};

enum class Format { Xml, Binary, OpenStep };

// How a read ended. A file is broken for what it is, never for what reading it costs:
// NotAList: the bytes do not parse as a property list of any format read (XML: neither
// libplist nor Python's plistlib reads them).
// Declined: a list the reader will not expand for its cost (nested deeper than any real
// list, shared items standing for more than its size justifies, a NUL inside a binary
// string, a tag of more attributes than any list has, past the read cap), XML that one
// of the two readers reads but ours does not, a list whose values ours cannot give as
// its reader does (an integer past 64 bits, a binary date past libplist's 32-bit seconds
// where only libplist reads the list, text that is no UTF-8 where libplist gives its
// bytes), or a read the thread's stop flag ended (WalkContext); it may well be sound,
// and is no finding.
// Unreadable: no regular file at the path, or it could not be read.
enum class Outcome { Read, NotAList, Declined, Unreadable };

// An invalid QVariant when the bytes are no property list or the list is declined;
// outcome tells which.
QVariant fromData(const QByteArray& data, Format* format = nullptr, Outcome* outcome = nullptr);
// By the path's text, as it stands: for a bundle's own resources and the system's
// files only; a list of the home is read through a door (Platform/Doors/Doors.h).
QVariant readResource(const QString& path, Format* format = nullptr, Outcome* outcome = nullptr);
// The outcome fromData would give, Read meaning the bytes parse, at about the cost of
// reading them: binary lists in the forms writers make are checked by their structure,
// XML by its reader without building values (and the text decoded once); only other
// forms are read whole.
Outcome check(const QByteArray& data);
// Convenience: the top-level dictionary, empty when missing or not a dictionary.
QVariantMap readResourceDictionary(const QString& path);

// Each value written so that plistlib and libplist read back the value given. Empty where
// the format cannot hold one so (XML: a date outside years 1 to 9999, a control character
// but tab, LF and CR, U+FFFE or U+FFFF), where the top value is none a list holds, or on
// any failure; a value inside that no list holds is left out.
QByteArray toData(const QVariant& value, Format format);
// Written atomically (temporary file and rename); false, the file left as it was, where
// toData gives nothing or on any failure. A link at path is replaced by the file, never
// written through; its folder is taken by the path's text, so never one of the home.
bool writeResource(const QString& path, const QVariant& value, Format format = Format::Binary);

// OpenStep text: dictionaries, arrays, quoted and bare strings, <hex data>, comments.
// A ".strings" file is a dictionary without the outer braces; both are accepted.
QVariant parseOpenStep(const QString& text, bool* ok = nullptr);

} // namespace Platform::PropertyList

Q_DECLARE_METATYPE(Platform::PropertyList::Uid)
Q_DECLARE_METATYPE(Platform::PropertyList::Date)
