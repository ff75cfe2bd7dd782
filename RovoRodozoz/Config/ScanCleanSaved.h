#pragma once
#include "RovoRodozoz/Config/SavedDetail.h"

namespace RovoRodozoz {

// The saved scan and clean history of the junk roots, kept in "statesaved.dat".
struct ScanCleanSaved {
    static constexpr const char* className = "ScanCleanSaved";

    QList<SavedDetail> savedDetails;

    QVariantMap encodeWithCoder() const;
    static ScanCleanSaved initWithCoder(const QVariantMap& coder);
    bool synchronized(const QString& path) const { return RecordCoder::synchronize(*this, path); }
};

} // namespace RovoRodozoz
