// The per-application traces of recent use: last folders of the open and save
// panels, and each application's own recent documents and folders.
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/RecentHistoryManager.h"
#include "Dunmere/model/PrivacyScanNode.h"
#include "Dunmere/model/RecentHistorys/AppRecentHistory.h"

#include "Corvath/util/DescriptorWalk.h"

#include "Platform/Bundle.h"
#include "Platform/Doors/UserFile.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <sys/stat.h>

namespace {

// Finds four kinds of recent-use trace in each application's preference file, and clears the
// ticked ones. The scan fills m_appRecentHistorys with one history for each file that holds a
// trace; of the traces, only documents also go into the scan tree. The clears work on that list
// alone, so they do nothing until a scan has run. Each clear opens the file again instead of
// relying on what the scan read, and drops a history once it has no trace left. A stop ends the
// loop but keeps what was finished before it.
const QString kTop = QStringLiteral("NSNavLastRootDirectory");
const QString kCurrent = QStringLiteral("NSNavLastCurrentDirectory");
const QString kDocuments = QStringLiteral("RecentDocuments");
// Unlike the documents, which sit in a map under CustomListItems, this key holds its list
// directly. The entries differ too: a folder's name is under "name", a document's under "Name".
const QString kFolders = QStringLiteral("FXRecentFolders");
const QString kCustom = QStringLiteral("CustomListItems");

// The first resource found decides, png before svg. With neither present the result is a null
// image, so callers need no check of their own.
QImage namedImage(const char* name)
{
    for (const char* ext : { "png", "svg" }) {
        const QString path = Platform::Bundle::main().pathForResource(QLatin1String(name), QLatin1String(ext));
        if (!path.isEmpty())
            return QImage(path);
    }
    return QImage();
}

} // namespace

// Builds one history per preference file and appends it only when the file is fully examined. A
// stop returns at once: histories already appended stay, while the one in progress is dropped,
// even if the delegate has heard of its documents.
void RecentHistoryManager::queryAllPreferenceWithScanNode(const std::shared_ptr<BaseNode>& scanNode)
{
    m_appRecentHistorys.clear();
    // If several nodes of this type exist, the last one is used. With none, the histories are
    // still collected and only the tree stays unfilled.
    std::shared_ptr<PrivacyScanNode> typeNode;
    for (const auto& t : typeNodes(scanNode, 1))
        typeNode = t;
    const AppList apps = AppOperation::shared().getAllInstalledApps();
    // The folder is listed through real folders from the home, and each file
    // read through the gate: in a Preferences folder reached through a link,
    // no name is even seen.
    for (const DescriptorWalk::ListedEntry& listed : DescriptorWalk::listedEntries(m_preferencesPath)) {
        if (!pausePoint())
            return;
        const QString& name = listed.name;
        // The suffix test is case-sensitive, and a folder that happens to end in .plist is passed
        // over.
        if (listed.type != S_IFREG || !name.endsWith(QLatin1String(".plist")))
            continue;
        const QString path = QDir(m_preferencesPath).filePath(name);
        const QVariantMap root = Platform::UserFile(path).propertyList().toMap();
        if (root.isEmpty())
            continue;
        auto history = AppRecentHistory::create();
        // Made for every file with content, but hung in the tree further down only if documents
        // were put under it.
        auto node = PrivacyScanNode::create();
        if (root.contains(kTop)) {
            if (!pausePoint())
                return;
            // An empty value counts as no trace, so the key alone does not make a history.
            if (const QString v = root.value(kTop).toString(); !v.isEmpty()) {
                history->setHasLastUsedTopDirectory(true);
                auto r = LastUsedTopDirectory::create();
                r->setName(v);
                history->setLastUsedTopdirectory(r);
            }
        }
        if (root.contains(kCurrent)) {
            if (!pausePoint())
                return;
            if (const QString v = root.value(kCurrent).toString(); !v.isEmpty()) {
                history->setHasLastCurrentDirectory(true);
                auto r = LastCurrentDirectory::create();
                r->setName(v);
                history->setLastCurrentDirectory(r);
            }
        }
        const QVariantList documents = root.value(kDocuments).toMap().value(kCustom).toList();
        if (!documents.isEmpty()) {
            history->setHasRecentDocumentItems(true);
            RecentList items;
            for (const QVariant& entry : documents) {
                if (!pausePoint())
                    return;
                auto r = RecentDocument::create();
                r->setName(entry.toMap().value(QStringLiteral("Name")).toString());
                items.append(r);
                r->setParent(node);
                node->addChild(r);
                if (RecentHistoryCallback* d = recentDelegate())
                    d->scanningRecentItem(r);
            }
            history->setRecentDocumentItems(items);
        }
        // Comes once for each file with content, even one without documents, so a delegate must
        // accept a null record.
        if (RecentHistoryCallback* d = recentDelegate())
            d->scanningRecentItem(nullptr);
        const QVariantList folders = root.value(kFolders).toList();
        if (!folders.isEmpty()) {
            history->setHasRecentFolders(true);
            RecentList items;
            // Folder records go into the history only. They get no tree node and no delegate call,
            // so a file with folders alone appears in the list but not in the tree.
            for (const QVariant& entry : folders) {
                if (!pausePoint())
                    return;
                auto r = RecentFolder::create();
                r->setName(entry.toMap().value(QStringLiteral("name")).toString());
                items.append(r);
            }
            history->setRecentFolders(items);
        }
        if (!history->hasAny())
            continue;
        // Only the last suffix is cut: com.example.editor.plist gives com.example.editor.
        history->setBundleIdentifier(QFileInfo(name).completeBaseName());
        history->setFilePath(path);
        for (const auto& app : apps) {
            if (!pausePoint())
                return;
            const QString id = app ? app->appBundleIdentifer() : QString();
            // A substring test, so a file named com.example.editor.helper.plist is also credited
            // to the application com.example.editor. The first application that fits wins; with no
            // match the name stays unset and the node shows the identifier.
            if (!id.isEmpty() && history->bundleIdentifier().contains(id)) {
                history->setAppName(app->appName());
                break;
            }
        }
        if (!node->childs().isEmpty() && typeNode) {
            node->setParent(typeNode);
            typeNode->addChild(node);
            node->setName(history->appName().isEmpty() ? history->bundleIdentifier() : history->appName());
            node->setIcon(namedImage("recentusage_recentapps"));
            node->setHoverIcon(namedImage("recentusage_recentapps_down"));
        }
        m_appRecentHistorys.append(history);
    }
    // Reached only when the loop has run through every file; a stop returns earlier and leaves the
    // status as it was.
    if (typeNode)
        typeNode->setStatus(3);
}

