#pragma once
#include <QString>

namespace RovoRodozoz {

// One note of an update's change log.
struct LogItemDetail {
    QString title;
    QString describe;
};

} // namespace RovoRodozoz
