#pragma once

// Kind tags of the extension records.
namespace ExtensionRecordKind {
enum : int {
    ExtensionEntity = 1600,
    ExtensionItem = 1601,
    ExtensionLoginItem = 1602,
};
} // namespace ExtensionRecordKind
