/*
 * Gathers what was found in a preference file: two single folder traces, two lists of traces, and
 * a flag for each of the four. The flags and the traces are stored separately, and no setter
 * updates the other side, so the code that fills the record has to set both. The object is itself
 * a node of the result tree through BaseRecent.
 */
#pragma once
#include "Dunmere/model/RecentHistorys/BaseRecent.h"
#include "Dunmere/model/RecentHistorys/LastCurrentDirectory.h"
#include "Dunmere/model/RecentHistorys/LastUsedTopDirectory.h"
#include "Dunmere/model/RecentHistorys/RecentDocument.h"
#include "Dunmere/model/RecentHistorys/RecentFolder.h"

// One application's preference file and the traces of recent use in it.
class AppRecentHistory : public BaseRecent {
public:
    static std::shared_ptr<AppRecentHistory> create() { return std::make_shared<AppRecentHistory>(); }
    int kind() const override { return RecentRecordKind::AppRecentHistory; }
    bool isKindOf(int k) const override { return k == RecentRecordKind::AppRecentHistory || BaseRecent::isKindOf(k); }

    QString bundleIdentifier() const { return m_bundleIdentifier; }
    void setBundleIdentifier(const QString& v) { m_bundleIdentifier = v; }
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString& v) { m_filePath = v; }
    QString appName() const { return m_appName; }
    void setAppName(const QString& v) { m_appName = v; }
    bool hasLastUsedTopDirectory() const { return m_hasLastUsedTopDirectory; }
    void setHasLastUsedTopDirectory(bool v) { m_hasLastUsedTopDirectory = v; }
    bool hasLastCurrentDirectory() const { return m_hasLastCurrentDirectory; }
    void setHasLastCurrentDirectory(bool v) { m_hasLastCurrentDirectory = v; }
    bool hasRecentDocumentItems() const { return m_hasRecentDocumentItems; }
    void setHasRecentDocumentItems(bool v) { m_hasRecentDocumentItems = v; }
    bool hasRecentFolders() const { return m_hasRecentFolders; }
    void setHasRecentFolders(bool v) { m_hasRecentFolders = v; }
    // Looks at the flags alone. With a list of three recent folders set but hasRecentFolders still
    // false, and the other flags false, the answer is false.
    bool hasAny() const
    {
        return m_hasLastUsedTopDirectory || m_hasLastCurrentDirectory || m_hasRecentDocumentItems || m_hasRecentFolders;
    }
    // Null until a trace is set, so check the pointer before using it.
    std::shared_ptr<LastUsedTopDirectory> lastUsedTopdirectory() const { return m_lastUsedTopdirectory; }
    void setLastUsedTopdirectory(const std::shared_ptr<LastUsedTopDirectory>& v) { m_lastUsedTopdirectory = v; }
    std::shared_ptr<LastCurrentDirectory> lastCurrentDirectory() const { return m_lastCurrentDirectory; }
    void setLastCurrentDirectory(const std::shared_ptr<LastCurrentDirectory>& v) { m_lastCurrentDirectory = v; }
    // The entries are typed as BaseRecent, so test isKindOf before casting one to a more specific
    // class.
    QList<std::shared_ptr<BaseRecent>> recentDocumentItems() const { return m_recentDocumentItems; }
    // Stores the list only: it doesn't add the entries as children of this node, which is what
    // totalCount() looks at.
    void setRecentDocumentItems(const QList<std::shared_ptr<BaseRecent>>& v) { m_recentDocumentItems = v; }
    QList<std::shared_ptr<BaseRecent>> recentFolders() const { return m_recentFolders; }
    void setRecentFolders(const QList<std::shared_ptr<BaseRecent>>& v) { m_recentFolders = v; }

private:
    QString m_bundleIdentifier;
    QString m_filePath;
    QString m_appName;
    bool m_hasLastUsedTopDirectory = false;
    bool m_hasLastCurrentDirectory = false;
    bool m_hasRecentDocumentItems = false;
    bool m_hasRecentFolders = false;
    std::shared_ptr<LastUsedTopDirectory> m_lastUsedTopdirectory;
    std::shared_ptr<LastCurrentDirectory> m_lastCurrentDirectory;
    QList<std::shared_ptr<BaseRecent>> m_recentDocumentItems;
    QList<std::shared_ptr<BaseRecent>> m_recentFolders;
};
