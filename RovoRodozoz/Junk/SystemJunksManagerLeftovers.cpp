// The system junk manager's category of leftovers of removed applications:
// asking the local server, driving the hunt and building the rows.
#include "Corvath/util/ShownProgress.h"
#include "RovoRodozoz/Junk/SystemJunksManager.h"

#include "Dedeziduzi/Json2Model.h"
#include "Dunmere/MacFileAccesss/LeftAppJunk.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/AppLeftEntity.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/PageKit/SocketClient.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

namespace {
constexpr qint64 kAppLeftovers = 13;
}

void SystemJunksManager::parseAppFile(const std::optional<QStringList>& appFiles)
{
    AppFileList fresh;
    if (appFiles)
        for (const QString& json : *appFiles)
            if (auto file = Json2Model::getAppFileByJSON(json.toUtf8()))
                fresh.append(std::move(file));
    std::lock_guard lock(m_appJunksLock);
    m_appJunks = std::move(fresh);
}

std::optional<AppFileList> SystemJunksManager::appJunks() const
{
    std::lock_guard lock(m_appJunksLock);
    return m_appJunks;
}

void SystemJunksManager::scanLeftovers(const std::shared_ptr<ScanNode>& node)
{
    node->setChilds({});
    m_oLeftAppJunk->setLeftAppList({});
    RuntimeStatus& status = RuntimeStatus::shared();
    bool asked = false;
    if (SocketClient* client = status.client(); client && client->isConnect()) {
        status.setSystemJunkDelegate(this);
        asked = true;
        client->sendData(Message { QStringLiteral("QueryNeedScanAppFiles"), {} });
    }
    // The first answer may take a moment; later scans use the last one. Answers reach
    // only a manager that asked, so without a connection there is nothing to wait for.
    m_answerWaits = 0;
    for (int i = 0; asked && i < kAnswerWaits && !appJunks() && !m_isStop; ++i) {
        waitUntilElapsed(steadyNow(), 1000);
        ++m_answerWaits;
    }
    if (asked)
        status.setSystemJunkDelegate(nullptr);
    // The hunt works on its own copy: a later answer replaces the list, never changes it.
    m_oLeftAppJunk->queryAppLeftItems(appJunks().value_or(AppFileList {}));
}

void SystemJunksManager::cleanLeftovers()
{
    // Each application keeps its row, also when all its leftovers went: the row says what
    // its clean took, as an application's row of the App root does.
    m_oLeftAppJunk->removeAppLeftItems();
}

bool SystemJunksManager::answers(AppsDelegate::Op op) const
{
    using A = AppsDelegate::Op;
    return op == A::AppsScanWithProgress || op == A::AppsScanWithItem || op == A::AppsScanCompleted
        || op == A::AppsRemove || op == A::AppsJunkNoLeft;
}

void SystemJunksManager::appsScan(const std::shared_ptr<AppUninstallEntity>&, double progress)
{
    reportProgress(shownProgress(progress));
}

void SystemJunksManager::appsScan(const std::shared_ptr<AppUninstallEntity>&, const std::shared_ptr<AppItem>& item)
{
    // Each record announces its scan with no item before anything of it is
    // found; its rows are built once the whole hunt is over, when its items are final.
    (void)item;
}

void SystemJunksManager::buildAppChildNodes(const std::shared_ptr<AppUninstallEntity>& record, CheckState state)
{
    const auto node = nodeOf(kAppLeftovers);
    if (!node)
        return;
    const AppItemNodeList groups = record->buildItemNodesWithCheckState(state);
    bool any = false;
    for (const auto& group : groups) {
        group->setCheckState(state);
        for (const auto& item : group->childs()) {
            if (!any) {
                any = true;
                record->setCheckState(state);
                record->setParent(node);
            }
            item->setCheckState(state);
        }
        group->setCheckState(state);
    }
    // Rows another category of this scan already lists are not offered twice.
    if (!any)
        return;
    if (!m_offered->keepFirst(*record)) {
        record->setCheckState(CheckState::Off);
        return;
    }
    if (record->appDisplayName().isEmpty())
        record->setAppDisplayName(record->appName());
    for (const auto& group : record->bindingItems())
        group->setParent(record);
    record->addUpSelectedCountAndSize();
    const RefreshList children = node->childs();
    if (std::none_of(children.cbegin(), children.cend(), [&](const auto& c) { return c == record; }))
        node->addChild(record);
}

void SystemJunksManager::appsScanCompleted()
{
    for (const auto& record : m_oLeftAppJunk->leftAppList())
        buildAppChildNodes(record, CheckState::On);
    closeCategory(kAppLeftovers, QStringLiteral("appDisplayName"));
}

void SystemJunksManager::appsRemove(
    const std::shared_ptr<AppUninstallEntity>&, const std::shared_ptr<AppItem>& item, double, bool isSuccess)
{
    // Only what really left the disk is counted as cleaned.
    if (!item || !isSuccess)
        return;
    if (const auto d = answering(Op::NodeCleanWithName))
        d->nodeClean(root(), item->path(), item->totalSize(), item->totalCount());
}

void SystemJunksManager::appsJunkNoLeft(const std::shared_ptr<AppUninstallEntity>& record)
{
    const auto e = std::dynamic_pointer_cast<AppLeftEntity>(record);
    if (!e || e->leftAppPath().isEmpty())
        return;
    QObject* host = socketDelegate();
    if (!host || host->metaObject()->indexOfMethod("sendServerRemovedApp(QString)") < 0)
        return;
    QMetaObject::invokeMethod(host, "sendServerRemovedApp", Qt::QueuedConnection, Q_ARG(QString, e->leftAppPath()));
}

} // namespace RovoRodozoz
