#pragma once

// Kind tags of the record family, in place of class tests: kind() answers the
// exact class, isKindOf() the class or any of its bases. Marrowfield's records
// take numbers below 1000; the engine's records number theirs from 1000.
namespace RecordKind {
enum : int {
    Base = 1,
    BaseInfoEntity = 2,
    BaseEntity = 3,
    ItemBase = 4,
    BaseNode = 5,
    PhotoEntity = 6,
};
} // namespace RecordKind
