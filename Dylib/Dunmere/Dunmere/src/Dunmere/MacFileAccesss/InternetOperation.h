#pragma once
#include "Dunmere/MacFileAccesss/BaseOperation.h"
#include "Dunmere/MacFileAccesss/InternetScanRemoveCallBack.h"
#include "Dunmere/MacFileAccesss/JunkFileRule.h"

#include <QList>

#include <memory>
#include <mutex>

class BaseNode;
class InternetAppEntity;

// The browser-data driver: one record per installed browser, the scan of the
// browsers the user ticked and the clean of the records ticked since. Runs on
// the caller's worker thread; pause, resume and stop come from the screen.
//
// The caller's part: set the delegate, queryAllInternetApps, build for each
// record a browser node (identify = its browserType) and hand the record its
// category nodes; later queryInternetJunk with the browser nodes and
// removeInternetJunk once the user has ticked records.
class InternetOperation : public BaseOperation {
public:
    InternetOperation();
    ~InternetOperation() override;

    void queryAllInternetApps();
    void queryInternetJunk(const QList<std::shared_ptr<BaseNode>>& browserNodes);
    // Cleans the ticked records of the browsers this run scanned; a browser
    // that runs is refused with a message, its records kept.
    void removeInternetJunk();
    void clearAllData() override;
    // The records' stop test: waits while paused, then true once stopped.
    bool queryStopState();

    InternetScanRemoveCallBack* delegate() const { return m_delegate.get(); }
    void setDelegate(InternetScanRemoveCallBack* d) { m_delegate.set(d); }
    QList<std::shared_ptr<InternetAppEntity>> internetEntities() const;
    void setInternetEntities(const QList<std::shared_ptr<InternetAppEntity>>& v);

private:
    NoticeReceiver<InternetScanRemoveCallBack> m_delegate;
    mutable std::mutex m_listLock;
    QList<std::shared_ptr<InternetAppEntity>> m_internetEntities;
};
