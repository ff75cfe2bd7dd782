#include "Corvath/category/NSDictionaryExtendTool.h"

#include "Platform/PropertyList.h"

namespace ExtendTool {

QVariant dictionaryFromData(const QByteArray& data)
{
    if (data.isEmpty())
        return QVariant();
    return Platform::PropertyList::fromData(data);
}

bool containsKey(const QVariantMap& self, const QString& key) { return !key.isNull() && self.contains(key); }

} // namespace ExtendTool
