/*
 * Reads the recent-items traces kept in four property lists of the user's preferences folder, and
 * takes ticked ones out again. Each query empties its lists, reads its file and makes one record
 * per entry; the application, document, server and folder records are also hung into the scan tree
 * and reported to the delegate. A clear does not rely on what the query read: it reads the file
 * again, finds the entries by the records' names or keys, writes the rest back, and only then
 * drops the records. Every loop over entries asks pausePoint, and a stop during a clear leaves the
 * file unwritten.
 */
#include "Dunmere/MacFileAccesss/RecentHistoryManager.h"

#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/model/PrivacyScanNode.h"
#include "Dunmere/model/RecentHistorys/AppRecentHistory.h"
#include "Dunmere/model/RecentHistorys/ConnectToLastURL.h"
#include "Dunmere/model/RecentHistorys/GoToField.h"
#include "Dunmere/model/RecentHistorys/HostItem.h"
#include "Dunmere/model/RecentHistorys/RecentApplication.h"
#include "Dunmere/model/RecentHistorys/RecentPlace.h"
#include "Dunmere/model/RecentHistorys/RecentServer.h"
#include "Dunmere/model/RecentHistorys/RecentVolumePositions.h"
#include "Dunmere/model/RecentHistorys/SavedDiskImage.h"
#include "Zazediz/Zazediz.h"

#include "Platform/Doors/UserFile.h"
#include "Platform/PropertyList.h"

#include <QDir>

namespace {

const QString kRecentItems = QStringLiteral("com.apple.recentitems.plist");
const QString kFinder = QStringLiteral("com.apple.finder.plist");
const QString kDisk = QStringLiteral("com.apple.DiskUtility.plist");
const QString kGlobal = QStringLiteral(".GlobalPreferences.plist");
const QString kCustom = QStringLiteral("CustomListItems");

// A list file of the user's, through the one gate for them: nothing reached
// through a link, nothing of another user's is read.
QVariantMap readRoot(const QString& path) { return Platform::UserFile(path).propertyList().toMap(); }

void log(const char* line) { Zazediz::shared().writeInfoLog(QLatin1String(line)); }

// An entry without the key matches nothing, not even a record whose name is empty.
bool sameName(const QVariant& entry, const char* key, const BaseRecent& r)
{
    const QVariantMap m = entry.toMap();
    return m.contains(QLatin1String(key))
        && m.value(QLatin1String(key)).toString() == const_cast<BaseRecent&>(r).name();
}

// Only records that are fully On are taken. The result shares the records with the source list,
// which lets removeFrom find them again by pointer.
RecentHistoryManager::RecentList ticked(const RecentHistoryManager::RecentList& list)
{
    RecentHistoryManager::RecentList out;
    for (const auto& r : list) {
        if (r && r->checkState() == CheckState::On)
            out.append(r);
    }
    return out;
}

void removeFrom(RecentHistoryManager::RecentList& list, const RecentHistoryManager::RecentList& gone)
{
    list.removeIf([&gone](const std::shared_ptr<BaseRecent>& r) { return gone.contains(r); });
}

void keep(const RecentHistoryManager::RecentList& records, Platform::KeptReason why)
{
    // A record that stays must carry some reason, so None is turned into Failed.
    for (const auto& r : records)
        r->setKeptReason(why == Platform::KeptReason::None ? Platform::KeptReason::Failed : why);
}

} // namespace

RecentHistoryManager::RecentHistoryManager()
    : m_preferencesPath(GeneralUtility::userPreferencesPath())
{
}

RecentHistoryManager::~RecentHistoryManager() = default;

QString RecentHistoryManager::fileOf(const QString& name) const { return QDir(m_preferencesPath).filePath(name); }

// Handles the two layouts in use: with customList the entries sit one level down, as in
// RecentServers > CustomListItems > entries; without it the key holds the list directly. A missing
// key or a value of another type gives an empty list.
QVariantList RecentHistoryManager::entriesOf(const QVariantMap& root, const Container& c)
{
    const QVariant v = root.value(c.key);
    return c.customList ? v.toMap().value(kCustom).toList() : v.toList();
}

void RecentHistoryManager::setEntries(QVariantMap& root, const Container& c, const QVariantList& entries)
{
    if (!c.customList) {
        root.insert(c.key, entries);
        return;
    }
    // The inner dictionary is a copy, so it is changed and then inserted again. Starting from the
    // existing one keeps whatever other keys stand beside the list.
    QVariantMap inner = root.value(c.key).toMap();
    inner.insert(kCustom, entries);
    root.insert(c.key, inner);
}

