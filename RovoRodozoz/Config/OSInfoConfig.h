#pragma once
#include "RovoRodozoz/Config/RecordCoder.h"

namespace RovoRodozoz {

// Figures of the installed applications for the junk tip, kept in "osinfo.dat".
struct OSInfoConfig {
    static constexpr const char* className = "OSInfoConfig";

    quint64 appTotalSize = 0;
    quint64 appTotalCount = 0;
    quint64 x86TotalCount = 0;
    quint64 leftoverCount = 0;
    bool loginOpen = false;
    bool keepOpen = false;
    bool detectionTrash = false;
    QString menuPath;

    QVariantMap encodeWithCoder() const;
    static OSInfoConfig initWithCoder(const QVariantMap& coder);
    bool synchronized(const QString& path) const { return RecordCoder::synchronize(*this, path); }
};

} // namespace RovoRodozoz
