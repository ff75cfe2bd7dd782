#pragma once
#include "Dunmere/MacFileAccesss/BaseOperation.h"
#include "Dunmere/MacFileAccesss/JunkFileRule.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>

class AppItem;
class BrokenPreferencesAndLoginItem;
struct FileStatus;

using AppItemList = QList<std::shared_ptr<AppItem>>;

// Finds and removes preference files that no longer parse, launchd property
// lists whose program is gone, and login-list entries that lead nowhere.
class PreferencesOperation : public BaseOperation {
public:
    PreferencesOperation();
    ~PreferencesOperation() override;

    // Copies of the lists; the worker appends and removes.
    AppItemList brokenUserPreferences() const;
    void setBrokenUserPreferences(const AppItemList& v);
    AppItemList brokenSystemPreferences() const;
    void setBrokenSystemPreferences(const AppItemList& v);
    AppItemList brokenLoginItems() const;
    void setBrokenLoginItems(const AppItemList& v);
    BrokenPreferencesAndLoginItem* delegate() const { return m_delegate.get(); }
    // Shared: the operation keeps its receiver alive.
    void setDelegate(const std::shared_ptr<BrokenPreferencesAndLoginItem>& v) { m_delegate = v; }
    bool inquiringUser() const { return m_inquiringUser; }

    void queryUserBrokenPreferences();
    void querySystemBrokenPreferences();
    void queryBrokenLoginItem();
    void removeUserBrokenPreferences();
    void removeSystemBrokenPreferences();
    void removeBrokenLoginItem();
    void clearAllData() override;

private:
    enum class ListKind { User, System, Login };
    AppItemList& listOf(ListKind k);
    void append(ListKind k, const std::shared_ptr<AppItem>& item);
    void takeOut(ListKind k, const AppItemList& gone);
    AppItemList copyOf(ListKind k) const;

    // The folder a walk lists, held open so that its files are read by name
    // in it, and whose files there may decide what is offered.
    struct Walked {
        int fd = -1;
        bool inHome = false; // reached from the home through real folders
        uint user = 0; // userId(), once a walk
    };
    void queryPreferences(bool user);
    // Walks the folder's own entries; false when stopped.
    bool walkTopLevel(const QString& folder, const std::function<void(const FileStatus*, const Walked&)>& check);
    void checkPreference(const FileStatus* status, const Walked& in);
    void checkLaunchList(const FileStatus* status, const Walked& in);
    void removePreferences(bool user);
    // Removes the item's file where it was found; false when it is not there or stays.
    bool removeFile(const std::shared_ptr<AppItem>& item) const;
    void removed(ListKind k, const std::shared_ptr<AppItem>& item);
    // Moves the listed login-list entries after removedIndex up one place, as the list moved them.
    void closeUp(qint32 removedIndex);

    mutable std::mutex m_listLock;
    AppItemList m_brokenUserPreferences;
    AppItemList m_brokenSystemPreferences;
    AppItemList m_brokenLoginItems;
    std::shared_ptr<BrokenPreferencesAndLoginItem> m_delegate;
    std::atomic<bool> m_inquiringUser { false };
};