bool RecentHistoryManager::write(Platform::UserFile& file, const QVariantMap& root)
{
    // XML holds a date to the second only: a binary list stays binary, so the entries kept
    // keep their clock's dates whole. The format is told from the bytes read through the
    // gate, so nothing at the name is opened again.
    const bool binary = file.data().startsWith("bplist00");
    return file.replace(root, binary ? Platform::PropertyList::Format::Binary : Platform::PropertyList::Format::Xml);
}

QList<std::shared_ptr<PrivacyScanNode>> RecentHistoryManager::typeNodes(
    const std::shared_ptr<BaseNode>& scanNode, qint64 type)
{
    // Looks at direct children only. A null scan node gives no nodes, and the queries then still
    // fill their lists, just without a tree.
    QList<std::shared_ptr<PrivacyScanNode>> out;
    if (!scanNode)
        return out;
    for (const auto& child : scanNode->childs()) {
        auto p = std::dynamic_pointer_cast<PrivacyScanNode>(child);
        if (p && p->privacyType() == type)
            out.append(p);
    }
    return out;
}

namespace {
// The category node of that sub-type below the type-0 nodes; the last one met.
std::shared_ptr<BaseNode> categoryNode(const QList<std::shared_ptr<PrivacyScanNode>>& typeNodes, qint64 subType)
{
    std::shared_ptr<BaseNode> found;
    for (const auto& t : typeNodes) {
        for (const auto& child : t->childs()) {
            auto p = std::dynamic_pointer_cast<PrivacyScanNode>(child);
            if (p && p->privacySubType() == subType)
                found = p;
        }
    }
    return found;
}
} // namespace

void RecentHistoryManager::countInto(
    const std::shared_ptr<BaseNode>& node, const std::shared_ptr<BaseRecent>& record, const std::shared_ptr<BaseNode>&)
{
    // The totals of the node, its parent and the scan node follow from their children.
    if (node) {
        record->setParent(node);
        node->addChild(record);
    }
    if (RecentHistoryCallback* d = recentDelegate())
        d->scanningRecentItem(record);
}

// False means stopped, and the calling query must then return at once; a key that is absent is a
// normal end and gives true. Records made before a stop stay in the list.
bool RecentHistoryManager::scanList(const QVariantMap& root, const Container& c, const char* nameKey, RecentList& list,
    const std::shared_ptr<BaseNode>& node, const std::function<std::shared_ptr<BaseRecent>()>& make)
{
    const bool present = c.customList ? root.value(c.key).toMap().contains(kCustom) : root.contains(c.key);
    // The closing null notice depends on the layout: a present but empty CustomListItems still
    // sends it, an absent key or an empty plain list does not.
    if (!present)
        return true;
    const QVariantList entries = entriesOf(root, c);
    if (!c.customList && entries.isEmpty())
        return true; // an empty recent-folders list sends no closing notice
    for (const QVariant& entry : entries) {
        if (!pausePoint())
            return false;
        auto r = make();
        r->setName(entry.toMap().value(QLatin1String(nameKey)).toString());
        list.append(r);
        countInto(node, r, m_scanNode);
    }
    if (RecentHistoryCallback* d = recentDelegate())
        d->scanningRecentItem(nullptr);
    return true;
}

void RecentHistoryManager::queryRecentitemsHistoryWithScanNode(const std::shared_ptr<BaseNode>& scanNode)
{
    // Emptied before the file is read, so a file that is missing or refused leaves no records of
    // an earlier run.
    m_recentApplications.clear();
    m_recentDocuments.clear();
    m_recentServers.clear();
    m_recentHosts.clear();
    m_scanNode = scanNode;
    const auto types = typeNodes(scanNode, 0);
    const auto apps = categoryNode(types, 1);
    const auto docs = categoryNode(types, 2);
    const auto servers = categoryNode(types, 3);
    const QVariantMap root = readRoot(fileOf(kRecentItems));
    if (!root.isEmpty()) {
        log("RecentApplications Start");
        if (!scanList(root, { kRecentItems, QStringLiteral("RecentApplications"), true }, "Name", m_recentApplications,
                apps, [] { return RecentApplication::create(); }))
            return;
        log("RecentApplications End");
        log("RecentDocuments Start");
        if (!scanList(root, { kRecentItems, QStringLiteral("RecentDocuments"), true }, "Name", m_recentDocuments, docs,
                [] { return RecentDocument::create(); }))
            return;
        log("RecentDocuments End");
        log("RecentServers Start");
        if (!scanList(root, { kRecentItems, QStringLiteral("RecentServers"), true }, "Name", m_recentServers, servers,
                [] { return RecentServer::create(); }))
            return;
        log("RecentServers End");
        log("Hosts start");
        // Hosts bypass scanList: they have no category in the tree and send no notices. The URL is
        // stored as well because clearHosts needs both values to match.
        for (const QVariant& entry : entriesOf(root, { kRecentItems, QStringLiteral("Hosts"), true })) {
            if (!pausePoint())
                return;
            auto h = HostItem::create();
            h->setName(entry.toMap().value(QStringLiteral("Name")).toString());
            h->setUrl(entry.toMap().value(QStringLiteral("URL")).toString());
            m_recentHosts.append(h);
        }
        log("Hosts End");
    }
    // Reached when the file was empty or missing too, but not after a stop, which returned above.
    // The status goes to the parent of the category, not to the category itself.
    if (apps) {
        if (auto type = std::dynamic_pointer_cast<ScanNode>(apps->parent()))
            type->setStatus(3);
    }
}

