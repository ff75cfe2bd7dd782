#pragma once
#include <QtGlobal>

#include <memory>

class AppClearEntity;
class AppItem;

// How a reset record reports its scan to its driver. Senders ask answers()
// before each call; a receiver that has only some of them overrides answers().
class AppClearScanProtocol {
public:
    enum class Op {
        QueryStopState,
        AppScanStart,
        AppScaningWithProgress,
        AppScanCompleted,
        AppScaningWithItem,
        AppScanItemWithItem,
    };

    virtual ~AppClearScanProtocol() = default;

    virtual bool answers(Op) const { return true; }

    // True when the scan must stop; a driver waits here while paused.
    virtual bool queryStopState() { return false; }
    virtual void appScanStart(AppClearEntity*) { }
    // The record's own progress, 0 to 1.
    virtual void appScaning(AppClearEntity*, double) { }
    virtual void appScanCompleted(AppClearEntity*) { }
    virtual void appScaning(AppClearEntity*, const std::shared_ptr<AppItem>&) { }
    virtual void appScanItem(qint64, const std::shared_ptr<AppItem>&) { }
};

// How a reset record reports its removal; asked with answers() as above.
class AppClearProtocol {
public:
    enum class Op {
        QueryStopState,
        AppClearStart,
        AppCleaning,
        AppCleanCompleted,
    };

    virtual ~AppClearProtocol() = default;

    virtual bool answers(Op) const { return true; }

    virtual bool queryStopState() { return false; }
    virtual void appClearStart(AppClearEntity*) { }
    // One removal attempt: the record's progress (0 to 1) and whether the item is gone.
    virtual void appCleaning(AppClearEntity*, const std::shared_ptr<AppItem>&, double, bool) { }
    virtual void appCleanCompleted(AppClearEntity*) { }
};
