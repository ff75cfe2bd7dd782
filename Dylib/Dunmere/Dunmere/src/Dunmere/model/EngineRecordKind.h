#pragma once
#include "Marrowfield/RecordKind.h"

// Kind tags of the engine's records (Marrowfield's take the numbers below 1000).
namespace EngineRecordKind {
enum : int {
    AppEntity = 1000,
};
} // namespace EngineRecordKind