void RecentHistoryManager::queryFinderHistoryWithScanNode(const std::shared_ptr<BaseNode>& scanNode)
{
    m_recentFolders.clear();
    m_volumeInDeskPositions.clear();
    m_scanNode = scanNode;
    const auto folders = categoryNode(typeNodes(scanNode, 0), 4);
    const QVariantMap root = readRoot(fileOf(kFinder));
    if (!root.isEmpty()) {
        log("FXRecentFolders Start");
        // The Finder's list holds its entries directly under the key and spells the name key in
        // lower case, unlike the recent-items file.
        if (!scanList(root, { kFinder, QStringLiteral("FXRecentFolders"), false }, "name", m_recentFolders, folders,
                [] { return RecentFolder::create(); }))
            return;
        log("FXRecentFolders End");
        log("FXDesktopVolumePositions Start");
        const QVariantMap positions = root.value(QStringLiteral("FXDesktopVolumePositions")).toMap();
        for (auto it = positions.cbegin(); it != positions.cend(); ++it) {
            if (!pausePoint())
                return;
            const QVariantMap v = it.value().toMap();
            auto p = RecentVolumePositions::create();
            p->setDictKey(it.key());
            // The last underscore ends the shown name, so a name may contain others: "My_Disk_12"
            // is cut at 7 and shows as "My_Disk". A key without an underscore is shown whole. The
            // full key is kept in dictKey because the clear removes by it.
            const qsizetype cut = it.key().lastIndexOf(QLatin1Char('_'));
            p->setName(cut < 0 ? it.key() : it.key().left(cut));
            p->setPosition(QPointF(double(v.value(QStringLiteral("xRelative")).toLongLong()),
                double(v.value(QStringLiteral("yRelative")).toLongLong())));
            p->setScreenID(v.value(QStringLiteral("ScreenID")).toInt());
            m_volumeInDeskPositions.append(p);
        }
        log("FXDesktopVolumePositions End");
        const QString go = root.value(QStringLiteral("GoToField")).toString();
        m_gotofolderPath.reset();
        // An empty text counts as no trace. This fits clearFinderText, which empties the value and
        // leaves its key, so a cleared field is not found again.
        if (!go.isEmpty()) {
            m_gotofolderPath = GoToField::create();
            m_gotofolderPath->setDictKey(QStringLiteral("GoToField"));
            m_gotofolderPath->setName(go);
        }
        const QString last = root.value(QStringLiteral("FXConnectToLastURL")).toString();
        m_connectToLastUrl.reset();
        if (!last.isEmpty()) {
            m_connectToLastUrl = ConnectToLastURL::create();
            m_connectToLastUrl->setDictKey(QStringLiteral("FXConnectToLastURL"));
            m_connectToLastUrl->setName(last);
        }
    }
    if (folders) {
        if (auto type = std::dynamic_pointer_cast<ScanNode>(folders->parent()))
            type->setStatus(3);
    }
}

void RecentHistoryManager::querySavedDiskHistory()
{
    m_savedDisks.clear();
    const QVariantMap root = readRoot(fileOf(kDisk));
    // The entries are plain strings here, not dictionaries, and the records go to the list only,
    // without tree node or notice. A missing key simply gives an empty loop.
    for (const QVariant& entry : root.value(QStringLiteral("DUSavedDiskImageList")).toList()) {
        if (!pausePoint())
            return;
        auto r = SavedDiskImage::create();
        r->setName(entry.toString());
        m_savedDisks.append(r);
    }
}

