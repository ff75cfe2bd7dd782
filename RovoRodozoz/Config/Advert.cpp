/*
 * Archives one advert and reads it back through a single table of keys and members. AdvertModel
 * calls the same two methods for the adverts nested in its own record, so a change to the table
 * alters that archive too.
 */
#include "RovoRodozoz/Config/Advert.h"

namespace RovoRodozoz {

namespace {
// The archived properties, in archive order.
const auto fields = std::tuple {
    RecordCoder::field("identify", &Advert::identify),
    RecordCoder::field("preCount", &Advert::preCount),
    RecordCoder::field("url", &Advert::url),
    RecordCoder::field("adImagePath", &Advert::adImagePath),
    RecordCoder::field("adImageMd5", &Advert::adImageMd5),
    RecordCoder::field("closeWindow", &Advert::closeWindow),
    RecordCoder::field("countDown", &Advert::countDown),
};
} // namespace

QVariantMap Advert::encodeWithCoder() const { return RecordCoder::encodeRecord(*this, fields); }

Advert Advert::initWithCoder(const QVariantMap& coder) { return RecordCoder::decodeRecord<Advert>(coder, fields); }

} // namespace RovoRodozoz
