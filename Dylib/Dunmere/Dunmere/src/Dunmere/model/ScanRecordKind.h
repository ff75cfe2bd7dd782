#pragma once
#include "Dunmere/model/EngineRecordKind.h"

// Kind tags of the scan records; kept apart from the catalogue's numbers.
namespace ScanRecordKind {
enum : int {
    FileEntity = 1100,
    ScanNode = 1101,
    DriveDataEntity = 1102,
    FileManageEntity = 1103,
};
} // namespace ScanRecordKind
