#pragma once
#include <QString>
#include <QVariantMap>

#include <memory>

class AppItem;
class AppUninstallEntity;

// What the uninstall driver tells the screen that owns it. Every operation is
// optional: the driver asks answers() before each call. Records are handed
// over shared, so a screen may keep them past the call.
class AppsDelegate {
public:
    enum class Op {
        AppsScanNotAllowUninstall,
        AppsScanNoItem,
        AppsScanStart,
        AppsScanDetail,
        AppsScanWithItem,
        AppsScanWithProgress,
        AppsScanItem,
        AppScanCompletedOfRow,
        AppsScanCompleted,
        AppsRemoveStart,
        AppsRemove,
        AppsRemoveCompleted,
        AppsClearStart,
        AppsClear,
        AppsClearCompleted,
        AppsJunkScanNoItem,
        AppsJunkNoLeft,
    };

    virtual ~AppsDelegate() = default;

    virtual bool answers(Op op) const { return true; }

    // An application refused for uninstall (a system application).
    virtual void appsScanNotAllowUninstall(const QString& path, const QString& appName) { }
    // A scan was asked for no application at all.
    virtual void appsScanNoItem() { }
    virtual void appsScanStart() { }
    // True when the record's leftovers are to be scanned with its executables.
    virtual bool appsScanDetail(const std::shared_ptr<AppUninstallEntity>& record) { return false; }
    // A record's scan starts (null item) or found an item. Executable items
    // arrive on threads of their own.
    virtual void appsScan(const std::shared_ptr<AppUninstallEntity>& record, const std::shared_ptr<AppItem>& item) { }
    // The progress over the whole scan, 0 to 1.
    virtual void appsScan(const std::shared_ptr<AppUninstallEntity>& record, double progress) { }
    // An item with its type: {"key": type, "name": type's name, "size": running size of the type}.
    virtual void appsScanItem(const QVariantMap& info) { }
    // A record is finished and listed at row, or a group record changed.
    virtual void appScanCompleted(const std::shared_ptr<AppUninstallEntity>& record, qint64 row) { }
    virtual void appsScanCompleted() { }
    virtual void appsRemoveStart() { }
    // A record's removal starts or ends (null item), or an item was handled.
    virtual void appsRemove(const std::shared_ptr<AppUninstallEntity>& record, const std::shared_ptr<AppItem>& item,
        double progress, bool isSuccess)
    {
    }
    virtual void appsRemoveCompleted() { }
    virtual void appsClearStart() { }
    virtual void appsClear(const std::shared_ptr<AppUninstallEntity>& record, const std::shared_ptr<AppItem>& item,
        double progress, bool isSuccess)
    {
    }
    virtual void appsClearCompleted() { }
    // The leftover hunt found no application to check.
    virtual void appsJunkScanNoItem() { }
    // A removed application whose leftovers are all gone (or that had none).
    virtual void appsJunkNoLeft(const std::shared_ptr<AppUninstallEntity>& record) { }
};
