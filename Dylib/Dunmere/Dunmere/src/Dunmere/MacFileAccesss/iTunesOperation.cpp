/*
 * Runs the scan and the removal of media data for one application record and passes its progress
 * on to the tool box delegate. buildApp makes the record, queryiTunesFile stores it as the only
 * entry of m_mediaApps and scans it, and clearApp later removes from that stored record. During
 * both runs the record calls back into the appXxx methods, which turn its own progress into that
 * of the run through overall(). Each report is sent only when answering() yields a receiver for
 * that operation.
 */
#include "Dunmere/MacFileAccesss/iTunesOperation.h"
#include "Corvath/util/Locked.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"

#include "Platform/Bundle.h"
#include "Platform/IconFile.h"

#include <QImage>

using ToolOp = ToolBoxDelegate::Op;

namespace {

// The callbacks bring a raw pointer while the delegate takes shared ownership; a null record is
// passed on as null.
std::shared_ptr<iTunesAppEntity> heldMedia(iTunesAppEntity* r) { return r ? r->self<iTunesAppEntity>() : nullptr; }

} // namespace

iTunesOperation::iTunesOperation() = default;

iTunesOperation::~iTunesOperation() = default;

iTunesOperation& iTunesOperation::shared()
{
    static iTunesOperation instance;
    return instance;
}

// The kinds are single bits, so they can be combined in a scan mask, but only one at a time has a
// name here: 8 gives "iTunes Downloads", while 3 (1 and 2 together) gives "Other".
QString iTunesOperation::itemNameOfItemType(qint64 kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("iOS Backups");
    case 2:
        return QStringLiteral("iOS App");
    case 4:
        return QStringLiteral("iTunes Caches");
    case 8:
        return QStringLiteral("iTunes Downloads");
    case 16:
        return QStringLiteral("iOS Software Updates");
    case 32:
        return QStringLiteral("iTunes Extras");
    default:
        return QStringLiteral("Other");
    }
}

std::shared_ptr<iTunesAppEntity> iTunesOperation::buildApp()
{
    auto r = std::make_shared<iTunesAppEntity>();
    // Order matters: the first one installed wins, so where both iTunes and Music are present the
    // record is iTunes.
    const QPair<QString, QString> candidates[] = { { QStringLiteral("com.apple.iTunes"), QStringLiteral("iTunes") },
        { QStringLiteral("com.apple.Music"), QStringLiteral("Music") },
        { QStringLiteral("com.apple.TV"), QStringLiteral("TV") } };
    for (const auto& [id, name] : candidates) {
        if (GeneralUtility::isExsitAppWithIdentifier(id)) {
            r->setAppName(name);
            r->setAppDisplayName(name);
            r->setAppBundleIdentifer(id);
            break;
        }
    }
    // Not installed: the record still stands for the media data in its row.
    if (r->appDisplayName().isEmpty())
        r->setAppDisplayName(QStringLiteral("iTunes"));
    r->setAppDomain(QStringLiteral("com.apple"));
    // Without an identifier there is nothing to look up, and the empty path marks the record as
    // not installed. clearApp relies on that flag before it ends a running application.
    const QString path = r->appBundleIdentifer().isEmpty()
        ? QString()
        : GeneralUtility::appAbsolutePathWithIdentifier(r->appBundleIdentifer());
    r->setInstalled(!path.isEmpty());
    if (!path.isEmpty()) {
        r->setAppPath(path);
        const Platform::Bundle bundle(path);
        const QString icon = AppOperation::getOrCreateIconPath(bundle.infoDictionary(), path);
        if (!icon.isEmpty()) {
            r->setAppIconPath(icon);
            r->setAppIconImage(Platform::readIconFile(icon));
        }
    }
    // Reached with no image when the application is absent, has no icon path or its icon could not
    // be read.
    if (r->appIconImage().isNull()) {
        const QImage fallback = ExtendTool::getImage(QStringLiteral("itunes_icon"));
        if (!fallback.isNull())
            r->setAppIconImage(fallback);
    }
    return r;
}

QList<std::shared_ptr<iTunesAppEntity>> iTunesOperation::mediaApps() const
{
    return Locked::read(m_clearLock, m_mediaApps);
}

