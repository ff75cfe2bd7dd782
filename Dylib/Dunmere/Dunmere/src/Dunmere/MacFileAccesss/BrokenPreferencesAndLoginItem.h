#pragma once
#include <memory>

class AppItem;

// The receiver of the broken-preference and login-item notices, all optional,
// sent on the thread that runs the scan or removal.
class BrokenPreferencesAndLoginItem {
public:
    virtual ~BrokenPreferencesAndLoginItem() = default;

    virtual void brokenUserPreferencesScanCallBack(const std::shared_ptr<AppItem>&) { }
    virtual void brokenSystemPreferencesScanCallBack(const std::shared_ptr<AppItem>&) { }
    // A null item: the login-item scan ran to its end.
    virtual void brokenLoginItemScanCallBack(const std::shared_ptr<AppItem>&) { }
    // Once per item really removed, with true.
    virtual void brokenUserPreferencesRemovedCallBack(const std::shared_ptr<AppItem>&, bool) { }
    virtual void brokenSystemPreferencesRemovedCallBack(const std::shared_ptr<AppItem>&, bool) { }
    virtual void brokenLoginItemRemovedCallBack(const std::shared_ptr<AppItem>&, bool) { }
};
