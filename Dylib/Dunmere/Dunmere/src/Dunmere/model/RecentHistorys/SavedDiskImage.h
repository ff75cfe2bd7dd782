/*
 * A trace that differs from BaseRecent only in its kind tag and is made unticked like the others.
 */
#pragma once
#include "Dunmere/model/RecentHistorys/BaseRecent.h"

// An entry of Disk Utility's saved disk images.
class SavedDiskImage : public BaseRecent {
public:
    static std::shared_ptr<SavedDiskImage> create() { return std::make_shared<SavedDiskImage>(); }
    int kind() const override { return RecentRecordKind::SavedDiskImage; }
    bool isKindOf(int k) const override { return k == RecentRecordKind::SavedDiskImage || BaseRecent::isKindOf(k); }
};
