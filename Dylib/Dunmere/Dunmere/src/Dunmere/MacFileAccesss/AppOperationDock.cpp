// The Dock's preferences: read once, tile changes written back, Dock restarted.
#include "Dunmere/MacFileAccesss/AppOperation.h"

#include "Corvath/util/DockUtility.h"
#include "Corvath/util/GeneralUtility.h"

#include "Platform/Doors/UserFile.h"
#include "Platform/PropertyList.h"
#include "Platform/Tool.h"

#include <QLoggingCategory>

namespace PL = Platform::PropertyList;

// The preference keys whose arrays hold the Dock's tiles.
static const char* const kTileKeys[] = { "persistent-apps", "persistent-others", "recent-apps" };

// The Dock's preferences are the user's own file, read and written only through
// real folders from the home (UserFile): another user's Dock is neither read nor written.
static QVariantMap readDock(const Platform::UserFile& file, PL::Format* format)
{
    const QVariant v = file.propertyList(format);
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

QVariantMap* AppOperation::getAppDockIconItems()
{
    if (m_appDockIconItems)
        return &*m_appDockIconItems;
    const QVariant v = Platform::UserFile(GeneralUtility::appDockIconPlistPath()).propertyList();
    if (v.typeId() != QMetaType::QVariantMap)
        return nullptr;
    m_appDockIconItems = v.toMap();
    m_dockItemsAsRead = *m_appDockIconItems;
    return &*m_appDockIconItems;
}

// Tiles are the same when their GUIDs are, or, without GUIDs, their contents.
static bool sameTile(const QVariant& a, const QVariant& b)
{
    const QVariant ga = a.toMap().value(QStringLiteral("GUID"));
    const QVariant gb = b.toMap().value(QStringLiteral("GUID"));
    if (ga.isValid() && gb.isValid())
        return ga == gb;
    return a == b;
}

static bool holds(const QVariantList& tiles, const QVariant& tile)
{
    return std::any_of(tiles.cbegin(), tiles.cend(), [&](const QVariant& t) { return sameTile(t, tile); });
}

bool AppOperation::syncAppDockIconItems()
{
    if (!m_appDockIconItems) {
        qWarning("Dock preferences were never read; nothing to write");
        return false;
    }
    // The Dock may have changed its file since we read it: start from the file
    // as it is now and carry over only the tiles taken out or put in.
    Platform::UserFile file(GeneralUtility::appDockIconPlistPath());
    PL::Format format = PL::Format::Binary;
    const QVariantMap current = readDock(file, &format);
    if (current.isEmpty()) {
        qWarning("Dock preferences cannot be read; left as they are");
        return false;
    }
    QVariantMap updated = current;
    for (const char* k : kTileKeys) {
        const QString key = QLatin1String(k);
        const QVariantList before = m_dockItemsAsRead.value(key).toList();
        const QVariantList after = m_appDockIconItems->value(key).toList();
        if (!updated.contains(key) && after.isEmpty())
            continue;
        QVariantList tiles;
        for (const QVariant& t : current.value(key).toList()) {
            if (!(holds(before, t) && !holds(after, t)))
                tiles.append(t);
        }
        for (const QVariant& t : after) {
            if (!holds(before, t) && !holds(tiles, t))
                tiles.append(t);
        }
        updated.insert(key, tiles);
    }
    if (updated != current) {
        if (format == PL::Format::OpenStep)
            format = PL::Format::Binary;
        if (!file.replace(updated, format)) {
            qWarning("Dock preferences could not be written");
            return false;
        }
        // Ended by its process, never by a name any process could carry.
        DockUtility::sendQuitEventToDock();
    }
    m_appDockIconItems = updated;
    m_dockItemsAsRead = updated;
    return true;
}

QString AppOperation::runCommand(const QStringList& arguments)
{
    qInfo("run command: %s", qUtf8Printable(arguments.join(QLatin1Char(' '))));
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return QString();
    const Platform::ToolResult r = Platform::runTool(arguments.first(), arguments.mid(1));
    return QString::fromUtf8(r.out);
}
