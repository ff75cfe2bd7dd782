/*
 * Keeps one record per browser found and drives their scans and cleans. queryAllInternetApps must
 * come first, since the scan matches ticked nodes to its records by browser type and the clean
 * goes through the same records. Both work on a copy of the list, so the lock is not held while a
 * browser is processed.
 */
#include "Dunmere/MacFileAccesss/InternetOperation.h"
#include "Corvath/util/Locked.h"

#include "Dunmere/model/ScanNode.h"
#include "Dunmere/model/app/InternetAppEntity.h"
#include "Platform/AppRegistry.h"

InternetOperation::InternetOperation() = default;
InternetOperation::~InternetOperation() = default;

QList<std::shared_ptr<InternetAppEntity>> InternetOperation::internetEntities() const
{
    return Locked::read(m_listLock, m_internetEntities);
}

void InternetOperation::setInternetEntities(const QList<std::shared_ptr<InternetAppEntity>>& v)
{
    Locked::write(m_listLock, m_internetEntities, v);
}

// The reverse of waitWhilePaused: true means stop.
bool InternetOperation::queryStopState() { return !waitWhilePaused(); }

void InternetOperation::queryAllInternetApps()
{
    const auto stopping = stopScope();
    setInternetEntities({});
    // Each browser looks its bundle up: the applications are listed once for all.
    const Platform::AppRegistry::Listing listing;
    for (qint64 type = 0; type <= 3; ++type) {
        auto entity = InternetAppEntity::create();
        // Each record shares this operation's stop flag and gets the delegate as it is now; a
        // later setDelegate does not reach records already made.
        entity->setIsStopped(stopFlag());
        entity->setBrowserType(type);
        entity->setDelegate(delegate());
        if (entity->isExist()) {
            entity->setHandler(this);
            std::lock_guard lock(m_listLock);
            m_internetEntities.append(entity);
        }
        // A stop keeps the browsers found so far. After the last type there is nothing left to
        // skip, so no test is made.
        if (type < 3 && queryStopState())
            return;
    }
}

void InternetOperation::queryInternetJunk(const QList<std::shared_ptr<BaseNode>>& browserNodes)
{
    const auto stopping = stopScope();
    // With no nodes neither notice is sent; with nodes but no records, start and complete both
    // are.
    if (browserNodes.isEmpty())
        return;
    if (auto* d = delegate())
        d->internetScanStart();
    const auto entities = internetEntities();
    if (!entities.isEmpty()) {
        for (const auto& node : browserNodes) {
            if (queryStopState())
                break;
            // Only a node that is exactly On is scanned; null and any other state are passed over.
            if (!node || node->checkState() != CheckState::On)
                continue;
            for (const auto& e : entities) {
                if (e->browserType() == node->identify()) {
                    e->queryCaches();
                    break;
                }
            }
            // Set for each ticked node reached, even when no record matched its type.
            if (auto scan = std::dynamic_pointer_cast<ScanNode>(node))
                scan->setStatus(3);
        }
    }
    if (auto* d = delegate())
        d->internetScanComplete();
}

void InternetOperation::removeInternetJunk()
{
    const auto stopping = stopScope();
    if (auto* d = delegate())
        d->internetRemoveStart();
    for (const auto& e : internetEntities()) {
        if (queryStopState())
            break;
        // Each record touches only what its own scan of this run found and the user ticked.
        e->removeCaches();
    }
    if (auto* d = delegate())
        d->internetRemoveComplete();
}

// Each record drops its own data before the list lets go of it, so one still held elsewhere is
// emptied as well.
void InternetOperation::clearAllData()
{
    for (const auto& e : internetEntities())
        e->clearAllData();
    setInternetEntities({});
}
