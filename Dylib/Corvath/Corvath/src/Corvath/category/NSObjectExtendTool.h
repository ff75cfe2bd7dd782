#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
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

// The program's interface files: descriptions built in code and registered by
// name, each making its top-level objects anew on every load and handed the
// owner, to which it may connect outlets.
namespace InterfaceFiles {
using Maker = std::function<QList<QObject*>(QObject* owner)>;
void registerFile(const QString& name, Maker maker);
void unregisterFile(const QString& name);
// The new top-level objects of the file (the caller owns those without a
// parent); empty when there is no such file.
QList<QObject*> load(const QString& name, QObject* owner);
} // namespace InterfaceFiles

// Loads the interface file named after the class (its name without namespaces)
// with the owner and answers the first top-level object whose class is exactly
// that class, for the caller to own; the other objects without a parent go,
// each once, save one that holds the answer as its parent (or further up).
// Null when there is none.
QObject* fromXib(const QMetaObject& cls, QObject* owner);
template <class T> T* fromXib(QObject* owner) { return static_cast<T*>(fromXib(T::staticMetaObject, owner)); }

} // namespace ExtendTool
