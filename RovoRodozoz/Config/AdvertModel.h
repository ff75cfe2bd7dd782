#pragma once
#include "RovoRodozoz/Config/Advert.h"

#include <optional>

namespace RovoRodozoz {

// The adverts of the notice feed, kept in "notify.dat". A new record holds
// three empty adverts; one read from a file lacks those the file lacks.
struct AdvertModel {
    static constexpr const char* className = "AdvertModel";

    std::optional<Advert> initAd = Advert();
    std::optional<Advert> destoryAd = Advert();
    std::optional<Advert> uninstalledAd = Advert();
    // Absent in older files: read as empty, so later appends are kept.
    QList<Advert> timelimitAds;

    QVariantMap encodeWithCoder() const;
    static AdvertModel initWithCoder(const QVariantMap& coder);
    bool synchronized(const QString& path) const { return RecordCoder::synchronize(*this, path); }
};

} // namespace RovoRodozoz
