#pragma once
#include <QtGlobal>

#include <functional>
#include <memory>

class AppItem;
class AppUninstallEntity;
class DataChangeDelegate;

// How an application record under uninstall reports its scan. Every operation
// is optional in practice: senders ask answers() before each call, also for
// the operations the protocol calls required. A receiver that has only some
// of them overrides answers().
class AppScanProtocol {
public:
    enum class Op {
        QueryStopState,
        AppScanStart,
        AppScaningWithProgress,
        AppScanCompleted,
        AppScanDetail,
        AppScaningWithItem,
        AppScanItemWithItem,
    };

    virtual ~AppScanProtocol() = default;

    virtual bool answers(Op op) const { return true; }

    // True when the scan must stop; a driver waits here while paused.
    virtual bool queryStopState() { return false; }
    virtual void appScanStart(AppUninstallEntity* record) { }
    // The record's own progress, 0 to 1.
    virtual void appScaning(AppUninstallEntity* record, double progress) { }
    // The record's progress for a loop that reports it at every entry: what
    // the receiver needs looked up once, so that each report takes no lock.
    // By default each report is an appScaning call when answered.
    using ProgressSink = std::function<void(double)>;
    virtual ProgressSink progressSink(AppUninstallEntity* record)
    {
        return [this, record](double progress) {
            if (answers(Op::AppScaningWithProgress))
                appScaning(record, progress);
        };
    }
    virtual void appScanCompleted(AppUninstallEntity* record) { }
    // True when the leftovers are to be scanned right after the executables.
    virtual bool appScanDetail(AppUninstallEntity* record) { return false; }
    // One item found. Executable items arrive on threads of their own.
    virtual void appScaning(AppUninstallEntity* record, const std::shared_ptr<AppItem>& item) { }
    // The same item with its item type.
    virtual void appScanItem(qint64 itemType, const std::shared_ptr<AppItem>& item) { }

    // The object behind this delegate (a driver's screen) that hears of
    // changed rows of the record's tree; null when there is none.
    virtual DataChangeDelegate* dataChangeDelegate() { return nullptr; }
};

// How an application record under uninstall reports its removal and the
// clearing of its leftovers; asked with answers() like AppScanProtocol.
class AppRemoveProtocol {
public:
    enum class Op {
        AppRemoveStart,
        AppRemoving,
        AppRemoveCompleted,
        QueryStopState,
        AuthFailedState,
        SetAuthFailedState,
        AppClearStart,
        AppCleaning,
        AppCleanCompleted,
    };

    virtual ~AppRemoveProtocol() = default;

    virtual bool answers(Op op) const { return true; }

    virtual void appRemoveStart(AppUninstallEntity* record) { }
    // One item handled: the record's progress (0 to 1) and whether it is gone.
    virtual void appRemoving(
        AppUninstallEntity* record, const std::shared_ptr<AppItem>& item, double progress, bool result)
    {
    }
    virtual void appRemoveCompleted(AppUninstallEntity* record) { }
    virtual bool queryStopState() { return false; }
    // True once a deletion failed earlier in the run.
    virtual bool authFailedState() { return false; }
    virtual void setAuthFailedState() { }
    virtual void appClearStart(AppUninstallEntity* record) { }
    virtual void appCleaning(
        AppUninstallEntity* record, const std::shared_ptr<AppItem>& item, double progress, bool result)
    {
    }
    virtual void appCleanCompleted(AppUninstallEntity* record) { }
};
