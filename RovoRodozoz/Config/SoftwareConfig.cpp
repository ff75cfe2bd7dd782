/*
 * Archives the text properties of the product section through one table used for writing and
 * reading. They are all strings, so a key that is absent or holds another type reads back as an
 * empty string, and the two cases look alike afterwards.
 */
#include "RovoRodozoz/Config/SoftwareConfig.h"

namespace RovoRodozoz {

namespace {
// The archived properties, in archive order.
const auto fields = std::tuple {
    RecordCoder::field("name", &SoftwareConfig::name),
    RecordCoder::field("version", &SoftwareConfig::version),
    RecordCoder::field("buildDate", &SoftwareConfig::buildDate),
    RecordCoder::field("minVersion", &SoftwareConfig::minVersion),
    RecordCoder::field("minItunes", &SoftwareConfig::minItunes),
    RecordCoder::field("minIosVersion", &SoftwareConfig::minIosVersion),
    RecordCoder::field("minOsxVersion", &SoftwareConfig::minOsxVersion),
};
} // namespace

QVariantMap SoftwareConfig::encodeWithCoder() const { return RecordCoder::encodeRecord(*this, fields); }

SoftwareConfig SoftwareConfig::initWithCoder(const QVariantMap& coder)
{
    return RecordCoder::decodeRecord<SoftwareConfig>(coder, fields);
}

} // namespace RovoRodozoz
