#pragma once
#include "Dunmere/model/RecentHistorys/BaseRecent.h"

// The last current folder of an application's open and save panels.
class LastCurrentDirectory : public BaseRecent {
public:
    static std::shared_ptr<LastCurrentDirectory> create() { return std::make_shared<LastCurrentDirectory>(); }
    int kind() const override { return RecentRecordKind::LastCurrentDirectory; }
    bool isKindOf(int k) const override
    {
        return k == RecentRecordKind::LastCurrentDirectory || BaseRecent::isKindOf(k);
    }
};
