/*
 * Fills, archives, restores and prints a record by walking its attribute map, with RecordValues
 * doing the reading and assigning of each property. A source dictionary is looked up by the map's
 * second name, while archives and descriptions use the first, the property name. Archiving writes
 * the class name into the root object, and unarchiving uses that name to pick a maker before any
 * value is applied. A record without a map archives no values and takes none back.
 */
#include "Marrowfield/BaseData.h"

#include "Marrowfield/RecordValues.h"
#include "Platform/KeyedArchive.h"

#include <QStringList>

namespace {

// A value as the platform describes it: a list as "(" with one item a line,
// indented, then ")"; a dictionary as "{" with one "key = value;" a line, then "}".
QString describeValue(const QVariant& value, int level)
{
    // Items sit one step deeper than the closing bracket: at level 0 they get 4 spaces and the
    // bracket none, at level 1 they get 8 and 4.
    const QString indent(4 * (level + 1), QLatin1Char(' '));
    const QString end = QString(4 * level, QLatin1Char(' '));
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        QStringList items;
        for (const QVariant& item : value.toList())
            items.append(indent + describeValue(item, level + 1));
        // The last line break is added only when there are items, so an empty list gives no blank
        // line.
        return QStringLiteral("(\n") + (items.isEmpty() ? QString() : items.join(QStringLiteral(",\n")) + u'\n') + end
            + u')';
    }
    if (value.typeId() == QMetaType::QVariantMap) {
        QString out = QStringLiteral("{\n");
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            out += indent + it.key() + QStringLiteral(" = ") + describeValue(it.value(), level + 1)
                + QStringLiteral(";\n");
        return out + end + u'}';
    }
    return value.toString();
}

} // namespace

BaseData::BaseData() = default;

BaseData::~BaseData() = default;

BaseData::AttributeMap BaseData::effectiveMap(const std::optional<QVariantMap>& dict) const
{
    if (auto map = attributeMapDictionary())
        return *map;
    // Each key stands for itself here. With neither a map nor a dictionary the result is empty,
    // and setAttributes then changes nothing.
    AttributeMap identity;
    if (dict) {
        for (auto it = dict->cbegin(); it != dict->cend(); ++it)
            identity.append({ it.key(), it.key() });
    }
    return identity;
}

void BaseData::setAttributes(const std::optional<QVariantMap>& dict)
{
    // A source key absent from the dictionary yields an invalid QVariant, the same value a nil
    // dictionary passes, so a partial dictionary also reaches the mapped properties it leaves out.
    for (const auto& [name, sourceKey] : effectiveMap(dict))
        RecordValues::assign(*this, name, dict ? dict->value(sourceKey) : QVariant());
}

QString BaseData::getSetterSelWithAttibuteName(const QString& name)
{
    if (name.isEmpty())
        return {};
    // "sortStr" becomes "setSortStr:"; only the first letter changes. Both parts go in with one
    // arg call, so a percent sign in the name is not taken for a placeholder.
    return QStringLiteral("set%1%2:").arg(name.left(1).toUpper(), name.mid(1));
}

void BaseData::encodeWithCoder(QVariantMap& object) const
{
    const auto map = attributeMapDictionary();
    if (!map)
        return;
    for (const auto& entry : *map) {
        const QVariant value = RecordValues::read(*this, entry.first);
        if (!RecordValues::isNil(value))
            Platform::KeyedArchive::encode(object, entry.first, value);
    }
}

// The values are applied on the decoding thread before the record is handed
// out, so nothing can read it half filled; the setters touch no view.
void BaseData::initWithCoder(const QVariantMap& object)
{
    const auto map = attributeMapDictionary();
    if (!map)
        return;
    for (const auto& entry : *map)
        RecordValues::assign(*this, entry.first, Platform::KeyedArchive::decode(object, entry.first));
}

QByteArray BaseData::getArchivedData() const
{
    QVariantMap root = Platform::KeyedArchive::object(QString::fromLatin1(metaObject()->className()));
    encodeWithCoder(root);
    return Platform::KeyedArchive::archivedData(root);
}

std::shared_ptr<BaseData> BaseData::unarchive(const QByteArray& data, const ArchiveClasses& classes)
{
    const auto root = Platform::KeyedArchive::unarchive(data);
    if (!root)
        return nullptr;
    const QString name = Platform::KeyedArchive::className(*root);
    for (const ArchiveClass& known : classes) {
        // An entry without a maker is passed over, so a later one with the same name can still
        // match.
        if (known.name != name || !known.make)
            continue;
        auto record = known.make();
        // The new record must report the archived class name itself; otherwise the search ends
        // with null before any value is applied to the wrong class.
        if (!record || QString::fromLatin1(record->metaObject()->className()) != name)
            return nullptr;
        record->initWithCoder(*root);
        return record;
    }
    return nullptr;
}

QString BaseData::cleanString(const QString& text)
{
    // Null text comes back as an empty string that is not null.
    QString out = text.isNull() ? QStringLiteral("") : text;
    out.remove(QLatin1Char('\n'));
    out.remove(QLatin1Char('\r'));
    return out;
}

QString BaseData::description() const
{
    QString buffer;
    buffer.reserve(100);
    if (const auto map = attributeMapDictionary()) {
        for (const auto& entry : *map) {
            const QVariant value = RecordValues::read(*this, entry.first);
            // A mapped name that is no Qt property and reads as nothing is left out, while a real
            // property without a value is still printed as nil.
            if (!value.isValid() && metaObject()->indexOfProperty(entry.first.toUtf8().constData()) < 0)
                continue;
            if (RecordValues::isNil(value))
                buffer += QStringLiteral(" [%1=nil] ").arg(entry.first);
            else
                buffer += QStringLiteral(" [%1=%2] ").arg(entry.first, describeValue(value, 0));
        }
    }
    const QString name = QString::fromLatin1(metaObject()->className());
    const QString custom = customDescription();
    if (!custom.isEmpty())
        return QStringLiteral("%1:{%2,%3}").arg(name, buffer, custom);
    return QStringLiteral("%1:{%2}").arg(name, buffer);
}
