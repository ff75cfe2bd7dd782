/*
 * Makes the application specs and Dock tiles that tests feed to the listings, and swaps the
 * function behind an application registry for one answering with a fixed list. The override puts
 * the old function back when it is destroyed.
 */
#include "support/AppFixtures.h"

namespace AppFixtures {

MacTree::App spec(const QString& name, const QString& bundleId, const QString& folder, bool binaryInfo)
{
    MacTree::App a;
    a.name = name;
    a.bundleId = bundleId;
    a.folder = folder;
    a.binaryInfo = binaryInfo;
    return a;
}

QVariantMap dockTile(const QString& guid, const QString& appPath, const QString& bundleId)
{
    const QVariantMap fileData = { { QStringLiteral("_CFURLString"), QUrl::fromLocalFile(appPath).toString() },
        { QStringLiteral("_CFURLStringType"), 15 } };
    const QVariantMap tileData
        = { { QStringLiteral("bundle-identifier"), bundleId }, { QStringLiteral("file-data"), fileData } };
    return { { QStringLiteral("GUID"), guid }, { QStringLiteral("tile-data"), tileData },
        { QStringLiteral("tile-type"), QStringLiteral("file-tile") } };
}

// A plain function pointer carries no state, so the list that current() returns lives here, and
// the latest override's urls apply.
static QList<QUrl> g_urls;

RegistryOverride::RegistryOverride(Function* slot, const QList<QUrl>& urls)
    : m_slot(slot)
    , m_old(*slot)
{
    g_urls = urls;
    *slot = &RegistryOverride::current;
}

RegistryOverride::~RegistryOverride() { *m_slot = m_old; }

QList<QUrl> RegistryOverride::current() { return g_urls; }

} // namespace AppFixtures
