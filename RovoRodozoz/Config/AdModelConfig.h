#pragma once
#include "RovoRodozoz/Config/AdModel.h"

namespace RovoRodozoz {

// Banners, special applications and the tip figures of the update feed, kept in "adconfig.dat".
struct AdModelConfig {
    static constexpr const char* className = "AdModelConfig";

    // Both lists read as empty when a file lacks them, so later appends are kept.
    QList<AdModel> ads;
    QStringList appIdentifiers;
    QString planUpdateDate;
    quint64 planCount = 0;
    QString newAddTitle;
    QString newAddDescribe;
    QString specialUpdateDate;
    quint64 specialCount = 0;

    QVariantMap encodeWithCoder() const;
    static AdModelConfig initWithCoder(const QVariantMap& coder);
    bool synchronized(const QString& path) const { return RecordCoder::synchronize(*this, path); }
};

} // namespace RovoRodozoz
