/*
 * Checks and writes JSON values, and builds objects from interface descriptions registered by
 * name. A value is checked as a whole tree before any JSON text is made from it. The registry is
 * one table shared by the process, without a lock; fromXib looks a class up in it, runs the maker
 * found there, keeps one of the new objects and disposes of the others.
 */
#include "Corvath/category/NSObjectExtendTool.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>

#include <cmath>

namespace ExtendTool {

// Recurses through lists here and through maps by way of isValidJsonObject, so one bad value at
// any depth fails the whole tree.
bool isValidJsonValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Nullptr:
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        // JSON has no notation for infinity or NaN.
        return std::isfinite(value.toDouble());
    case QMetaType::QVariantList:
        for (const QVariant& v : value.toList()) {
            if (!isValidJsonValue(v))
                return false;
        }
        return true;
    case QMetaType::QVariantMap:
        return isValidJsonObject(value);
    default:
        return false;
    }
}

bool isValidJsonObject(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = value.toMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (!isValidJsonValue(it.value()))
            return false;
    }
    return true;
}

// The type test comes first because a bare scalar passes isValidJsonValue yet cannot be the top
// level of a QJsonDocument.
QByteArray jsonString(const QVariant& self)
{
    if (self.typeId() == QMetaType::QVariantMap && isValidJsonObject(self))
        return QJsonDocument(QJsonObject::fromVariantMap(self.toMap())).toJson(QJsonDocument::Compact);
    if (self.typeId() == QMetaType::QVariantList && isValidJsonValue(self))
        return QJsonDocument(QJsonArray::fromVariantList(self.toList())).toJson(QJsonDocument::Compact);
    return QByteArray();
}

void checkNotNull(const void* object, const QString& name)
{
    if (!object)
        throw NullPointer(name);
}

static bool isAncestor(const QObject* ancestor, const QObject* object)
{
    for (const QObject* up = object->parent(); up; up = up->parent()) {
        if (up == ancestor)
            return true;
    }
    return false;
}

namespace InterfaceFiles {

// A local static is built at first use, so files may be registered during static initialisation
// elsewhere.
static QHash<QString, Maker>& files()
{
    static QHash<QString, Maker> registered;
    return registered;
}

void registerFile(const QString& name, Maker maker) { files().insert(name, std::move(maker)); }
void unregisterFile(const QString& name) { files().remove(name); }

QList<QObject*> load(const QString& name, QObject* owner)
{
    // The maker is copied out of the table, so it may register or remove files while it runs. An
    // unknown name gives an empty function, which tests as false.
    const Maker maker = files().value(name);
    return maker ? maker(owner) : QList<QObject*>();
}

} // namespace InterfaceFiles

QObject* fromXib(const QMetaObject& cls, QObject* owner)
{
    const QString name = QString::fromLatin1(cls.className()).section(QStringLiteral("::"), -1);
    const QList<QObject*> made = InterfaceFiles::load(name, owner);
    QObject* first = nullptr;
    for (QObject* object : made) {
        // Comparing meta-objects leaves out subclasses, which a cast would let through.
        if (object && object->metaObject() == &cls) {
            first = object;
            break;
        }
    }
    // A file may list an object twice, or a child beside its parent: each
    // object is considered once, and watched, since deleting a parent deletes
    // its children.
    QList<QPointer<QObject>> rest;
    QSet<QObject*> seen;
    for (QObject* object : made) {
        if (object && object != first && !seen.contains(object)) {
            seen.insert(object);
            rest.append(object);
        }
    }
    // Watched like the others: should deleting one of them take the answer along, the caller gets
    // null and not a dangling pointer.
    const QPointer<QObject> found = first;
    for (const QPointer<QObject>& object : rest) {
        // Whether it has a parent is asked at its turn: releasing one object
        // may give another a parent. One that holds the answer stays with it.
        if (object && !object->parent() && !(found && isAncestor(object, found)))
            delete object.data();
    }
    return found.data();
}

} // namespace ExtendTool
