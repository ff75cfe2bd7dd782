#pragma once
#include "Dunmere/model/RecentHistorys/BaseRecent.h"

// An entry of the open and save panels' recent places.
class RecentPlace : public BaseRecent {
public:
    static std::shared_ptr<RecentPlace> create() { return std::make_shared<RecentPlace>(); }
    int kind() const override { return RecentRecordKind::RecentPlace; }
    bool isKindOf(int k) const override { return k == RecentRecordKind::RecentPlace || BaseRecent::isKindOf(k); }
};
