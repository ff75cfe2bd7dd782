/*
 * A trace that adds only its kind tag, which tells it from the other recent items; the rest is
 * BaseRecent's.
 */
#pragma once
#include "Dunmere/model/RecentHistorys/BaseRecent.h"

// An entry of the recent applications.
class RecentApplication : public BaseRecent {
public:
    static std::shared_ptr<RecentApplication> create() { return std::make_shared<RecentApplication>(); }
    int kind() const override { return RecentRecordKind::RecentApplication; }
    bool isKindOf(int k) const override { return k == RecentRecordKind::RecentApplication || BaseRecent::isKindOf(k); }
};
