/*
 * Archives the feed's banners, application identifiers and tip figures, and reads them back. Both
 * directions share one table, so a new member needs an entry there to be saved and restored.
 */
#include "RovoRodozoz/Config/AdModelConfig.h"

namespace RovoRodozoz {

namespace {
// The archived properties, in archive order.
const auto fields = std::tuple {
    RecordCoder::field("ads", &AdModelConfig::ads),
    RecordCoder::field("appIdentifiers", &AdModelConfig::appIdentifiers),
    RecordCoder::field("planUpdateDate", &AdModelConfig::planUpdateDate),
    RecordCoder::field("planCount", &AdModelConfig::planCount),
    RecordCoder::field("newAddTitle", &AdModelConfig::newAddTitle),
    RecordCoder::field("newAddDescribe", &AdModelConfig::newAddDescribe),
    RecordCoder::field("specialUpdateDate", &AdModelConfig::specialUpdateDate),
    RecordCoder::field("specialCount", &AdModelConfig::specialCount),
};
} // namespace

QVariantMap AdModelConfig::encodeWithCoder() const { return RecordCoder::encodeRecord(*this, fields); }

// Values are found by key, so renaming a key in the table leaves what was saved under the old name
// unread.
AdModelConfig AdModelConfig::initWithCoder(const QVariantMap& coder)
{
    return RecordCoder::decodeRecord<AdModelConfig>(coder, fields);
}

} // namespace RovoRodozoz
