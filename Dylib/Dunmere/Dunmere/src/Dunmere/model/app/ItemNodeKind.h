#pragma once
#include "Dunmere/model/EngineRecordKind.h"

// Kind tags of the per-file application items and their outline nodes.
namespace ItemNodeKind {
enum : int {
    AppItem = 1300,
    ItemNode = 1301,
    AppItemNode = 1302,
    FixItemNode = 1303,
    BrokenLoginItem = 1304,
    UniversalItem = 1305,
    UniversalAppEntity = 1306,
};
} // namespace ItemNodeKind
