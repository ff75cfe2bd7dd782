/*
 * Checks an address against a short list of schemes and passes it to a replacement function when
 * one is set, else to a detached xdg-open process.
 */
#include "Platform/URLOpener.h"

#include <QMutex>
#include <QProcess>
#include <QStandardPaths>

namespace Platform::URLOpener {

namespace {
QMutex g_mutex;
std::function<bool(const QUrl&)> g_opener;
}

bool openURL(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("file")
            && scheme != QLatin1String("mailto")))
        return false;
    {
        // The replacement runs with this mutex held, so it must not call openURL or
        // setOpenerForTesting: QMutex is not recursive.
        QMutexLocker lock(&g_mutex);
        if (g_opener)
            return g_opener(url);
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    // True means the process started, not that a page opened.
    return QProcess::startDetached(opener, { url.toString(QUrl::FullyEncoded) });
}

void setOpenerForTesting(std::function<bool(const QUrl&)> opener)
{
    QMutexLocker lock(&g_mutex);
    g_opener = std::move(opener);
}

} // namespace Platform::URLOpener
