#pragma once
#include <QVariant>

#include <memory>

class BaseRecent;

// The receiver of the recent-items notices, on the operation's thread. Both are optional.
class RecentHistoryCallback {
public:
    virtual ~RecentHistoryCallback() = default;
    // A record placed in the result tree; null closes a list.
    virtual void scanningRecentItem(const std::shared_ptr<BaseRecent>&) { }
    // A property-list entry (or, for an application whose file is gone, the
    // record) that a clear removed; sent once the file was written.
    virtual void zeredaDecentItme(const QVariant& /*entry*/, const std::shared_ptr<BaseRecent>& /*record*/) { }
};
