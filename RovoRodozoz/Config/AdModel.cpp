#include "RovoRodozoz/Config/AdModel.h"

namespace RovoRodozoz {

QVariantMap AdModel::encodeWithCoder() const
{
    QVariantMap o = Platform::KeyedArchive::object(QLatin1String(className));
    RecordCoder::put(o, "title", title);
    RecordCoder::put(o, "describe", describe);
    RecordCoder::put(o, "url", url);
    RecordCoder::put(o, "backgroundPath", backgroundPath);
    RecordCoder::put(o, "backgroundMd5", backgroundMd5);
    return o;
}

AdModel AdModel::initWithCoder(const QVariantMap& coder)
{
    AdModel r;
    r.title = RecordCoder::string(coder, "title");
    r.describe = RecordCoder::string(coder, "describe");
    r.url = RecordCoder::string(coder, "url");
    r.backgroundPath = RecordCoder::string(coder, "backgroundPath");
    r.backgroundMd5 = RecordCoder::string(coder, "backgroundMd5");
    return r;
}

} // namespace RovoRodozoz
