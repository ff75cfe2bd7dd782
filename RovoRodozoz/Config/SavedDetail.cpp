/*
 * Resets, compares, hashes and archives the figures of one junk root. Comparison and hash cover
 * the same properties as the archive table, so a new property has to be added in all three places.
 */
#include "RovoRodozoz/Config/SavedDetail.h"

namespace RovoRodozoz {

void SavedDetail::reset(const QDateTime& now)
{
    *this = SavedDetail();
    // The dates are set after the assignment above, which would otherwise wipe them. Both being
    // valid, the reset record can equal another one.
    lastUpdateDate = now;
    rollbackDate = now;
}

bool SavedDetail::isEqual(const SavedDetail& o) const
{
    // Qt counts two invalid dates as equal, hence the validity test: a record with a missing date
    // is not even equal to itself.
    auto sameDate = [](const QDateTime& a, const QDateTime& b) { return a.isValid() && a == b; };
    return identifier == o.identifier && state == o.state && sameDate(lastUpdateDate, o.lastUpdateDate)
        && lastTotalSize == o.lastTotalSize && lastTotalCount == o.lastTotalCount
        && lastDeletedSize == o.lastDeletedSize && lastDeletedCount == o.lastDeletedCount
        && sameDate(rollbackDate, o.rollbackDate) && totalSize == o.totalSize && totalCount == o.totalCount
        && deletedSize == o.deletedSize && deletedCount == o.deletedCount;
}

size_t SavedDetail::hash() const
{
    // Hashing the milliseconds gives equal moments the same hash even when their time zones
    // differ; an invalid date adds 0.
    auto dateHash = [](const QDateTime& d) -> size_t { return d.isValid() ? qHash(d.toMSecsSinceEpoch()) : 0; };
    // XOR ignores order and cancels equal parts: right after reset the two date hashes cancel and
    // the result is 0. Different records may share a hash, so isEqual has to decide.
    return size_t(identifier) ^ size_t(state) ^ dateHash(lastUpdateDate) ^ size_t(lastTotalSize)
        ^ size_t(lastTotalCount) ^ size_t(lastDeletedSize) ^ size_t(lastDeletedCount) ^ dateHash(rollbackDate)
        ^ size_t(totalSize) ^ size_t(totalCount) ^ size_t(deletedSize) ^ size_t(deletedCount);
}

namespace {
// The archived properties, in archive order.
const auto fields = std::tuple {
    RecordCoder::field("identifier", &SavedDetail::identifier),
    RecordCoder::field("state", &SavedDetail::state),
    RecordCoder::field("lastUpdateDate", &SavedDetail::lastUpdateDate),
    RecordCoder::field("lastTotalSize", &SavedDetail::lastTotalSize),
    RecordCoder::field("lastTotalCount", &SavedDetail::lastTotalCount),
    RecordCoder::field("lastDeletedSize", &SavedDetail::lastDeletedSize),
    RecordCoder::field("lastDeletedCount", &SavedDetail::lastDeletedCount),
    RecordCoder::field("rollbackDate", &SavedDetail::rollbackDate),
    RecordCoder::field("totalSize", &SavedDetail::totalSize),
    RecordCoder::field("totalCount", &SavedDetail::totalCount),
    RecordCoder::field("deletedSize", &SavedDetail::deletedSize),
    RecordCoder::field("deletedCount", &SavedDetail::deletedCount),
};
} // namespace

QVariantMap SavedDetail::encodeWithCoder() const { return RecordCoder::encodeRecord(*this, fields); }

SavedDetail SavedDetail::initWithCoder(const QVariantMap& coder)
{
    return RecordCoder::decodeRecord<SavedDetail>(coder, fields);
}

} // namespace RovoRodozoz
