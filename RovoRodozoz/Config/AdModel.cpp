/*
 * Archives a banner record and reads it back through one table of keys and members. Both
 * directions walk that table, so a member missing from it is neither saved nor restored.
 */
#include "RovoRodozoz/Config/AdModel.h"

namespace RovoRodozoz {

namespace {
// The archived properties, in archive order.
const auto fields = std::tuple {
    RecordCoder::field("title", &AdModel::title),
    RecordCoder::field("describe", &AdModel::describe),
    RecordCoder::field("url", &AdModel::url),
    RecordCoder::field("backgroundPath", &AdModel::backgroundPath),
    RecordCoder::field("backgroundMd5", &AdModel::backgroundMd5),
};
} // namespace

QVariantMap AdModel::encodeWithCoder() const { return RecordCoder::encodeRecord(*this, fields); }

AdModel AdModel::initWithCoder(const QVariantMap& coder) { return RecordCoder::decodeRecord<AdModel>(coder, fields); }

} // namespace RovoRodozoz
