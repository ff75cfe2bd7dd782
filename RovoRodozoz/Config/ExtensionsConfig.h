#pragma once
#include "RovoRodozoz/Config/RecordCoder.h"

namespace RovoRodozoz {

// Figures of the extensions page, kept in "extconfig.dat".
struct ExtensionsConfig {
    static constexpr const char* className = "ExtensionsConfig";

    quint64 totalSize = 0;
    quint64 totalCount = 0;
    quint64 enableCount = 0;

    QVariantMap encodeWithCoder() const;
    static ExtensionsConfig initWithCoder(const QVariantMap& coder);
    bool synchronized(const QString& path) const { return RecordCoder::synchronize(*this, path); }
};

} // namespace RovoRodozoz