// Handles both last-folder kinds, top choosing which. Each history holds at most one such record,
// so a file is rewritten once per ticked record.
void RecentHistoryManager::clearAppLastFolder(bool top)
{
    const QString key = top ? kTop : kCurrent;
    // Histories to drop are gathered here and removed after the loop, because removing them inside
    // it would invalidate the iteration. The removal also runs after a stop.
    QList<std::shared_ptr<AppRecentHistory>> gone;
    for (const auto& h : std::as_const(m_appRecentHistorys)) {
        if (!(top ? h->hasLastUsedTopDirectory() : h->hasLastCurrentDirectory()))
            continue;
        if (!pausePoint())
            break;
        // The two getters return different record types, so both are cast to the common base for
        // the conditional to compile.
        const std::shared_ptr<BaseRecent> record = top
            ? std::static_pointer_cast<BaseRecent>(h->lastUsedTopdirectory())
            : std::static_pointer_cast<BaseRecent>(h->lastCurrentDirectory());
        if (!record || record->checkState() != CheckState::On)
            continue;
        bool cleaned = false;
        Platform::UserFile file(h->filePath());
        // Tested before isRead so that a vanished file counts as cleared: there is no trace left
        // to remove, and the record may go unless the user stopped.
        if (file.isMissing()) {
            cleaned = pausePoint();
        } else if (!file.isRead()) {
            record->setKeptReason(file.reason()); // refused or unreadable: left as it is
        } else {
            QVariantMap root = file.propertyList().toMap();
            if (root.isEmpty()) {
                cleaned = pausePoint(); // nothing readable to write back
            } else {
                // The value is overwritten and the key kept. The test avoids adding the key to a
                // file that no longer has it.
                if (root.contains(key))
                    root.insert(key, QStringLiteral(""));
                // The trace is forgotten only once the file says so.
                cleaned = pausePoint() && write(file, root);
                if (!cleaned)
                    record->setKeptReason(file.writeFailure());
            }
        }
        if (!cleaned)
            continue;
        if (top) {
            h->setLastUsedTopdirectory(nullptr);
            h->setHasLastUsedTopDirectory(false);
        } else {
            h->setLastCurrentDirectory(nullptr);
            h->setHasLastCurrentDirectory(false);
        }
        // A history with another kind of trace must stay, since the other clears still need it.
        if (!h->hasAny())
            gone.append(h);
    }
    m_appRecentHistorys.removeIf([&gone](const std::shared_ptr<AppRecentHistory>& h) { return gone.contains(h); });
}

void RecentHistoryManager::clearAppLastUsedTopDirectory() { clearAppLastFolder(true); }
void RecentHistoryManager::clearAppLastCurrentDirectory() { clearAppLastFolder(false); }

