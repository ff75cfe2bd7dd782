#pragma once
#include "Dunmere/model/RecentHistorys/BaseRecent.h"

// An entry of a recent-folders list (the Finder's or an application's).
class RecentFolder : public BaseRecent {
public:
    static std::shared_ptr<RecentFolder> create() { return std::make_shared<RecentFolder>(); }
    int kind() const override { return RecentRecordKind::RecentFolder; }
    bool isKindOf(int k) const override { return k == RecentRecordKind::RecentFolder || BaseRecent::isKindOf(k); }
};
