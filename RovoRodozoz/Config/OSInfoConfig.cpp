/*
 * Turns the installed application figures into an archived object and back, with a single table of
 * keys and members serving both directions. Renaming a key makes values stored under the old one
 * read back as zero, false or empty.
 */
#include "RovoRodozoz/Config/OSInfoConfig.h"

namespace RovoRodozoz {

namespace {
// The archived properties, in archive order.
const auto fields = std::tuple {
    RecordCoder::field("appTotalSize", &OSInfoConfig::appTotalSize),
    RecordCoder::field("appTotalCount", &OSInfoConfig::appTotalCount),
    RecordCoder::field("x86TotalCount", &OSInfoConfig::x86TotalCount),
    RecordCoder::field("leftoverCount", &OSInfoConfig::leftoverCount),
    RecordCoder::field("loginOpen", &OSInfoConfig::loginOpen),
    RecordCoder::field("keepOpen", &OSInfoConfig::keepOpen),
    RecordCoder::field("detectionTrash", &OSInfoConfig::detectionTrash),
    RecordCoder::field("menuPath", &OSInfoConfig::menuPath),
};
} // namespace

QVariantMap OSInfoConfig::encodeWithCoder() const { return RecordCoder::encodeRecord(*this, fields); }

OSInfoConfig OSInfoConfig::initWithCoder(const QVariantMap& coder)
{
    // menuPath comes back empty unless a string was archived, while the counts go through
    // QVariant's conversion.
    return RecordCoder::decodeRecord<OSInfoConfig>(coder, fields);
}

} // namespace RovoRodozoz
