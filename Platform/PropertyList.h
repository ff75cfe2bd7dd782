#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>

// Property lists as Qt values: dictionary -> QVariantMap, array -> QVariantList,
// string -> QString, integer -> qlonglong (qulonglong from 2^63 to 2^64 - 1, as the
// readers give it unsigned), real -> double, bool, date -> QDateTime (UTC),
// data -> QByteArray, UID -> Uid. Read through our own readers: binary
// (BinaryPropertyList.h), XML (XmlPropertyList.h), OpenStep text and ".strings" files;
// written through libplist.
namespace Platform::PropertyList {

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
// of the two readers reads but ours does not or whose values ours cannot give as that
// reader does (an integer past 64 bits, a date finer than a millisecond, text that is
// no UTF-8 where libplist gives its bytes), or a read the thread's stop flag ended
// (WalkContext); it may well be sound, and is no finding.
// Unreadable: no regular file at the path, or it could not be read.
enum class Outcome { Read, NotAList, Declined, Unreadable };

// An invalid QVariant when the bytes are no property list or the list is declined;
// outcome tells which.
QVariant fromData(const QByteArray& data, Format* format = nullptr, Outcome* outcome = nullptr);
QVariant read(const QString& path, Format* format = nullptr, Outcome* outcome = nullptr);
// The outcome fromData would give, Read meaning the bytes parse, at about the cost of
// reading them: binary lists in the forms writers make are checked by their structure,
// XML by its reader without building values (and the text decoded once); only other
// forms are read whole.
Outcome check(const QByteArray& data);
// Convenience: the top-level dictionary, empty when missing or not a dictionary.
QVariantMap readDictionary(const QString& path);

QByteArray toData(const QVariant& value, Format format);
// Written atomically (temporary file and rename); false on any failure. A link
// at path is replaced by the file, never written through.
bool write(const QString& path, const QVariant& value, Format format = Format::Binary);

// OpenStep text: dictionaries, arrays, quoted and bare strings, <hex data>, comments.
// A ".strings" file is a dictionary without the outer braces; both are accepted.
QVariant parseOpenStep(const QString& text, bool* ok = nullptr);

} // namespace Platform::PropertyList

Q_DECLARE_METATYPE(Platform::PropertyList::Uid)
