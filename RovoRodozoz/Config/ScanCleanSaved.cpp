/*
 * Archives the list of SavedDetail records under a single key, each as its own object; on reading,
 * array entries of another class are skipped.
 */
#include "RovoRodozoz/Config/ScanCleanSaved.h"

namespace RovoRodozoz {

namespace {
// The archived properties, in archive order.
const auto fields = std::tuple {
    RecordCoder::field("savedDetails", &ScanCleanSaved::savedDetails),
};
} // namespace

QVariantMap ScanCleanSaved::encodeWithCoder() const { return RecordCoder::encodeRecord(*this, fields); }

ScanCleanSaved ScanCleanSaved::initWithCoder(const QVariantMap& coder)
{
    return RecordCoder::decodeRecord<ScanCleanSaved>(coder, fields);
}

} // namespace RovoRodozoz
