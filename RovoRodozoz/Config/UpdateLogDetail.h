#pragma once
#include "RovoRodozoz/Config/LogItemDetail.h"

#include <QList>

namespace RovoRodozoz {

// The change notes of one language and its download address.
struct UpdateLogDetail {
    QString language;
    QString updateUrl;
    QList<LogItemDetail> updateLogs;
};

} // namespace RovoRodozoz
