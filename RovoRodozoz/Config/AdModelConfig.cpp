#include "RovoRodozoz/Config/AdModelConfig.h"

namespace RovoRodozoz {

QVariantMap AdModelConfig::encodeWithCoder() const
{
    QVariantMap o = Platform::KeyedArchive::object(QLatin1String(className));
    RecordCoder::put(o, "ads", RecordCoder::encodeObjects(ads));
    RecordCoder::put(o, "appIdentifiers", QVariant(appIdentifiers).toList());
    RecordCoder::put(o, "planUpdateDate", planUpdateDate);
    RecordCoder::put(o, "planCount", qulonglong(planCount));
    RecordCoder::put(o, "newAddTitle", newAddTitle);
    RecordCoder::put(o, "newAddDescribe", newAddDescribe);
    RecordCoder::put(o, "specialUpdateDate", specialUpdateDate);
    RecordCoder::put(o, "specialCount", qulonglong(specialCount));
    return o;
}

AdModelConfig AdModelConfig::initWithCoder(const QVariantMap& coder)
{
    AdModelConfig r;
    r.ads = RecordCoder::objects<AdModel>(coder, "ads");
    r.appIdentifiers = RecordCoder::strings(coder, "appIdentifiers");
    r.planUpdateDate = RecordCoder::string(coder, "planUpdateDate");
    r.planCount = RecordCoder::uint64(coder, "planCount");
    r.newAddTitle = RecordCoder::string(coder, "newAddTitle");
    r.newAddDescribe = RecordCoder::string(coder, "newAddDescribe");
    r.specialUpdateDate = RecordCoder::string(coder, "specialUpdateDate");
    r.specialCount = RecordCoder::uint64(coder, "specialCount");
    return r;
}

} // namespace RovoRodozoz
