#pragma once
#include "Dunmere/MacFileAccesss/InternetScanRemoveCallBack.h"
#include "RovoRodozoz/Junk/RootJunksManager.h"

class InternetOperation;
class InterJunkNode;

namespace RovoRodozoz {

// The manager of the browser root (2): one browser node per offered browser,
// one category node per kind of browser data below it (the engine files its
// records there), and the engine's scan and clean turned into the root's
// reports. Like every root manager it sends exactly one start and one
// completion per scan and per clean, also when empty or stopped, and counts
// only records really removed. In a clean it names the row at work (the
// browser, then each category whose files go), so that what a Stop leaves of a
// file cut short is put to its own row.
class InternetJunksManager : public RootJunksManager, public InternetScanRemoveCallBack {
public:
    InternetJunksManager();
    ~InternetJunksManager() override;

    // True when an installed browser can be offered (Safari only with Full Disk Access).
    virtual bool hasInternet() const;

    ScanNodeList getScanNodes(const std::shared_ptr<ScanNode>& root) override;
    void startScan() override;
    void startClean() override;
    void startOver() override;

    // The refusals of the last clean (a running browser), one message each.
    QStringList refusals() const;

    // The engine's notices.
    void internetScanStart() override;
    void scanStart(qint64 browserType) override;
    void scanComplete(qint64 browserType) override;
    void removeStart(qint64 browserType) override;
    void removeFilesStart(const std::shared_ptr<InterJunkNode>& category) override;
    void removeRefused(qint64 browserType, const QString& message) override;
    void scanningInternetJunk(const std::shared_ptr<FileEntity>& e) override { scanCacheItem(e); }
    void scanningInternetHistory(const std::shared_ptr<FileEntity>& e) override { scanItem(e); }
    void scanningCookies(const std::shared_ptr<FileEntity>& e) override { scanItem(e); }
    void scanningDownload(const std::shared_ptr<FileEntity>& e) override { scanItem(e); }
    void scanningSession(const std::shared_ptr<FileEntity>& e) override { scanItem(e); }
    void scanningSitePreference(const std::shared_ptr<FileEntity>& e) override { scanItem(e); }
    void scanningFormValue(const std::shared_ptr<FileEntity>& e) override { scanItem(e); }
    void scanningSavedPasswords(const std::shared_ptr<FileEntity>& e) override { scanItem(e); }
    void removedRecords(const std::shared_ptr<InterJunkNode>& category, int kind, quint64 count) override;
    void removingInternetJunk(const std::shared_ptr<FileEntity>& e, bool ok) override { deleteItem(e, ok); }
    void removingInternetHistory(const std::shared_ptr<FileEntity>& e, bool ok) override { deleteItem(e, ok); }
    void removingCookies(const std::shared_ptr<FileEntity>& e, bool ok) override { deleteItem(e, ok); }
    void removingDownload(const std::shared_ptr<FileEntity>& e, bool ok) override { deleteItem(e, ok); }
    void removingSession(const std::shared_ptr<FileEntity>& e, bool ok) override { deleteItem(e, ok); }
    void removingSitePreference(const std::shared_ptr<FileEntity>& e, bool ok) override { deleteItem(e, ok); }
    void removingFormValue(const std::shared_ptr<FileEntity>& e, bool ok) override { deleteItem(e, ok); }
    void removingSavedPasswords(const std::shared_ptr<FileEntity>& e, bool ok) override { deleteItem(e, ok); }

protected:
    QList<BaseOperation*> operations() const override;

private:
    std::shared_ptr<ScanNode> root() const;
    InternetOperation* operation() const;
    // True without an engine too: notices then come from nowhere.
    bool engineStopped() const;
    // Only an existing engine that was stopped.
    bool stoppedEngine() const;
    // Builds the browser and category nodes under m_pNode; m_nodesLock held.
    void buildBrowserNodes();
    void scanItem(const std::shared_ptr<FileEntity>& record);
    // A cache file an earlier root holds leaves its category as soon as it is found.
    void scanCacheItem(const std::shared_ptr<FileEntity>& record);
    void deleteItem(const std::shared_ptr<FileEntity>& record, bool isSuccess);
    std::shared_ptr<ScanNode> browserNode(qint64 browserType) const;

    mutable std::unique_ptr<InternetOperation> m_opInternet; // guarded by m_opLock
    std::shared_ptr<ScanNode> m_pNode; // guarded by m_nodesLock
    std::shared_ptr<ScanNode> m_cNode; // the browser at work; only on the worker
    mutable std::mutex m_refusalLock;
    QStringList m_refusals; // guarded by m_refusalLock
};

} // namespace RovoRodozoz
