#include "RovoRodozoz/Config/ExtensionsConfig.h"

namespace RovoRodozoz {

QVariantMap ExtensionsConfig::encodeWithCoder() const
{
    QVariantMap o = Platform::KeyedArchive::object(QLatin1String(className));
    RecordCoder::put(o, "totalSize", qulonglong(totalSize));
    RecordCoder::put(o, "totalCount", qulonglong(totalCount));
    RecordCoder::put(o, "enableCount", qulonglong(enableCount));
    return o;
}

ExtensionsConfig ExtensionsConfig::initWithCoder(const QVariantMap& coder)
{
    ExtensionsConfig r;
    r.totalSize = RecordCoder::uint64(coder, "totalSize");
    r.totalCount = RecordCoder::uint64(coder, "totalCount");
    r.enableCount = RecordCoder::uint64(coder, "enableCount");
    return r;
}

} // namespace RovoRodozoz
