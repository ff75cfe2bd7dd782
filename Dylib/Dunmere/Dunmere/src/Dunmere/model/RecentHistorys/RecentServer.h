/*
 * A trace with no data of its own beyond BaseRecent's, set apart from the others by its kind tag.
 */
#pragma once
#include "Dunmere/model/RecentHistorys/BaseRecent.h"

// An entry of the recent servers.
class RecentServer : public BaseRecent {
public:
    static std::shared_ptr<RecentServer> create() { return std::make_shared<RecentServer>(); }
    int kind() const override { return RecentRecordKind::RecentServer; }
    bool isKindOf(int k) const override { return k == RecentRecordKind::RecentServer || BaseRecent::isKindOf(k); }
};
