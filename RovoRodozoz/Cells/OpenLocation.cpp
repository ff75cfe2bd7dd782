/*
 * Turns a row's description or title into a URL and hands it to the desktop's opener, or refuses
 * it. An existing absolute path has its folder opened directly; other text passes through
 * locationURL, whose empty result ends as Refused. The title is looked at only when there is no
 * description.
 */
#include "RovoRodozoz/Cells/OpenLocation.h"

#include "Corvath/category/NSStringExtendTool.h"
#include "Platform/URLOpener.h"

#include <QFileInfo>

namespace RovoRodozoz {

QUrl locationURL(const QString& text)
{
    QUrl url;
    if (text.startsWith(QLatin1Char('/')))
        url = QUrl::fromLocalFile(text);
    else if (text.startsWith(QStringLiteral("www.")))
        url = QUrl(QStringLiteral("http://") + text, QUrl::StrictMode);
    else
        url = QUrl(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("file")))
        return QUrl();
    // "http:page" parses as valid but names no host, so it is refused; a file URL may have none.
    if (scheme != QLatin1String("file") && url.host().isEmpty())
        return QUrl();
    return url;
}

static OpenOutcome open(const QString& text)
{
    const QUrl url = locationURL(text);
    if (!url.isValid())
        return OpenOutcome::Refused;
    return Platform::URLOpener::openURL(url) ? OpenOutcome::Opened : OpenOutcome::Refused;
}

OpenOutcome openRowLocation(const QString& description, const QString& title)
{
    if (!ExtendTool::isNilOrEmpty(description)) {
        // An absolute path that does not exist skips this branch and goes to the opener as a file
        // URL of its own.
        if (description.startsWith(QLatin1Char('/')) && QFileInfo::exists(description)) {
            // Revealing an item is opening the folder that holds it.
            const QUrl folder = QUrl::fromLocalFile(QFileInfo(description).absolutePath());
            return Platform::URLOpener::openURL(folder) ? OpenOutcome::Revealed : OpenOutcome::Refused;
        }
        return open(description);
    }
    if (!ExtendTool::isNilOrEmpty(title) && ExtendTool::isUrl(title))
        return open(title);
    return OpenOutcome::Nothing;
}

} // namespace RovoRodozoz
