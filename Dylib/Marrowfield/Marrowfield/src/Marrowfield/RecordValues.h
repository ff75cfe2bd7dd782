#pragma once
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Values from outside (a dictionary, an archive, JSON) made fit for a record's
// field. Nothing from there is trusted: a value of another type, a number out
// of the field's range, a text holding a NUL or an archived object gives the
// field its default. A field of any value (QVariant) takes any other value as
// it is.
namespace RecordValues {

// The value as the field type wants it, else that type's default.
QVariant coerce(const QVariant& value, QMetaType target);
// Writes the value through the record's writable property of that name;
// false when it has none.
bool assign(QObject& record, const QString& property, const QVariant& value);
// Every key of the dictionary that names a writable property, through assign.
void assignAll(QObject& record, const QVariantMap& dict);
// The property's value; invalid when the record has no such property.
QVariant read(const QObject& record, const QString& property);
// Nil as an archive or a description sees it: invalid, a null text or data,
// an invalid date, a null image.
bool isNil(const QVariant& value);

} // namespace RecordValues
