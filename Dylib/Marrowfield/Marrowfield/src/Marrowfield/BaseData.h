#pragma once
#include "Marrowfield/BaseNode.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QVariantMap>

#include <functional>
#include <optional>

class BaseData;

// One class an archive may make: its name as archived and a maker.
struct ArchiveClass {
    QString name;
    std::function<std::shared_ptr<BaseData>()> make;
};
using ArchiveClasses = QList<ArchiveClass>;

template <class T> ArchiveClass archiveClass()
{
    return { QString::fromLatin1(T::staticMetaObject.className()), [] { return std::make_shared<T>(); } };
}

// A tree node whose properties are filled from a dictionary, archived and
// printed through one table, its attribute map: property name to the key
// the value sits under in a source dictionary. Mapped properties are Qt
// properties of the subclass; values from outside are never trusted
// (RecordValues).
class BaseData : public BaseNode {
    Q_OBJECT

public:
    // Property name first, source key second, in map order.
    using AttributeMap = QList<QPair<QString, QString>>;

    BaseData();
    ~BaseData() override;

    // None here; a subclass answers its own.
    virtual std::optional<AttributeMap> attributeMapDictionary() const { return std::nullopt; }
    virtual QString customDescription() const { return {}; }

    // A nil dictionary (nullopt) clears every mapped property. Without a map
    // every key of the dictionary that names a writable property is applied.
    void setAttributes(const std::optional<QVariantMap>& dict);
    static QString getSetterSelWithAttibuteName(const QString& name);

    // The mapped properties that are not nil, each under its own name.
    void encodeWithCoder(QVariantMap& object) const;
    // Every mapped property from the archived object; a value of the wrong
    // kind gives the property its default.
    void initWithCoder(const QVariantMap& object);
    QByteArray getArchivedData() const;
    // The record archived in data, when its class is one of classes; null
    // for anything else.
    static std::shared_ptr<BaseData> unarchive(const QByteArray& data, const ArchiveClasses& classes);

    static QString cleanString(const QString& text);
    virtual QString description() const;

    template <class T> static std::shared_ptr<T> initWithDict(const std::optional<QVariantMap>& dict)
    {
        auto record = std::make_shared<T>();
        record->setAttributes(dict);
        return record;
    }

private:
    AttributeMap effectiveMap(const std::optional<QVariantMap>& dict) const;
};