void RecentHistoryManager::queryRecentPlaces()
{
    m_recentPlaces.clear();
    const QVariantMap root = readRoot(fileOf(kGlobal));
    for (const QVariant& entry : root.value(QStringLiteral("NSNavRecentPlaces")).toList()) {
        if (!pausePoint())
            return;
        auto r = RecentPlace::create();
        r->setName(entry.toString());
        m_recentPlaces.append(r);
    }
}

// Rewrites one list without its ticked entries. With A, B and C in the file and B ticked, kept
// becomes A and C, the file is written because 2 differs from 3, B is reported if asked, and its
// record goes. The flags choose whether removed entries are reported, whether entries lacking
// "name" go along, and whether a missing file leaves the records in place.
void RecentHistoryManager::clearList(
    RecentList& list, const Container& c, const Match& match, bool report, bool namelessGoes, bool keepWhenFileMissing)
{
    const RecentList chosen = ticked(list);
    if (chosen.isEmpty())
        return;
    Platform::UserFile file(fileOf(c.file));
    if (file.isMissing()) {
        // With no file there is no trace left to remove, so the records are dropped unless the
        // caller asked to keep them.
        if (!keepWhenFileMissing && pausePoint())
            removeFrom(list, chosen);
        return;
    }
    // A file the gate refuses (a link, another user's) or cannot read stays as it is, and so
    // do its traces, each saying why.
    if (!file.isRead()) {
        keep(chosen, file.reason());
        return;
    }
    QVariantMap root = file.propertyList().toMap();
    const QVariantList entries = entriesOf(root, c);
    // Nothing in the file can match any more: the records are out of date and go without a write.
    if (root.isEmpty() || entries.isEmpty()) {
        if (pausePoint())
            removeFrom(list, chosen);
        return;
    }
    QVariantList kept;
    QVariantList reported;
    bool stopped = false;
    for (const QVariant& entry : entries) {
        if (!pausePoint()) {
            stopped = true;
            break;
        }
        // Such an entry cannot be matched to a record, so it is dropped whichever ones are ticked,
        // and it is not reported.
        if (namelessGoes && !entry.toMap().contains(QStringLiteral("name")))
            continue;
        bool matched = false;
        // Matching goes by content and not by position, so equal entries all go when one of their
        // records is ticked.
        for (const auto& r : chosen)
            matched = matched || match(entry, *r);
        if (!matched) {
            kept.append(entry);
            continue;
        }
        if (report)
            reported.append(entry);
    }
    // The last chance to stop: up to here only local copies have changed, after it the file is
    // replaced.
    if (stopped || !pausePoint())
        return; // nothing written, the list as it was
    // Comparing sizes is enough, since entries are only left out and never altered. Equal sizes
    // mean the ticked entries were already gone, so the write is skipped and the records are
    // dropped below.
    if (kept.size() != entries.size()) {
        setEntries(root, c, kept);
        // A file that could not be written keeps its entries: so do the records.
        if (!write(file, root)) {
            keep(chosen, file.writeFailure());
            return;
        }
        if (RecentHistoryCallback* d = recentDelegate()) {
            for (const QVariant& e : std::as_const(reported))
                d->zeredaDecentItme(e, nullptr);
        }
    }
    removeFrom(list, chosen);
}

void RecentHistoryManager::clearRecentApplications()
{
    // The closing flags are report, namelessGoes and keepWhenFileMissing, in that order.
    clearList(
        m_recentApplications, { kRecentItems, QStringLiteral("RecentApplications"), true },
        [](const QVariant& e, const BaseRecent& r) { return sameName(e, "Name", r); }, true, false, false);
}

void RecentHistoryManager::clearRecentDocuments()
{
    clearList(
        m_recentDocuments, { kRecentItems, QStringLiteral("RecentDocuments"), true },
        [](const QVariant& e, const BaseRecent& r) { return sameName(e, "Name", r); }, true, false, false);
}

void RecentHistoryManager::clearRecentServers()
{
    clearList(
        m_recentServers, { kRecentItems, QStringLiteral("RecentServers"), true },
        [](const QVariant& e, const BaseRecent& r) { return sameName(e, "Name", r); }, true, false, false);
}

void RecentHistoryManager::clearHosts()
{
    clearList(
        m_recentHosts, { kRecentItems, QStringLiteral("Hosts"), true },
        [](const QVariant& e, const BaseRecent& r) {
            // Two hosts may share a name, so the URL must agree too. The cast relies on this list
            // holding only HostItem records, which is what the query puts there.
            return sameName(e, "Name", r)
                && e.toMap().value(QStringLiteral("URL")).toString() == static_cast<const HostItem&>(r).url();
        },
        false, false, false);
}

