#pragma once
#include "Dunmere/model/RecentHistorys/BaseRecent.h"

// An entry of a recent-documents list (the system's or an application's).
class RecentDocument : public BaseRecent {
public:
    static std::shared_ptr<RecentDocument> create() { return std::make_shared<RecentDocument>(); }
    int kind() const override { return RecentRecordKind::RecentDocument; }
    bool isKindOf(int k) const override { return k == RecentRecordKind::RecentDocument || BaseRecent::isKindOf(k); }
};