// Clears ticked documents or folders, one file at a time. Entries are matched to records by name,
// not by position, because the file may have changed since the scan.
void RecentHistoryManager::clearAppList(bool documents)
{
    QList<std::shared_ptr<AppRecentHistory>> gone;
    for (const auto& h : std::as_const(m_appRecentHistorys)) {
        if (!(documents ? h->hasRecentDocumentItems() : h->hasRecentFolders()))
            continue;
        if (!pausePoint())
            break;
        // A working copy: removals reach the history only through the setters at the end of the
        // loop body.
        RecentList list = documents ? h->recentDocumentItems() : h->recentFolders();
        RecentList chosen;
        for (const auto& r : std::as_const(list)) {
            if (r->checkState() == CheckState::On)
                chosen.append(r);
        }
        bool stopped = false;
        // With nothing ticked the path is empty, so the application's file is not opened, and the
        // list is put back unchanged.
        Platform::UserFile file(chosen.isEmpty() ? QString() : h->filePath());
        // A missing file is let through to the next branch, where an empty entry list lets its
        // traces go.
        if (!chosen.isEmpty() && !file.isRead() && !file.isMissing()) {
            // Refused or unreadable: the file and its traces stay as they are.
            for (const auto& r : std::as_const(chosen))
                r->setKeptReason(file.reason());
        } else if (!chosen.isEmpty()) {
            QVariantMap root = file.propertyList().toMap();
            const QVariantList entries
                = documents ? root.value(kDocuments).toMap().value(kCustom).toList() : root.value(kFolders).toList();
            const char* nameKey = documents ? "Name" : "name";
            if (entries.isEmpty()) {
                // Nothing left in the file: the traces go from the list.
                stopped = !pausePoint();
                if (!stopped) {
                    if (RecentHistoryCallback* d = documents ? recentDelegate() : nullptr) {
                        // No file entry exists to report here, so the delegate gets an invalid
                        // variant with the record. After a write it gets the entry with a null
                        // record instead.
                        for (const auto& r : std::as_const(chosen))
                            d->zeredaDecentItme(QVariant(), r);
                    }
                    list.removeIf([&chosen](const std::shared_ptr<BaseRecent>& r) { return chosen.contains(r); });
                }
            } else {
                QVariantList kept, reported;
                for (const QVariant& entry : entries) {
                    if (!pausePoint()) {
                        stopped = true;
                        break;
                    }
                    const QVariantMap m = entry.toMap();
                    // A folder entry without a name goes into neither list, so it disappears at
                    // the next write and is by itself enough to cause one.
                    if (!documents && !m.contains(QLatin1String(nameKey)))
                        continue;
                    bool matched = false;
                    // One ticked record takes out every entry of its name. With entries A, B, A
                    // and A ticked, kept is B and reported is A, A; 1 differs from 3, so the file
                    // is written.
                    for (const auto& r : std::as_const(chosen))
                        matched = matched || m.value(QLatin1String(nameKey)).toString() == r->name();
                    if (matched)
                        reported.append(entry);
                    else
                        kept.append(entry);
                }
                bool written = !stopped && pausePoint();
                // Settled before the write, so that a failed write does not count as a stop and
                // the loop goes on to the next application.
                stopped = stopped || !written;
                // Equal sizes mean the file already lacks the ticked names. Nothing is written,
                // written stays true, and the records still leave the list.
                if (written && kept.size() != entries.size()) {
                    if (documents) {
                        // The map is a copy, so it must be put back into root after the change.
                        // Its other keys are carried over.
                        QVariantMap inner = root.value(kDocuments).toMap();
                        inner.insert(kCustom, kept);
                        root.insert(kDocuments, inner);
                    } else {
                        root.insert(kFolders, kept);
                    }
                    written = write(file, root);
                    if (!written) {
                        for (const auto& r : std::as_const(chosen))
                            r->setKeptReason(file.writeFailure());
                    }
                    if (written && documents) {
                        // Told only after the write succeeded, so the delegate never hears of an
                        // entry that is still in the file.
                        if (RecentHistoryCallback* d = recentDelegate()) {
                            for (const QVariant& e : std::as_const(reported))
                                d->zeredaDecentItme(e, nullptr);
                        }
                    }
                }
                if (written)
                    list.removeIf([&chosen](const std::shared_ptr<BaseRecent>& r) { return chosen.contains(r); });
            }
        }
        if (documents)
            h->setRecentDocumentItems(list);
        else
            h->setRecentFolders(list);
        if (list.isEmpty()) {
            if (documents)
                h->setHasRecentDocumentItems(false);
            else
                h->setHasRecentFolders(false);
        }
        if (!h->hasAny())
            gone.append(h);
        // Checked last, so that this history's list and flags are stored before the loop ends.
        if (stopped)
            break;
    }
    m_appRecentHistorys.removeIf([&gone](const std::shared_ptr<AppRecentHistory>& h) { return gone.contains(h); });
}

void RecentHistoryManager::clearAppRecentDocuments() { clearAppList(true); }
void RecentHistoryManager::clearAppRecentFolders() { clearAppList(false); }
