#include "Corvath/category/NSObjectExtendTool.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace ExtendTool {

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

namespace InterfaceFiles {

static QHash<QString, Maker>& files()
{
    static QHash<QString, Maker> registered;
    return registered;
}

void registerFile(const QString& name, Maker maker) { files().insert(name, std::move(maker)); }
void unregisterFile(const QString& name) { files().remove(name); }

QList<QObject*> load(const QString& name, QObject* owner)
{
    const Maker maker = files().value(name);
    return maker ? maker(owner) : QList<QObject*>();
}

} // namespace InterfaceFiles

QObject* fromXib(const QMetaObject& cls, QObject* owner)
{
    const QString name = QString::fromLatin1(cls.className()).section(QStringLiteral("::"), -1);
    QObject* found = nullptr;
    for (QObject* made : InterfaceFiles::load(name, owner)) {
        if (!found && made && made->metaObject() == &cls)
            found = made;
        else if (made && !made->parent())
            delete made;
    }
    return found;
}

} // namespace ExtendTool
