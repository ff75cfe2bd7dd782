/*
 * Archives the notice feed's adverts key by key, without a field table. An optional advert that is
 * unset is left out of the archive, and one that is absent reads back as unset.
 */
#include "RovoRodozoz/Config/AdvertModel.h"

namespace RovoRodozoz {

namespace {
std::optional<Advert> advertAt(const QVariantMap& coder, const char* key)
{
    const QVariant v = RecordCoder::value(coder, key);
    // A value that is no archived object, or one of another class, counts as no advert and is not
    // decoded.
    if (!Platform::KeyedArchive::isObject(v)
        || Platform::KeyedArchive::className(v.toMap()) != QLatin1String(Advert::className))
        return std::nullopt;
    return Advert::initWithCoder(v.toMap());
}
}

QVariantMap AdvertModel::encodeWithCoder() const
{
    QVariantMap o = Platform::KeyedArchive::object(QLatin1String(className));
    if (initAd)
        RecordCoder::put(o, "initAd", initAd->encodeWithCoder());
    if (destoryAd)
        RecordCoder::put(o, "destoryAd", destoryAd->encodeWithCoder());
    if (uninstalledAd)
        RecordCoder::put(o, "uninstalledAd", uninstalledAd->encodeWithCoder());
    RecordCoder::put(o, "timelimitAds", RecordCoder::encodeObjects(timelimitAds));
    return o;
}

AdvertModel AdvertModel::initWithCoder(const QVariantMap& coder)
{
    AdvertModel r;
    // These assignments also replace the empty adverts a new record starts with, so a key the
    // archive lacks ends as nullopt.
    r.initAd = advertAt(coder, "initAd");
    r.destoryAd = advertAt(coder, "destoryAd");
    r.uninstalledAd = advertAt(coder, "uninstalledAd");
    r.timelimitAds = RecordCoder::objects<Advert>(coder, "timelimitAds");
    return r;
}

} // namespace RovoRodozoz
