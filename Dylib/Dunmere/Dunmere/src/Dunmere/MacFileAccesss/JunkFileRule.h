#pragma once
#include "Dunmere/model/FileEntity.h"
#include "Marrowfield/GuardedPointer.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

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

// The scan and removal rules that the cache and log operations follow item by item.
namespace JunkFileRule {

enum class Variant {
    Cache, // size always measured
    Log, // path printed; size measured only when the path is still there
};

// A record the scanner reported, made a checked FileEntity and appended to
// list; null when the operation stopped, the record has no path, or the
// process may not write it while checkPermission asks for that.
std::shared_ptr<FileEntity> admit(
    BaseOperation& op, const FileStatus* status, JunkFileList& list, bool checkPermission, Variant variant);

// One query of a kind: the kind reset, the scanner run, and the closing notice
// (also when the operation was stopped before).
void query(BaseOperation& op, qint64 kind, const std::function<void()>& runScanner,
    const std::function<void()>& closingNotice);

// Removes the checked records of list, each only while it still lies below
// one of folders (ScanGuard); removed records leave the list and are told to
// notice, a null record closes the removal. Failed and refused records stay,
// still checked, and leave the kind's remaining figures as they were.
void removeChecked(BaseOperation& op, JunkFileList& list, qint64 kind, const QStringList& folders,
    const std::function<void(const std::shared_ptr<FileEntity>&)>& notice);

// Tells the record's parent of a removal attempt, and of a real one when removed.
void tellParent(ItemBase& record, bool removed);

} // namespace JunkFileRule
