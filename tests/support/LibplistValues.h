#pragma once
// What libplist reads from a binary property list, turned into Qt values as our reader
// turned libplist's tree before it read binary lists itself: the reference that reader is
// held to. libplist recurses with the nesting and copies every shared item, so only for
// lists it can take (see libplistCanTake).
#include <QByteArray>
#include <QVariant>

namespace LibplistValues {

// libplist's value of a binary list; invalid when libplist refuses it. `unholdable` set
// where a value is none our reader can give as libplist gives it: text that is no UTF-8,
// a date past its getter's 32-bit seconds. A date is the double libplist holds with its
// getter's value; an integer past 2^63 is a qulonglong where libplist gives it unsigned.
QVariant read(const QByteArray& data, bool* unholdable = nullptr);

// libplist's value of an XML list; invalid when libplist refuses it. Dates to the second
// wherever they are (its date getter cuts seconds to 32 bits).
QVariant readXml(const QByteArray& data, bool* unholdable = nullptr);

// Whether libplist 2.2 reads the bytes within `most` nodes, 64 bytes of text a node and
// `deepest` levels: its walk
// followed over the offset table (a reference back into its own path ends it, as there),
// never building anything. False for anything past either: libplist would recurse past
// its stack or copy shared items out of all measure.
bool libplistCanTake(const QByteArray& data, quint64 most = quint64(1) << 16, quint32 deepest = 1000);

// Equal as values, type for type; reals bit for bit, so NaN equals NaN and -0 is not 0;
// dates by their values and, where both know them, their seconds bit for bit.
bool same(const QVariant& a, const QVariant& b);

} // namespace LibplistValues