void iTunesOperation::clearAllData()
{
    // Works on the copy from mediaApps(), so the lock is not held while the records clear
    // themselves. The block below also releases it before the base class does its own clearing.
    for (const auto& r : mediaApps())
        r->clearAllData();
    {
        std::lock_guard lock(m_clearLock);
        m_mediaApps.clear();
    }
    AppClearOperation::clearAllData();
}

void iTunesOperation::queryiTunesFile(qint64 mask, const std::shared_ptr<iTunesAppEntity>& record)
{
    const auto stopping = stopScope();
    if (!record)
        return;
    // Handler and delegate must be set before startQueryDetails, as the record's reports during
    // the scan come back through them.
    record->setHandler(this);
    record->setDelegate(this);
    {
        // Replaces the earlier list, so a following clearApp acts on this record alone.
        std::lock_guard lock(m_clearLock);
        m_mediaApps = { record };
    }
    m_totalCount = 1;
    m_currIndex = 0;
    if (auto d = answering(ToolOp::AppsScanStart))
        d->appsScanStart();
    record->startQueryDetails(mask);
    if (auto d = answering(ToolOp::AppsScanCompleted))
        d->appsScanCompleted();
}

void iTunesOperation::clearApp()
{
    const auto stopping = stopScope();
    m_currIndex = 0;
    // One copy serves both the total and the loop, so the two agree even if the list is replaced
    // meanwhile.
    const auto records = mediaApps();
    m_totalCount = records.size();
    // Set before the records start, because a record calls appClearStart for a scan and a removal
    // alike and this flag tells them apart.
    m_clearing = true;
    if (auto d = answering(ToolOp::AppsClearStart))
        d->appsClearStart();
    for (const auto& r : records) {
        // A stop leaves the loop but not the method: the flag is still lowered and the completion
        // still reported.
        if (!waitWhilePaused())
            break;
        // The application is ended before its data is removed, and only if something in the record
        // is ticked; Mixed counts as ticked here. startRemoveDetails is called whatever the
        // record's state.
        if (r->checkState() != CheckState::Off && r->installed())
            GeneralUtility::runningApplicationTerminateIdentifier(r->appBundleIdentifer());
        r->startRemoveDetails();
    }
    m_clearing = false;
    if (auto d = answering(ToolOp::AppsClearCompleted))
        d->appsClearCompleted();
}

void iTunesOperation::appClearStart(iTunesAppEntity* record)
{
    // The record opens its scan and its removal alike; only the scan's start matters here.
    if (!m_clearing) {
        if (auto d = answering(ToolOp::MediaScanProgress))
            d->mediaScanProgress(heldMedia(record), overall(0));
    }
}

void iTunesOperation::appScaning(iTunesAppEntity* record, double progress)
{
    if (auto d = answering(ToolOp::MediaScanProgress))
        d->mediaScanProgress(heldMedia(record), overall(progress));
}

void iTunesOperation::appScanItem(iTunesAppEntity* record, const std::shared_ptr<FileEntity>& item)
{
    if (auto d = answering(ToolOp::MediaScanFile))
        d->mediaScanFile(heldMedia(record), item);
}

void iTunesOperation::appScanCompleted(iTunesAppEntity* record)
{
    // Advanced before the report, so the finished record is counted through the index and the
    // progress passed along is 0.
    ++m_currIndex;
    if (auto d = answering(ToolOp::MediaScanProgress))
        d->mediaScanProgress(heldMedia(record), overall(0));
    if (!record)
        return;
    // Everything found starts out ticked; the nodes are built first, then the record's own state
    // is set.
    record->buildItemNodesWithCheckState(CheckState::On);
    record->setCheckState(CheckState::On, true, nullptr);
}

void iTunesOperation::appCleaning(
    iTunesAppEntity* record, const std::shared_ptr<ItemBase>& item, double progress, bool ok)
{
    if (auto d = answering(ToolOp::MediaClear))
        d->mediaClear(heldMedia(record), item, overall(progress), ok);
}

void iTunesOperation::appCleanCompleted(iTunesAppEntity* record)
{
    // Moves the index on as after a scan, but leaves the ticks as they are.
    ++m_currIndex;
    if (auto d = answering(ToolOp::MediaScanProgress))
        d->mediaScanProgress(heldMedia(record), overall(0));
}
