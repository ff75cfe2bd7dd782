#include "RovoRodozoz/Config/Advert.h"

namespace RovoRodozoz {

QVariantMap Advert::encodeWithCoder() const
{
    QVariantMap o = Platform::KeyedArchive::object(QLatin1String(className));
    RecordCoder::put(o, "identify", qlonglong(identify));
    RecordCoder::put(o, "preCount", qlonglong(preCount));
    RecordCoder::put(o, "url", url);
    RecordCoder::put(o, "adImagePath", adImagePath);
    RecordCoder::put(o, "adImageMd5", adImageMd5);
    RecordCoder::put(o, "closeWindow", closeWindow);
    RecordCoder::put(o, "countDown", qlonglong(countDown));
    return o;
}

Advert Advert::initWithCoder(const QVariantMap& coder)
{
    Advert r;
    r.identify = RecordCoder::int64(coder, "identify");
    r.preCount = RecordCoder::int64(coder, "preCount");
    r.url = RecordCoder::string(coder, "url");
    r.adImagePath = RecordCoder::string(coder, "adImagePath");
    r.adImageMd5 = RecordCoder::string(coder, "adImageMd5");
    r.closeWindow = RecordCoder::boolean(coder, "closeWindow");
    r.countDown = int32_t(RecordCoder::int64(coder, "countDown"));
    return r;
}

} // namespace RovoRodozoz
