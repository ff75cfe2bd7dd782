#include "Dunmere/model/app/leftover/DockTileRule.h"

#include "Corvath/util/DockUtility.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/model/app/leftover/LeftoverRuleFrame.h"

#include "Platform/Doors/UserFile.h"
#include "Platform/Workspace.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace {

// The path of a Dock tile's target: its URL text made a URL.
QString tilePath(const QVariantMap& tile)
{
    const QVariantMap fileData
        = tile.value(QStringLiteral("tile-data")).toMap().value(QStringLiteral("file-data")).toMap();
    const QString text = fileData.value(QStringLiteral("_CFURLString")).toString();
    return text.isEmpty() ? QString() : QUrl(text).path(QUrl::FullyDecoded);
}

// A tile's target as the Dock editor compares it: a URL's path, or the text itself.
QString tileTarget(const QVariantMap& tile)
{
    const QVariantMap fileData
        = tile.value(QStringLiteral("tile-data")).toMap().value(QStringLiteral("file-data")).toMap();
    const QString text = fileData.value(QStringLiteral("_CFURLString")).toString();
    if (fileData.value(QStringLiteral("_CFURLStringType")).toInt() == 15)
        return QUrl(text).path(QUrl::FullyDecoded);
    return text;
}

bool samePathIgnoringCase(QString a, QString b)
{
    if (a.endsWith(QLatin1Char('/')) != b.endsWith(QLatin1Char('/'))) {
        if (a.endsWith(QLatin1Char('/')))
            a.chop(1);
        else
            b.chop(1);
    }
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Takes the tiles out of one tile list; true when any matched.
bool dropTiles(QVariantMap& dock, const QString& path)
{
    bool dropped = false;
    for (const char* key : { "persistent-apps", "persistent-others" }) {
        const QString k = QLatin1String(key);
        if (!dock.contains(k))
            continue;
        QVariantList tiles = dock.value(k).toList();
        const auto gone = std::remove_if(tiles.begin(), tiles.end(), [&](const QVariant& t) {
            const QVariantMap tile = t.toMap();
            const QString type = tile.value(QStringLiteral("tile-type")).toString();
            return (type == QLatin1String("file-tile") || type == QLatin1String("directory-tile"))
                && samePathIgnoringCase(tileTarget(tile), path);
        });
        if (gone != tiles.end()) {
            tiles.erase(gone, tiles.end());
            dock.insert(k, tiles);
            dropped = true;
        }
    }
    return dropped;
}

} // namespace

void DockTileRule::run(LeftoverRuleFrame& frame)
{
    // The Dock as this scan found it (read once for all its records): a copy kept
    // from an earlier scan may miss tiles added since, and would leave them
    // pointing at a removed application.
    LeftoverListing* listing = LeftoverListing::current();
    const QVariantList tiles = listing ? listing->dockTiles() : LeftoverListing::readDockTiles();
    const AppItemList& bins = frame.executables();
    const quint64 total = quint64(tiles.size()) * quint64(bins.size());
    quint64 n = 0;
    for (const auto& bin : bins) {
        if (frame.stopped())
            return;
        const QString identifier = bin->appBundleIdentifer();
        for (const QVariant& t : tiles) {
            if (frame.stopped())
                return;
            const QVariantMap tile = t.toMap();
            const QString tileIdentifier
                = tile.value(QStringLiteral("tile-data")).toMap().value(QStringLiteral("bundle-identifier")).toString();
            if (identifier.isEmpty() || tileIdentifier != identifier)
                continue;
            // A tile without a target can be neither shown nor removed: no leftover.
            const QString path = tilePath(tile);
            if (path.isEmpty())
                continue;
            auto item = std::make_shared<AppItem>();
            item->setAppBundleIdentifer(identifier);
            const QString appPath = bin->appPath();
            if (!appPath.isEmpty() && QFileInfo::exists(appPath))
                item->setIconImg(Platform::Workspace::iconForFile(appPath, 64));
            item->setIdentify(tile.value(QStringLiteral("GUID")).toLongLong());
            item->setPath(path);
            item->setItemName(bin->itemName());
            // Two tiles of one application are two leftovers: no duplicate test here.
            frame.append(item);
        }
        frame.progress(n += quint64(tiles.size()), total);
    }
}

bool DockTileRule::removeTile(AppOperation& catalogue, const QString& path, bool restartDock)
{
    if (path.isEmpty())
        return false;
    // The Dock editor reads the domain again just before the change and
    // writes it back at once, so nothing changed since the scan is undone.
    if (!DockUtility::removeTileWithItemAtPath(path, 0))
        return false;
    // The catalogue's copy follows, so its own write-back agrees with the file.
    if (QVariantMap* kept = catalogue.appDockIconItems())
        dropTiles(*kept, path);
    // The Dock picks the change up when it starts again.
    if (restartDock)
        DockUtility::sendQuitEventToDock();
    return true;
}
