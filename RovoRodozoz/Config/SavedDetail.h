#pragma once
#include "RovoRodozoz/Config/RecordCoder.h"

namespace RovoRodozoz {

// What the last scan and clean of one junk root found and removed, and the week totals.
struct SavedDetail {
    static constexpr const char* className = "SavedDetail";

    qint64 identifier = 0;
    qint64 state = 0;
    QDateTime lastUpdateDate;
    quint64 lastTotalSize = 0;
    quint64 lastTotalCount = 0;
    quint64 lastDeletedSize = 0;
    quint64 lastDeletedCount = 0;
    QDateTime rollbackDate;
    quint64 totalSize = 0;
    quint64 totalCount = 0;
    quint64 deletedSize = 0;
    quint64 deletedCount = 0;

    // A fresh record: every number 0, both dates now.
    void reset(const QDateTime& now);
    // Equal when all twelve properties are; a missing date equals nothing.
    bool isEqual(const SavedDetail& other) const;
    size_t hash() const;

    QVariantMap encodeWithCoder() const;
    static SavedDetail initWithCoder(const QVariantMap& coder);
    bool synchronized(const QString& path) const { return RecordCoder::synchronize(*this, path); }
};

} // namespace RovoRodozoz
