#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>

#include <stdexcept>

// Root-object helpers: JSON text of property-list-like values and a null check.
namespace ExtendTool {

class NullPointer : public std::runtime_error {
public:
    explicit NullPointer(const QString& name)
        : std::runtime_error(name.toStdString())
    {
    }
};

// Whether the value is something JSON can hold: text, numbers (finite), bools,
// null, and lists and maps of those.
bool isValidJsonValue(const QVariant& value);
bool isValidJsonObject(const QVariant& value);
// Compact JSON of a map or a list; null for anything else.
QByteArray jsonString(const QVariant& self);
// Throws NullPointer with the name as its reason when the object is missing.
void checkNotNull(const void* object, const QString& name);

} // namespace ExtendTool
