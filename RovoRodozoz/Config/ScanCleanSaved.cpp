#include "RovoRodozoz/Config/ScanCleanSaved.h"

namespace RovoRodozoz {

QVariantMap ScanCleanSaved::encodeWithCoder() const
{
    QVariantMap o = Platform::KeyedArchive::object(QLatin1String(className));
    RecordCoder::put(o, "savedDetails", RecordCoder::encodeObjects(savedDetails));
    return o;
}

ScanCleanSaved ScanCleanSaved::initWithCoder(const QVariantMap& coder)
{
    ScanCleanSaved r;
    r.savedDetails = RecordCoder::objects<SavedDetail>(coder, "savedDetails");
    return r;
}

} // namespace RovoRodozoz
