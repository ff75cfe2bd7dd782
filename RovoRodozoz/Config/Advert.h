#pragma once
#include "RovoRodozoz/Config/RecordCoder.h"

namespace RovoRodozoz {

// One advert of the notice feed: its address and its cached picture.
struct Advert {
    static constexpr const char* className = "Advert";

    qint64 identify = 0;
    qint64 preCount = 0;
    QString url;
    QString adImagePath;
    QString adImageMd5;
    bool closeWindow = false;
    int32_t countDown = 0;

    QVariantMap encodeWithCoder() const;
    static Advert initWithCoder(const QVariantMap& coder);
    bool synchronized(const QString& path) const { return RecordCoder::synchronize(*this, path); }
};

} // namespace RovoRodozoz
