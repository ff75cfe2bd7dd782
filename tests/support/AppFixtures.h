#pragma once
#include "support/MacTree.h"

#include <QList>
#include <QUrl>

// Short forms for application fixtures.
namespace AppFixtures {

MacTree::App spec(const QString& name, const QString& bundleId, const QString& folder = QStringLiteral("/Applications"),
    bool binaryInfo = false);

// A Dock tile for an application bundle, as the Dock keeps it.
QVariantMap dockTile(const QString& guid, const QString& appPath, const QString& bundleId);

// Stands in for the application registry while alive: the listings see urls.
class RegistryOverride {
public:
    using Function = QList<QUrl> (*)();
    RegistryOverride(Function* slot, const QList<QUrl>& urls);
    ~RegistryOverride();
    static QList<QUrl> current();

private:
    Function* m_slot;
    Function m_old;
};

} // namespace AppFixtures
