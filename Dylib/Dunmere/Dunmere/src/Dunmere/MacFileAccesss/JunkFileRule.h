#pragma once
#include "Dunmere/model/FileEntity.h"
#include "Marrowfield/GuardedPointer.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <mutex>

class BaseOperation;
struct FileStatus;

// A result list of found files: the worker appends and removes while the
// screens read copies.
class JunkFileList {
public:
    FileEntityList items() const;
    void setItems(const FileEntityList& v);
    void append(const std::shared_ptr<FileEntity>& e);
    void remove(const std::shared_ptr<FileEntity>& e);
    void removeAll(const FileEntityList& gone);
    void clear();
    bool isEmpty() const;

private:
    mutable std::mutex m_lock;
    FileEntityList m_items;
};

// A receiver that is not owned; one that is a QObject is forgotten when it goes.
template <class T> class NoticeReceiver {
public:
    T* get() const
    {
        std::lock_guard lock(m_lock);
        return m_receiver.get();
    }
    void set(T* receiver)
    {
        std::lock_guard lock(m_lock);
        m_receiver.set(receiver);
    }

private:
    mutable std::mutex m_lock;
    GuardedPointer<T> m_receiver;
};

// The scan and removal rules that the junk operations follow item by item.
namespace JunkFileRule {

enum class Variant {
    Cache, // size always measured
    Log, // path printed; size measured only when the path is still there
};

// The scanners' plain callback type (the walks of mac_file).
using FileCallback = int (*)(FileStatus*, int32_t*);
using Found = std::function<void(const FileStatus*)>;
using Notice = std::function<void(const std::shared_ptr<FileEntity>&)>;

// Runs `walk` with a plain callback that hands each record to `found`. The walk
// runs on this thread and only its records reach `found`, so scans on other
// threads never mix their records.
void scan(const Found& found, const std::function<void(FileCallback)>& walk);

// One junk kind: a row of its operation's kind table.
struct Kind {
    qint64 kind = 0; // statistic kind
    JunkFileList* list = nullptr; // result list
    int (*scanner)(FileCallback, int32_t*) = nullptr;
    Variant variant = Variant::Cache;
    bool checkPermission = true;
    bool (*passes)(const FileStatus*) = nullptr; // checked before admission; null passes all
    std::function<bool(const FileEntity&)> ignored; // admitted, yet taken off the list again
    QStringList (*folders)() = nullptr; // removal stays below these
    Notice scanned; // once per admitted record; null closes the query
    Notice removed; // once per record really removed; null closes the removal
};

// The kind's notice to the receiver's operation n, the receiver read at each notice.
template <class R> Notice scanNotice(const NoticeReceiver<R>& to, void (R::*n)(const std::shared_ptr<FileEntity>&))
{
    return [&to, n](const std::shared_ptr<FileEntity>& e) {
        if (R* d = to.get())
            (d->*n)(e);
    };
}
template <class R>
Notice removalNotice(const NoticeReceiver<R>& to, void (R::*n)(const std::shared_ptr<FileEntity>&, bool))
{
    return [&to, n](const std::shared_ptr<FileEntity>& e) {
        if (R* d = to.get())
            (d->*n)(e, true);
    };
}

// A record the scanner reported, made a checked FileEntity and appended to
// list; null when the operation stopped, the record has no path, is not the
// user's (ScanGuard::belongsToUser), or the process may not write it while
// checkPermission asks for that.
std::shared_ptr<FileEntity> admit(
    BaseOperation& op, const FileStatus* status, JunkFileList& list, bool checkPermission, Variant variant);

// A record the kind's scanner reported: admitted, counted in the kind's
// figures and announced, unless the kind refuses or ignores it.
void found(BaseOperation& op, const Kind& kind, const FileStatus* status);

// One query of a kind: the kind reset, the scanner run, and the closing notice
// (also when the operation was stopped before).
void query(BaseOperation& op, const Kind& kind);

// Removes the checked records of the kind's list, each only while it still lies
// below one of the kind's folders (ScanGuard); removed records leave the list and
// are announced, a null record closes the removal. Failed and refused records
// stay, still checked, and leave the kind's remaining figures as they were; each
// notes why (KeptRecords).
void removeChecked(BaseOperation& op, const Kind& kind);

// Tells the record's parent of a removal attempt, and of a real one when removed.
void tellParent(ItemBase& record, bool removed);

} // namespace JunkFileRule
