#pragma once
#include <QVariantMap>
#include <QtGlobal>

#include <memory>

class AppClearEntity;
class AppItem;
class FileEntity;
class ItemBase;
class iTunesAppEntity;

// What the tool-box drivers (reset, repair, media data) tell the page that
// owns them. Every operation is optional: the driver asks answers() first.
// Records are handed over shared, so a page may keep them past the call.
class ToolBoxDelegate {
public:
    enum class Op {
        AppsScanStart,
        AppsScanWithItem,
        AppsScanWithProgress,
        AppsScanItem,
        AppsScanCompleted,
        AppsClearStart,
        AppsClear,
        AppsClearProgress,
        AppsClearCompleted,
        AppsScanWithFixItem,
        AppsFixStart,
        AppFixStart,
        AppsFixedItemIncrease,
        AppsFix,
        AppsFixCompleted,
        MediaScanFile,
        MediaScanProgress,
        MediaClear,
    };

    virtual ~ToolBoxDelegate() = default;

    virtual bool answers(Op) const { return true; }

    virtual void appsScanStart() { }
    // A record's scan starts (null item) or it found an item.
    virtual void appsScan(const std::shared_ptr<AppClearEntity>&, const std::shared_ptr<AppItem>&) { }
    // The progress over the whole scan, 0 to 1.
    virtual void appsScan(const std::shared_ptr<AppClearEntity>&, double) { }
    // An item with its type: {"key": type, "name": type's name, "size": running bytes of the type}.
    virtual void appsScanItem(const QVariantMap&) { }
    virtual void appsScanCompleted() { }
    virtual void appsClearStart() { }
    // A record's clean starts (null item, success) or an item's removal was tried.
    virtual void appsClear(const std::shared_ptr<AppClearEntity>&, const std::shared_ptr<AppItem>&, double, bool) { }
    // A record's removal starts or ends: the progress over the whole clean.
    virtual void appsClearProgress(const std::shared_ptr<AppClearEntity>&, double) { }
    virtual void appsClearCompleted() { }

    // The repair: a record's check starts (-1) or found a repair kind (1, 2, 4, 8, 16).
    virtual void appsScanWithFixItem(const std::shared_ptr<AppClearEntity>&, qint64) { }
    virtual void appsFixStart() { }
    virtual void appFixStart(const std::shared_ptr<AppClearEntity>&) { }
    // A kind was repaired successfully.
    virtual void appsFixedItemIncrease() { }
    // The progress over the whole repair, with the item just removed when there is one.
    virtual void appsFix(const std::shared_ptr<AppClearEntity>&, const std::shared_ptr<AppItem>&, double) { }
    virtual void appsFixCompleted() { }

    // The media data cleaning: an entry found (a file, or a backup folder).
    virtual void mediaScanFile(const std::shared_ptr<iTunesAppEntity>&, const std::shared_ptr<FileEntity>&) { }
    virtual void mediaScanProgress(const std::shared_ptr<iTunesAppEntity>&, double) { }
    // An entry (for backups, its device) was removed (true) or could not be (false).
    virtual void mediaClear(const std::shared_ptr<iTunesAppEntity>&, const std::shared_ptr<ItemBase>&, double, bool) { }
};
