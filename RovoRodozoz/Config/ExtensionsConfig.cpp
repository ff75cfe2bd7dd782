/*
 * Archives and restores the extension figures through one field table that encodeWithCoder and
 * initWithCoder both walk, so a property left out of that table is neither written nor read back.
 */
#include "RovoRodozoz/Config/ExtensionsConfig.h"

namespace RovoRodozoz {

namespace {
// The archived properties, in archive order.
const auto fields = std::tuple {
    RecordCoder::field("totalSize", &ExtensionsConfig::totalSize),
    RecordCoder::field("totalCount", &ExtensionsConfig::totalCount),
    RecordCoder::field("enableCount", &ExtensionsConfig::enableCount),
};
} // namespace

QVariantMap ExtensionsConfig::encodeWithCoder() const { return RecordCoder::encodeRecord(*this, fields); }

ExtensionsConfig ExtensionsConfig::initWithCoder(const QVariantMap& coder)
{
    return RecordCoder::decodeRecord<ExtensionsConfig>(coder, fields);
}

} // namespace RovoRodozoz
