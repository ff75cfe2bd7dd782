#include "Platform/AppRegistry.h"

#include "Platform/Bundle.h"
#include "Platform/Paths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace Platform::AppRegistry {

// Deep enough for helpers inside a bundle (Foo.app/Contents/Library/LoginItems/Bar.app).
static constexpr int kMaxDepth = 5;

QStringList applicationFolders()
{
    return { rooted(QStringLiteral("/Applications")), rooted(QStringLiteral("/System/Applications")),
        rooted(QStringLiteral("/Applications/Utilities")), homeDirectory() + QStringLiteral("/Applications") };
}

static void collect(const QString& folder, int depth, QStringList& out)
{
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& fi : entries) {
        if (fi.fileName().endsWith(QLatin1String(".app"), Qt::CaseInsensitive))
            out.append(fi.absoluteFilePath());
        // Links are skipped, so a link back up the tree cannot loop.
        if (depth < kMaxDepth)
            collect(fi.absoluteFilePath(), depth + 1, out);
    }
}

QStringList allApplicationPaths()
{
    QStringList out;
    for (const QString& folder : applicationFolders())
        collect(folder, 1, out);
    std::stable_sort(out.begin(), out.end());
    return out;
}

QList<QUrl> allApplicationURLs()
{
    QList<QUrl> urls;
    const QStringList paths = allApplicationPaths();
    urls.reserve(paths.size());
    for (const QString& p : paths)
        urls.append(QUrl::fromLocalFile(p));
    return urls;
}

QString pathForBundleIdentifier(const QString& bundleIdentifier)
{
    if (bundleIdentifier.isEmpty())
        return QString();
    for (const QString& p : allApplicationPaths()) {
        if (Bundle(p).bundleIdentifier().compare(bundleIdentifier, Qt::CaseInsensitive) == 0)
            return p;
    }
    return QString();
}

} // namespace Platform::AppRegistry