void RecentHistoryManager::clearRecentFolders()
{
    // The one list where entries without a name are cleared out along with the ticked ones.
    clearList(
        m_recentFolders, { kFinder, QStringLiteral("FXRecentFolders"), false },
        [](const QVariant& e, const BaseRecent& r) { return sameName(e, "name", r); }, true, true, false);
}

void RecentHistoryManager::clearSavedDisk()
{
    // Each entry is a bare string, so it is compared whole with the record's name.
    clearList(
        m_savedDisks, { kDisk, QStringLiteral("DUSavedDiskImageList"), false },
        [](const QVariant& e, const BaseRecent& r) { return e.toString() == const_cast<BaseRecent&>(r).name(); }, false,
        false, false);
}

void RecentHistoryManager::clearRecentPlaces()
{
    // The one caller that keeps its ticked records when the file is missing.
    clearList(
        m_recentPlaces, { kGlobal, QStringLiteral("NSNavRecentPlaces"), false },
        [](const QVariant& e, const BaseRecent& r) { return e.toString() == const_cast<BaseRecent&>(r).name(); }, false,
        false, true);
}

void RecentHistoryManager::clearVolumePositions()
{
    // The positions are a dictionary and not a list, so clearList does not fit. Removing by the
    // full key keeps apart two positions whose shown names are the same after the cut.
    const RecentList chosen = ticked(m_volumeInDeskPositions);
    if (chosen.isEmpty())
        return;
    Platform::UserFile file(fileOf(kFinder));
    // A missing file passes this test on purpose: its contents come out empty, and the records are
    // dropped below as out of date.
    if (!file.isRead() && !file.isMissing()) {
        keep(chosen, file.reason());
        return;
    }
    QVariantMap root = file.propertyList().toMap();
    const QString key = QStringLiteral("FXDesktopVolumePositions");
    if (root.isEmpty() || !root.value(key).canConvert<QVariantMap>() || root.value(key).toMap().isEmpty()) {
        if (pausePoint())
            removeFrom(m_volumeInDeskPositions, chosen);
        return;
    }
    QVariantMap positions = root.value(key).toMap();
    for (const auto& r : chosen) {
        // The removals so far touched only the local copy, so returning here leaves file and
        // records as they were.
        if (!pausePoint())
            return;
        positions.remove(static_cast<const RecentVolumePositions&>(*r).dictKey());
    }
    if (!pausePoint())
        return;
    root.insert(key, positions);
    if (write(file, root))
        removeFrom(m_volumeInDeskPositions, chosen);
    else
        keep(chosen, file.writeFailure());
}

namespace {
// Empties the Finder's value under the record's key (the key stays); true once written.
template <class R>
bool clearFinderText(std::shared_ptr<R>& record, const QString& path, const std::function<bool()>& pausePoint,
    const std::function<bool(Platform::UserFile&, const QVariantMap&)>& write)
{
    // The record is the manager's own member, passed by reference: resetting it below is what
    // makes the manager forget the trace. It is kept, with a reason, when the file is refused or
    // cannot be written.
    if (!record || record->checkState() != CheckState::On)
        return false;
    Platform::UserFile file(path);
    if (!file.isRead() && !file.isMissing()) {
        record->setKeptReason(file.reason());
        return false;
    }
    QVariantMap root = file.propertyList().toMap();
    if (root.isEmpty()) {
        if (pausePoint())
            record.reset();
        return true;
    }
    // Only a key that is present is emptied, so the clear does not add one the Finder had not
    // written.
    if (root.contains(record->dictKey()))
        root.insert(record->dictKey(), QStringLiteral(""));
    if (!pausePoint())
        return false;
    if (!write(file, root)) {
        record->setKeptReason(file.writeFailure());
        return false;
    }
    record.reset();
    return true;
}
} // namespace

void RecentHistoryManager::clearConnectToLastURL()
{
    // The helper is a free function, so the manager lends it its pause point and its writer, which
    // keeps the file's binary or XML format.
    clearFinderText(
        m_connectToLastUrl, fileOf(kFinder), [this] { return pausePoint(); }, &write);
}

void RecentHistoryManager::clearGotoFolder()
{
    clearFinderText(
        m_gotofolderPath, fileOf(kFinder), [this] { return pausePoint(); }, &write);
}

void RecentHistoryManager::startOver()
{
    // Forgets records in memory only; the property lists on disk are not touched.
    m_recentApplications.clear();
    m_recentDocuments.clear();
    m_recentServers.clear();
    m_recentHosts.clear();
    m_recentFolders.clear();
    m_volumeInDeskPositions.clear();
    m_savedDisks.clear();
    m_appRecentHistorys.clear();
    m_recentPlaces.clear();
}
