#pragma once
#include "Dunmere/model/ScanRecordKind.h"

// Kind tags of the browser-data records and nodes.
namespace InternetRecordKind {
enum : int {
    HistoryEntity = 1200,
    CookieEntity = 1201,
    SafariCookieEntity = 1202,
    DownloadEntity = 1203,
    SavedPasswordsEntity = 1204,
    FormValueEntity = 1205,
    SitePrefrenceEntity = 1206,
    InterJunkNode = 1210,
    PrivacyScanNode = 1211,
};
} // namespace InternetRecordKind
