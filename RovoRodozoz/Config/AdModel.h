/*
 * Holds one banner's texts, address and background picture details, and leaves its archiving and
 * its saving to a path to the RecordCoder helpers.
 */
#pragma once
#include "RovoRodozoz/Config/RecordCoder.h"

namespace RovoRodozoz {

// One banner advert of the update feed.
struct AdModel {
    static constexpr const char* className = "AdModel";

    QString title;
    QString describe;
    QString url;
    QString backgroundPath;
    QString backgroundMd5;

    QVariantMap encodeWithCoder() const;
    static AdModel initWithCoder(const QVariantMap& coder);
    bool synchronized(const QString& path) const { return RecordCoder::synchronize(*this, path); }
};

} // namespace RovoRodozoz
