#pragma once
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/ToolBoxDelegate.h"
#include "Dunmere/model/app/AppClearProtocols.h"
#include "Marrowfield/DataChangeDelegate.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class AppClearEntity;
using ClearEntityList = QList<std::shared_ptr<AppClearEntity>>;

// The engine behind the tool box's Xcode and Sketch reset: builds their
// records, files their document revisions, scans each record, turns the
// records' notices into the page's with the progress of the whole run, and
// removes what stays ticked. The page runs the scan and the clean on a worker
// of its own, one at a time; pause, resume and stop come from any thread.
class AppClearOperation : public AppOperation,
                          public AppClearScanProtocol,
                          public AppClearProtocol,
                          public DataChangeDelegate {
public:
    AppClearOperation();
    ~AppClearOperation() override;

    static AppClearOperation& shared();

    // The records of the mask (1 Xcode, 2 Sketch, 3 both), Xcode first.
    static ClearEntityList buildClearApp(qint64 mask);
    void queryClearApp(const ClearEntityList& records);
    // The starter calls reset() before it hands the clear to its worker: a stop
    // asked for once the job has started is never cleared by the worker.
    void clearApp();
    // Revisions in the system's store that belong to the current user: path -> bytes.
    QMap<QString, qint64> queryDocumentCaches();
    static QString itemNameOfItemType(qint64 itemType);
    void clearAllData() override;

    ClearEntityList clearApps() const;
    // Held weakly: a page that went away is simply not told any more.
    void setDelegate(const std::shared_ptr<ToolBoxDelegate>& delegate);

    // --- the records' side ---
    bool queryStopState() override;
    void appScanStart(AppClearEntity* record) override;
    void appScaning(AppClearEntity* record, double progress) override;
    void appScanCompleted(AppClearEntity* record) override;
    void appScaning(AppClearEntity* record, const std::shared_ptr<AppItem>& item) override;
    void appScanItem(qint64 itemType, const std::shared_ptr<AppItem>& item) override;
    void appClearStart(AppClearEntity* record) override;
    void appCleaning(AppClearEntity* record, const std::shared_ptr<AppItem>& item, double progress, bool ok) override;
    void appCleanCompleted(AppClearEntity* record) override;

    // Ticks in a record's tree reach the page behind the driver when it listens.
    void dataChanged(const std::shared_ptr<BaseNode>& node) override;
    void dataChanged(const RefreshList& rows) override;

protected:
    std::shared_ptr<ToolBoxDelegate> answering(ToolBoxDelegate::Op op) const;
    double overall(double own) const;
    static std::shared_ptr<AppClearEntity> held(AppClearEntity* record);
    // Files the revisions to the Xcode and Sketch records; false after a stop.
    bool fileDocuments(AppClearEntity* xcode, AppClearEntity* sketch);

    mutable std::mutex m_clearLock;
    ClearEntityList m_clearApps; // guarded by m_clearLock, as are the fields below
    QHash<qint64, quint64> m_typeSizes;
    std::weak_ptr<ToolBoxDelegate> m_toolDelegate;
    std::atomic<qint64> m_totalCount { 0 };
    std::atomic<qint64> m_currIndex { 0 };
};
