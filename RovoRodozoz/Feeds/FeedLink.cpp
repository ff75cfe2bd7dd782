#include "RovoRodozoz/Feeds/FeedLink.h"

#include "Platform/URLOpener.h"

namespace RovoRodozoz::FeedLink {

QUrl webAddress(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    // Strict parsing: an address the feed mangled is refused rather than guessed at.
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return QUrl();
    return url;
}

bool open(const QString& address)
{
    const QUrl url = webAddress(address);
    return !url.isEmpty() && Platform::URLOpener::openURL(url);
}

} // namespace RovoRodozoz::FeedLink
