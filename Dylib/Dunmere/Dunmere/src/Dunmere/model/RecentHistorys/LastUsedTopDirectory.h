#pragma once
#include "Dunmere/model/RecentHistorys/BaseRecent.h"

// The last root folder of an application's open and save panels.
class LastUsedTopDirectory : public BaseRecent {
public:
    static std::shared_ptr<LastUsedTopDirectory> create() { return std::make_shared<LastUsedTopDirectory>(); }
    int kind() const override { return RecentRecordKind::LastUsedTopDirectory; }
    bool isKindOf(int k) const override
    {
        return k == RecentRecordKind::LastUsedTopDirectory || BaseRecent::isKindOf(k);
    }
};
