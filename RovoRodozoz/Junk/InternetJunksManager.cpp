/*
 * Turns the browser engine's scan and clean into the reports of one root in the junk tree, and
 * builds that root's browser and category nodes. getScanNodes keeps the root and builds the nodes,
 * and buildBrowserNodes ties every category node to the engine's entity, which files its records
 * there. startScan and startClean then run the engine between one start and one completion report,
 * while the engine's notices come back through the other methods, which name the records and pass
 * the news to the delegate. m_nodesLock guards the nodes and m_opLock the engine; where both are
 * needed, m_nodesLock is taken first.
 */
#include "RovoRodozoz/Junk/InternetJunksManager.h"

#include "Corvath/permission/Permissions.h"
#include "Dunmere/MacFileAccesss/InternetOperation.h"
#include "Dunmere/model/InterJunkNode.h"
#include "Dunmere/model/InternetEntity/CookieEntity.h"
#include "Dunmere/model/InternetEntity/DownloadEntity.h"
#include "Dunmere/model/InternetEntity/FormValueEntity.h"
#include "Dunmere/model/InternetEntity/HistoryEntity.h"
#include "Dunmere/model/InternetEntity/SavedPasswordsEntity.h"
#include "Dunmere/model/InternetEntity/SitePrefrenceEntity.h"
#include "Dunmere/model/app/InternetAppEntity.h"
#include "Platform/Localization.h"

#include <QFileInfo>

