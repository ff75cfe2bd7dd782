#pragma once
#include "RovoRodozoz/Config/UpdateLogDetail.h"

namespace RovoRodozoz {

// What one update check learned; kept in memory only.
struct UpdateInfo {
    QString itunesVersion;
    QString minBuildDate;
    QString version;
    QString iosVersion;
    QString osxVersion;
    QString buildDate;
    bool isLimited = false;
    bool isMustUpdate = false;
    bool isauto = false;
    QList<UpdateLogDetail> updateLogArray;
};

} // namespace RovoRodozoz
