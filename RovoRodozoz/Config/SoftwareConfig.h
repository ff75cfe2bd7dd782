#pragma once
#include "RovoRodozoz/Config/RecordCoder.h"

namespace RovoRodozoz {

// The product section of the update feed, kept in "software.dat".
struct SoftwareConfig {
    static constexpr const char* className = "SoftwareConfig";

    QString name;
    QString version;
    QString buildDate;
    QString minVersion;
    QString minItunes;
    QString minIosVersion;
    QString minOsxVersion;

    QVariantMap encodeWithCoder() const;
    static SoftwareConfig initWithCoder(const QVariantMap& coder);
    bool synchronized(const QString& path) const { return RecordCoder::synchronize(*this, path); }
};

} // namespace RovoRodozoz