namespace RovoRodozoz {

namespace {

using IAE = InternetAppEntity;

struct CategoryRow {
    IAE::Category category;
    const char* titleKey;
};

// The order of categories counts: buildBrowserNodes hands out the numbers in sequence from
// firstNumber, so moving a row changes its number.
struct BrowserRow {
    const char* titleKey;
    qint64 firstNumber; // the category number of its first category node
    QList<CategoryRow> categories;
};

const CategoryRow kCache { IAE::Cache, "Internet_Cache" };
const CategoryRow kHistory { IAE::History, "Internet_History" };
const CategoryRow kCookies { IAE::Cookies, "Internet_Cookies" };
const CategoryRow kDownload { IAE::Download, "Internet_Download_History" };
const CategoryRow kSessions { IAE::Sessions, "Internet_Sessions" };
const CategoryRow kSitePreferences { IAE::SitePreferences, "Internet_SitePreference" };
const CategoryRow kFormValues { IAE::FormValues, "Internet_FormValues" };
const CategoryRow kSavedPasswords { IAE::SavedPasswords, "Internet_SavePasswords" };

// The number ranges must not meet. Safari's five categories take 0 to 4, Chrome's six 5 to 10,
// Firefox's seven 11 to 17 and Opera's six 18 to 23, so one more category for Safari, Chrome or
// Firefox runs into the next range unless the later first numbers move too.
BrowserRow browserRow(qint64 type)
{
    switch (type) {
    case IAE::Chrome:
        return { "Chrome", 5, { kCache, kHistory, kCookies, kDownload, kSessions, kSavedPasswords } };
    case IAE::Firefox:
        return { "Node_Firefox", 11,
            { kCache, kHistory, kCookies, kSitePreferences, kDownload, kSessions, kFormValues } };
    case IAE::Opera:
        return { "Node_Opera", 18, { kCache, kHistory, kCookies, kDownload, kSessions, kSavedPasswords } };
    // A type without a case of its own gets Safari's row, numbers included, so a new browser needs
    // its own case.
    default:
        return { "Node_Safari", 0, { kCache, kHistory, kCookies, kDownload, kFormValues } };
    }
}

QString text(const char* key) { return Platform::localized(QLatin1String(key)); }

} // namespace

InternetJunksManager::InternetJunksManager() = default;

InternetJunksManager::~InternetJunksManager()
{
    std::lock_guard lock(m_opLock);
    m_opInternet.reset();
}

// The caller gets its own share of the node, which keeps it alive after the lock is let go.
std::shared_ptr<ScanNode> InternetJunksManager::root() const
{
    std::lock_guard lock(m_nodesLock);
    return m_pNode;
}

// Makes the engine at first use, also from const methods, which is why m_opInternet is mutable.
// The raw pointer is used after the lock is released, so it holds only while nothing resets
// m_opInternet.
InternetOperation* InternetJunksManager::operation() const
{
    std::lock_guard lock(m_opLock);
    if (!m_opInternet) {
        m_opInternet = std::make_unique<InternetOperation>();
        m_opInternet->setDelegate(const_cast<InternetJunksManager*>(this));
        // A pause or stop asked for before the engine existed is passed on now; otherwise the new
        // engine would run on regardless.
        if (m_isPause)
            m_opInternet->pause();
        if (m_isStop)
            m_opInternet->stop();
    }
    return m_opInternet.get();
}

bool InternetJunksManager::engineStopped() const
{
    std::lock_guard lock(m_opLock);
    return !m_opInternet || m_opInternet->isStop();
}

// Decides whether nodes may be built. A missing engine must not hold that back, since operation()
// makes one on demand; engineStopped() would answer true there and block the first build.
bool InternetJunksManager::stoppedEngine() const
{
    std::lock_guard lock(m_opLock);
    return m_opInternet && m_opInternet->isStop();
}

bool InternetJunksManager::hasInternet() const
{
    InternetOperation* op = operation();
    op->queryAllInternetApps();
    if (Permissions::shared().authorizationStatusForPermissionType(PermissionTypeFullDiskAccess)
        != PermissionStatusAuthorized) {
        // The filtered list goes back into the engine because buildBrowserNodes reads it from
        // there; filtering the copy alone would still offer Safari.
        auto entities = op->internetEntities();
        entities.removeIf([](const auto& e) { return e->browserType() == IAE::Safari; });
        op->setInternetEntities(entities);
    }
    return !op->internetEntities().isEmpty();
}

ScanNodeList InternetJunksManager::getScanNodes(const std::shared_ptr<ScanNode>& root)
{
    std::lock_guard lock(m_nodesLock);
    // Nodes once built are handed out as they are, and a root passed in then is ignored until
    // startOver has emptied the list.
    if (!m_scanNodes.isEmpty())
        return m_scanNodes;
    if (root)
        m_pNode = root;
    // An empty build is tried again by the next call; a stopped engine lists
    // only some browsers, so the build waits for the reset.
    if (m_pNode && !stoppedEngine() && hasInternet())
        buildBrowserNodes();
    return m_scanNodes;
}

void InternetJunksManager::buildBrowserNodes()
{
    // Counts the categories of the offered browsers, by which scanItem divides its progress:
    // Chrome and Safari together give 6 + 5 = 11.
    m_totalStep = 0;
    m_scanNodes.clear();
    const auto rootNode = m_pNode;
    if (!rootNode)
        return;
    for (const auto& entity : operation()->internetEntities()) {
        const BrowserRow row = browserRow(entity->browserType());
        auto browser = std::make_shared<ScanNode>(entity->browserType(), text(row.titleKey), QImage());
        browser->setParent(rootNode);
        rootNode->addChild(browser);
        qint64 number = row.firstNumber;
        for (const CategoryRow& c : row.categories) {
            auto category = InterJunkNode::create();
            category->setIdentify(number);
            category->setNodeType(number);
            category->setBrowser(entity->browserType());
            category->setName(text(c.titleKey));
            category->setParent(browser);
            browser->addChild(category);
            // From here the engine knows the node that takes this kind of record; scanCacheItem
            // later finds the category again through the record's parent.
            entity->setNode(c.category, category);
            ++number;
        }
        m_totalStep += row.categories.size();
    }
    // Read back from the root's children, so ScanNode children that were there before this build
    // are listed too; startOver empties the root first.
    for (const auto& child : rootNode->childs())
        if (auto node = std::dynamic_pointer_cast<ScanNode>(child))
            m_scanNodes.append(node);
}

// Gives null when no browser of that type was offered; scanComplete and removeStart check for it.
std::shared_ptr<ScanNode> InternetJunksManager::browserNode(qint64 browserType) const
{
    for (const auto& node : scanNodes())
        if (node->identify() == browserType)
            return node;
    return nullptr;
}

// ---- control ----

QList<BaseOperation*> InternetJunksManager::operations() const { return { m_opInternet.get() }; }

void InternetJunksManager::startOver()
{
    std::lock_guard lock(m_nodesLock);
    if (m_pNode)
        m_pNode->setChilds({});
    m_scanNodes.clear();
    {
        // Locked in a scope of its own, because stoppedEngine() and hasInternet() below take the
        // same lock again. Without an engine there is nothing to clear, and the next getScanNodes
        // makes one and builds the nodes.
        std::lock_guard opLock(m_opLock);
        if (!m_opInternet)
            return;
        m_opInternet->clearAllData();
    }
    // Browsers installed or Full Disk Access granted since are offered now.
    m_totalStep = 0;
    if (m_pNode && !stoppedEngine() && hasInternet())
        buildBrowserNodes();
}

QStringList InternetJunksManager::refusals() const
{
    std::lock_guard lock(m_refusalLock);
    return m_refusals;
}

// ---- scan ----

void InternetJunksManager::startScan()
{
    const auto r = root();
    const ScanNodeList browsers = scanNodes();
    m_currStep = 0;
    beginOffering();
    // The root's one start and completion are ours: the engine sends no
    // frame for an empty list, and nothing useful after a stop.
    if (const auto d = answering(Op::NodesScanStart))
        d->nodesScanStart(r);
    if (!browsers.isEmpty() && !m_isStop) {
        QList<std::shared_ptr<BaseNode>> nodes;
        for (const auto& b : browsers)
            nodes.append(b);
        operation()->queryInternetJunk(nodes);
    }
    if (const auto d = answering(Op::NodesScanComplete))
        d->nodesScanComplete(r);
}

// Resets the step count alone; startScan has already reported the root's start, and a second
// report would break the one start per scan.
void InternetJunksManager::internetScanStart() { m_currStep = 0; }

void InternetJunksManager::scanStart(qint64 browserType)
{
    m_cNode = browserNode(browserType);
    if (const auto d = answering(Op::NodeScanStart))
        d->nodeScanStart(m_cNode);
}

void InternetJunksManager::scanComplete(qint64 browserType)
{
    // A browser's cache files may lie in a folder an earlier root lists
    // (the browser's own cache folder among an application's caches).
    for (const auto& entity : operation()->internetEntities())
        if (entity->browserType() == browserType)
            if (const auto cache = entity->internetCache())
                m_offered->keepFirst(*cache);
    // The tick comes after keepFirst has gone through the cache, so it is set on what the browser
    // keeps.
    if (m_cNode)
        m_cNode->setCheckState(CheckState::On, true, nullptr);
    if (const auto d = answering(Op::NodeScanComplete))
        d->nodeScanComplete(root());
}

void InternetJunksManager::scanItem(const std::shared_ptr<FileEntity>& record)
{
    if (engineStopped())
        return;
    if (!record) {
        // A category finished.
        pauseMicroseconds(1000000);
        // A null record marks the end of a category. With 11 categories in all, the third to
        // finish reports 3 out of 11.
        ++m_currStep;
        if (const auto d = answering(Op::NodeScanWithProgress))
            d->nodeScan(root(), fraction(double(m_currStep), double(m_totalStep)));
        return;
    }
    // Gives records without a useful file path something to show. The path is set along with the
    // name where deleteItem is to report it, since that reads filePath; form values and passwords
    // change their file name alone.
    if (auto* cookie = dynamic_cast<CookieEntity*>(record.get())) {
        record->setFilePath(cookie->cookieName());
        record->setFileName(cookie->cookieName());
    } else if (dynamic_cast<DownloadEntity*>(record.get())) {
        // The last part is empty for an empty path and for one that ends in a slash. The slash put
        // before the unknown word makes that word the last part of the new path.
        if (QFileInfo(record->filePath()).fileName().isEmpty()) {
            const QString unknown = text("Text_Unkown");
            record->setFilePath(QLatin1Char('/') + unknown);
            record->setFileName(unknown);
        }
    } else if (auto* form = dynamic_cast<FormValueEntity*>(record.get())) {
        // A field named city with the value Rome reads city:Rome; a value of file type keeps the
        // name it came with.
        if (!form->isFileType())
            record->setFileName(form->fieldName() + QLatin1Char(':') + form->formValue());
    } else if (auto* login = dynamic_cast<SavedPasswordsEntity*>(record.get())) {
        record->setFileName(login->singonRealm());
    } else if (auto* history = dynamic_cast<HistoryEntity*>(record.get())) {
        record->setFilePath(history->url());
        record->setFileName(history->url());
    } else if (auto* site = dynamic_cast<SitePrefrenceEntity*>(record.get())) {
        record->setFilePath(site->url());
        record->setFileName(site->url());
    }
    // Asked again, as a Stop may have come while the record was being named.
    if (!engineStopped()) {
        if (const auto d = answering(Op::UpdateInfo))
            d->updateInfo(root());
    }
}

// A null record skips the test and goes on to scanItem, where it counts the finished category.
void InternetJunksManager::scanCacheItem(const std::shared_ptr<FileEntity>& record)
{
    // The browser's own cache folder among an application's caches: out at once, not when
    // the browser's scan ends, so the running total never counts it.
    if (record && m_offered->heldBefore(record)) {
        record->setCheckState(CheckState::Off, true, nullptr);
        if (const auto category = std::dynamic_pointer_cast<BaseNode>(record->parent()))
            category->removeChild(record);
        return;
    }
    scanItem(record);
}

// ---- clean ----

void InternetJunksManager::startClean()
{
    const auto r = root();
    {
        // Emptied before the start is reported, so whoever reads refusals() from then on finds
        // those of this clean.
        std::lock_guard lock(m_refusalLock);
        m_refusals.clear();
    }
    if (const auto d = answering(Op::NodesCleanStart))
        d->nodesCleanStart(r);
    // The engine touches only browsers this run scanned, and in them only the ticked records.
    if (r && !r->childs().isEmpty() && !m_isStop)
        operation()->removeInternetJunk();
    if (const auto d = answering(Op::NodesCleanComplete))
        d->nodesCleanComplete(r);
}

void InternetJunksManager::removeStart(qint64 browserType)
{
    m_cNode = browserNode(browserType);
    if (const auto d = answering(Op::NodeCleanStart); d && m_cNode)
        d->nodeCleanStart(m_cNode);
}

void InternetJunksManager::removeFilesStart(const std::shared_ptr<InterJunkNode>& category)
{
    if (const auto d = answering(Op::NodeCleanStart); d && category)
        d->nodeCleanStart(category);
}

// Keeps the message and drops the browser type; the lock lets another thread read refusals() while
// the worker adds to them.
void InternetJunksManager::removeRefused(qint64, const QString& message)
{
    std::lock_guard lock(m_refusalLock);
    m_refusals.append(message);
}

// Reports a size of 0, as only the number of records is known here.
void InternetJunksManager::removedRecords(const std::shared_ptr<InterJunkNode>& category, int, quint64 count)
{
    // A category cleaned as a whole counts its records at once, under its own name.
    if (const auto d = answering(Op::NodeCleanWithName); d && category)
        d->nodeClean(root(), category->name(), 0, count);
}

void InternetJunksManager::deleteItem(const std::shared_ptr<FileEntity>& record, bool isSuccess)
{
    if (!record)
        return;
    // Only what really left the browser's data is counted as cleaned, also when it
    // went just before a Stop reached the engine: the engine counts it, so must the figure.
    if (isSuccess) {
        if (const auto d = answering(Op::NodeCleanWithName))
            d->nodeClean(root(), record->filePath(), record->totalSize(), record->totalCount());
    }
    // The pause adds up: 5000 records take at least one second (5000 times 200 microseconds).
    // After a Stop it is left out, so the last notices do not delay the end.
    if (!engineStopped())
        pauseMicroseconds(200);
}

} // namespace RovoRodozoz
