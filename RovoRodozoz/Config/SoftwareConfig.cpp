#include "RovoRodozoz/Config/SoftwareConfig.h"

namespace RovoRodozoz {

QVariantMap SoftwareConfig::encodeWithCoder() const
{
    QVariantMap o = Platform::KeyedArchive::object(QLatin1String(className));
    RecordCoder::put(o, "name", name);
    RecordCoder::put(o, "version", version);
    RecordCoder::put(o, "buildDate", buildDate);
    RecordCoder::put(o, "minVersion", minVersion);
    RecordCoder::put(o, "minItunes", minItunes);
    RecordCoder::put(o, "minIosVersion", minIosVersion);
    RecordCoder::put(o, "minOsxVersion", minOsxVersion);
    return o;
}

SoftwareConfig SoftwareConfig::initWithCoder(const QVariantMap& coder)
{
    SoftwareConfig r;
    r.name = RecordCoder::string(coder, "name");
    r.version = RecordCoder::string(coder, "version");
    r.buildDate = RecordCoder::string(coder, "buildDate");
    r.minVersion = RecordCoder::string(coder, "minVersion");
    r.minItunes = RecordCoder::string(coder, "minItunes");
    r.minIosVersion = RecordCoder::string(coder, "minIosVersion");
    r.minOsxVersion = RecordCoder::string(coder, "minOsxVersion");
    return r;
}

} // namespace RovoRodozoz
