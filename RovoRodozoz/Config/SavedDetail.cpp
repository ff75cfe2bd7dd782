#include "RovoRodozoz/Config/SavedDetail.h"

namespace RovoRodozoz {

void SavedDetail::reset(const QDateTime& now)
{
    *this = SavedDetail();
    lastUpdateDate = now;
    rollbackDate = now;
}

bool SavedDetail::isEqual(const SavedDetail& o) const
{
    auto sameDate = [](const QDateTime& a, const QDateTime& b) { return a.isValid() && a == b; };
    return identifier == o.identifier && state == o.state && sameDate(lastUpdateDate, o.lastUpdateDate)
        && lastTotalSize == o.lastTotalSize && lastTotalCount == o.lastTotalCount
        && lastDeletedSize == o.lastDeletedSize && lastDeletedCount == o.lastDeletedCount
        && sameDate(rollbackDate, o.rollbackDate) && totalSize == o.totalSize && totalCount == o.totalCount
        && deletedSize == o.deletedSize && deletedCount == o.deletedCount;
}

size_t SavedDetail::hash() const
{
    auto dateHash = [](const QDateTime& d) -> size_t { return d.isValid() ? qHash(d.toMSecsSinceEpoch()) : 0; };
    return size_t(identifier) ^ size_t(state) ^ dateHash(lastUpdateDate) ^ size_t(lastTotalSize)
        ^ size_t(lastTotalCount) ^ size_t(lastDeletedSize) ^ size_t(lastDeletedCount) ^ dateHash(rollbackDate)
        ^ size_t(totalSize) ^ size_t(totalCount) ^ size_t(deletedSize) ^ size_t(deletedCount);
}

QVariantMap SavedDetail::encodeWithCoder() const
{
    QVariantMap o = Platform::KeyedArchive::object(QLatin1String(className));
    RecordCoder::put(o, "identifier", qlonglong(identifier));
    RecordCoder::put(o, "state", qlonglong(state));
    RecordCoder::put(o, "lastUpdateDate", lastUpdateDate);
    RecordCoder::put(o, "lastTotalSize", qulonglong(lastTotalSize));
    RecordCoder::put(o, "lastTotalCount", qulonglong(lastTotalCount));
    RecordCoder::put(o, "lastDeletedSize", qulonglong(lastDeletedSize));
    RecordCoder::put(o, "lastDeletedCount", qulonglong(lastDeletedCount));
    RecordCoder::put(o, "rollbackDate", rollbackDate);
    RecordCoder::put(o, "totalSize", qulonglong(totalSize));
    RecordCoder::put(o, "totalCount", qulonglong(totalCount));
    RecordCoder::put(o, "deletedSize", qulonglong(deletedSize));
    RecordCoder::put(o, "deletedCount", qulonglong(deletedCount));
    return o;
}

SavedDetail SavedDetail::initWithCoder(const QVariantMap& coder)
{
    SavedDetail r;
    r.identifier = RecordCoder::int64(coder, "identifier");
    r.state = RecordCoder::int64(coder, "state");
    r.lastUpdateDate = RecordCoder::date(coder, "lastUpdateDate");
    r.lastTotalSize = RecordCoder::uint64(coder, "lastTotalSize");
    r.lastTotalCount = RecordCoder::uint64(coder, "lastTotalCount");
    r.lastDeletedSize = RecordCoder::uint64(coder, "lastDeletedSize");
    r.lastDeletedCount = RecordCoder::uint64(coder, "lastDeletedCount");
    r.rollbackDate = RecordCoder::date(coder, "rollbackDate");
    r.totalSize = RecordCoder::uint64(coder, "totalSize");
    r.totalCount = RecordCoder::uint64(coder, "totalCount");
    r.deletedSize = RecordCoder::uint64(coder, "deletedSize");
    r.deletedCount = RecordCoder::uint64(coder, "deletedCount");
    return r;
}

} // namespace RovoRodozoz
