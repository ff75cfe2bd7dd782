#include "Platform/KeyedArchive.h"
#include "Platform/FileReplace.h"
#include "Platform/PropertyList.h"
#include "Platform/RegularFile.h"

#include <QDateTime>

namespace Platform::KeyedArchive {

namespace {
const QString kClass = QStringLiteral("$class");
const QString kArchiver = QStringLiteral("$archiver");
const QString kTop = QStringLiteral("$top");
const QString kArchiverName = QStringLiteral("RovoRodozozKeyedArchiver");
}

QVariantMap object(const QString& name) { return { { kClass, name } }; }

QString className(const QVariantMap& obj) { return obj.value(kClass).toString(); }

bool isObject(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantMap && !className(value.toMap()).isEmpty();
}

void encode(QVariantMap& obj, const QString& key, const QVariant& value)
{
    // Qt 6 no longer calls a variant holding a null string null: ask the value itself.
    if (!value.isValid() || value.isNull())
        return;
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return;
    if (value.typeId() == QMetaType::QByteArray && value.toByteArray().isNull())
        return;
    if (value.typeId() == QMetaType::QDateTime && !value.toDateTime().isValid())
        return;
    obj.insert(key, value);
}

QVariant decode(const QVariantMap& obj, const QString& key)
{
    auto it = obj.constFind(key);
    if (it != obj.constEnd())
        return *it;
    it = obj.constFind(QLatin1Char('_') + key);
    if (it != obj.constEnd())
        return *it;
    return {};
}

QByteArray archivedData(const QVariantMap& root)
{
    const QVariantMap archive { { kArchiver, kArchiverName }, { QStringLiteral("$version"), 100000 },
        { kTop, QVariantMap { { QStringLiteral("root"), root } } } };
    return PropertyList::toData(archive, PropertyList::Format::Binary);
}

std::optional<QVariantMap> unarchive(const QByteArray& data)
{
    const QVariant parsed = PropertyList::fromData(data);
    if (parsed.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap archive = parsed.toMap();
    if (archive.value(kArchiver).toString() != kArchiverName)
        return std::nullopt;
    const QVariant root = archive.value(kTop).toMap().value(QStringLiteral("root"));
    if (!isObject(root))
        return std::nullopt;
    return root.toMap();
}

QByteArray archivedStrings(const QStringList& strings)
{
    const QVariantMap archive { { kArchiver, kArchiverName }, { QStringLiteral("$version"), 100000 },
        { kTop, QVariantMap { { QStringLiteral("root"), QVariant(strings) } } } };
    return PropertyList::toData(archive, PropertyList::Format::Binary);
}

std::optional<QStringList> unarchiveStrings(const QByteArray& data)
{
    const QVariant parsed = PropertyList::fromData(data);
    if (parsed.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap archive = parsed.toMap();
    if (archive.value(kArchiver).toString() != kArchiverName)
        return std::nullopt;
    const QVariant root = archive.value(kTop).toMap().value(QStringLiteral("root"));
    if (root.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList strings;
    for (const QVariant& item : root.toList()) {
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
        strings.append(item.toString());
    }
    return strings;
}

bool archiveRootObject(const QVariantMap& root, const QString& path)
{
    const QByteArray data = archivedData(root);
    if (data.isEmpty())
        return false;
    // Replaced beside, never written through a link standing at the name.
    return FileReplace::replaceFile(path, data);
}

std::optional<QVariantMap> unarchiveFile(const QString& path)
{
    const std::optional<QByteArray> data = readRegularFile(path);
    if (!data)
        return std::nullopt;
    return unarchive(*data);
}

} // namespace Platform::KeyedArchive
