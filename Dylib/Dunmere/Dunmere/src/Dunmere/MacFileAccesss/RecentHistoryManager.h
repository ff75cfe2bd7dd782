#pragma once
#include "Dunmere/MacFileAccesss/BaseOperation.h"
#include "Dunmere/MacFileAccesss/JunkFileRule.h"
#include "Dunmere/MacFileAccesss/RecentHistoryCallback.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class AppRecentHistory;
class BaseNode;
class BaseRecent;
class ConnectToLastURL;
class GoToField;
class PrivacyScanNode;
namespace Platform {
class UserFile;
}

// The traces of recent use that the system and the applications keep in the
// user's preference files: scanned into records, and the ticked ones cleared
// from their file, which is read whole and written back whole (atomically),
// each through Platform::UserFile: a file reached through a link or another
// user's is neither listed nor written. A record leaves its list only once
// its file was written; a file refused or not written keeps it, still ticked,
// with why (BaseRecent::keptReason). Runs on the caller's thread; no thread of its own.
class RecentHistoryManager : public BaseOperation {
public:
    using RecentList = QList<std::shared_ptr<BaseRecent>>;

    RecentHistoryManager();
    ~RecentHistoryManager() override;

    // The system's recent applications, documents, servers and hosts.
    void queryRecentitemsHistoryWithScanNode(const std::shared_ptr<BaseNode>& scanNode);
    void clearRecentApplications();
    void clearRecentDocuments();
    void clearRecentServers();
    void clearHosts();
    // The Finder's recent folders, desktop volume positions and last texts.
    void queryFinderHistoryWithScanNode(const std::shared_ptr<BaseNode>& scanNode);
    void clearRecentFolders();
    void clearVolumePositions();
    void clearConnectToLastURL();
    void clearGotoFolder();
    // Disk Utility's saved disk images; the open and save panels' recent places.
    void querySavedDiskHistory();
    void clearSavedDisk();
    void queryRecentPlaces();
    void clearRecentPlaces();
    // Every application's own preference file.
    void queryAllPreferenceWithScanNode(const std::shared_ptr<BaseNode>& scanNode);
    void clearAppLastUsedTopDirectory();
    void clearAppLastCurrentDirectory();
    void clearAppRecentDocuments();
    void clearAppRecentFolders();
    // Empties the lists; the two Finder texts stay.
    void startOver();

    QString preferencesPath() const { return m_preferencesPath; }
    RecentList recentApplications() const { return m_recentApplications; }
    RecentList recentDocuments() const { return m_recentDocuments; }
    RecentList recentServers() const { return m_recentServers; }
    RecentList recentHosts() const { return m_recentHosts; }
    RecentList recentFolders() const { return m_recentFolders; }
    RecentList volumeInDeskPositions() const { return m_volumeInDeskPositions; }
    RecentList savedDisks() const { return m_savedDisks; }
    RecentList recentPlaces() const { return m_recentPlaces; }
    QList<std::shared_ptr<AppRecentHistory>> appRecentHistorys() const { return m_appRecentHistorys; }
    std::shared_ptr<ConnectToLastURL> connectToLastUrl() const { return m_connectToLastUrl; }
    std::shared_ptr<GoToField> gotofolderPath() const { return m_gotofolderPath; }
    // Not owned.
    RecentHistoryCallback* recentDelegate() const { return m_delegate.get(); }
    void setRecentDelegate(RecentHistoryCallback* d) { m_delegate.set(d); }

private:
    // Where a list lives in its file: a top-level key, maybe with "CustomListItems" below.
    struct Container {
        QString file;
        QString key;
        bool customList = false;
    };
    using Match = std::function<bool(const QVariant& entry, const BaseRecent& record)>;

    // Waits while paused; false once stopped.
    bool pausePoint() { return waitWhilePaused(); }
    QString fileOf(const QString& name) const;
    static QVariantList entriesOf(const QVariantMap& root, const Container& c);
    static void setEntries(QVariantMap& root, const Container& c, const QVariantList& entries);
    // Writes root back over the file read, in its own format; false when the gate refuses.
    static bool write(Platform::UserFile& file, const QVariantMap& root);
    // One list of a recent-items or Finder file, counted into its node.
    bool scanList(const QVariantMap& root, const Container& c, const char* nameKey, RecentList& list,
        const std::shared_ptr<BaseNode>& node, const std::function<std::shared_ptr<BaseRecent>()>& make);
    void countInto(const std::shared_ptr<BaseNode>& node, const std::shared_ptr<BaseRecent>& record,
        const std::shared_ptr<BaseNode>& scanNode);
    // The common clear of one list; namelessGoes drops entries without "name" too.
    void clearList(RecentList& list, const Container& c, const Match& match, bool report, bool namelessGoes,
        bool keepWhenFileMissing);
    void clearAppLastFolder(bool top);
    void clearAppList(bool documents);
    static QList<std::shared_ptr<PrivacyScanNode>> typeNodes(const std::shared_ptr<BaseNode>& scanNode, qint64 type);

    QString m_preferencesPath;
    NoticeReceiver<RecentHistoryCallback> m_delegate;
    RecentList m_recentApplications;
    RecentList m_recentDocuments;
    RecentList m_recentServers;
    RecentList m_recentHosts;
    RecentList m_recentFolders;
    RecentList m_volumeInDeskPositions;
    RecentList m_savedDisks;
    RecentList m_recentPlaces;
    QList<std::shared_ptr<AppRecentHistory>> m_appRecentHistorys;
    std::shared_ptr<ConnectToLastURL> m_connectToLastUrl;
    std::shared_ptr<GoToField> m_gotofolderPath;
    std::shared_ptr<BaseNode> m_scanNode; // the tree of the scan running now
};
