/*
 * Runs two requests in turn and logs how the newest commit's message compares with today's date.
 * checkUpgrade clears the last results and asks for the commits; requestURL blocks and calls
 * netRequestData itself, so the message is stored before the readme is asked for. The readme
 * answer then logs that message and a 1 or 0. Request errors are not handled here, so a failed
 * step adds no result.
 */
#include "RovoRodozoz/Shell/Upgrade.h"

#include "Platform/Bundle.h"
#include "Platform/UserDefaults.h"

#include <QCollator>
#include <QLocale>
#include <QVariantList>
#include <QVariantMap>

namespace RovoRodozoz {

namespace {
// An empty URL means that nothing is asked: it is returned for a setting that is missing,
// malformed, not https or without a host.
QUrl repositoryRoot()
{
    const QString text = Platform::UserDefaults::standard().value(Upgrade::repositorySetting()).toString().trimmed();
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return QUrl();
    return url;
}

// Adds a slash only if the root's path lacks one at its end: /api and /api/ both give
// /api/commits.
QUrl below(QUrl root, const QString& leaf)
{
    QString path = root.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    root.setPath(path + leaf);
    return root;
}
} // namespace

Upgrade& Upgrade::shared()
{
    static Upgrade instance;
    return instance;
}

// The C locale keeps the result the same whatever the user's language: yyyyMMdd gives 20240307 for
// 7 March 2024.
QString Upgrade::formatDate(const QDateTime& date, const QString& style) { return QLocale::c().toString(date, style); }

QString Upgrade::lastUpdata() const
{
    QMutexLocker lock(&m_lock);
    return m_lastUpdata;
}

QStringList Upgrade::logLines() const
{
    QMutexLocker lock(&m_lock);
    return m_log;
}

void Upgrade::log(const QString& line)
{
    // The text goes in as an argument and not as the format, because it can be a commit message
    // with percent signs.
    qInfo("%s", qUtf8Printable(line));
    QMutexLocker lock(&m_lock);
    m_log.append(line);
}

void Upgrade::setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

void Upgrade::checkUpgrade()
{
    {
        // Released before the requests start: their handler takes the same non-recursive lock on
        // this thread and would deadlock.
        QMutexLocker lock(&m_lock);
        m_lastUpdata.clear();
        m_log.clear();
    }
    m_commitRequest.reset();
    m_readmeRequest.reset();
    const QUrl root = repositoryRoot();
    if (root.isEmpty())
        return;
    m_readmeUrl = below(root, QStringLiteral("readme"));
    m_commitRequest = std::make_unique<NetRequest>(QStringLiteral("commit"), this);
    m_commitRequest->requestURL(below(root, QStringLiteral("commits")));
    m_readmeRequest = std::make_unique<NetRequest>(QStringLiteral("readme"), this);
    m_readmeRequest->requestURL(m_readmeUrl);
}

void Upgrade::netRequestData(const QString& identifier, const QVariant& data)
{
    if (identifier == QLatin1String("commit")) {
        // Whatever the peer sends, only a list whose first entry is an object is read.
        const QVariantList list = data.typeId() == QMetaType::QVariantList ? data.toList() : QVariantList();
        // Stopping here leaves m_lastUpdata empty, so the readme step later writes nothing.
        if (list.isEmpty() || list.first().typeId() != QMetaType::QVariantMap)
            return;
        const QVariantMap first = list.first().toMap();
        const QString sha = first.value(QStringLiteral("sha")).toString();
        const QString message
            = first.value(QStringLiteral("commit")).toMap().value(QStringLiteral("message")).toString();
        {
            QMutexLocker lock(&m_lock);
            m_lastUpdata = message;
        }
        const QString ours = Platform::Bundle::main().objectForInfoDictionaryKey(QStringLiteral("sha")).toString();
        if (ours != sha && m_readmeRequest)
            m_readmeRequest->requestURL(m_readmeUrl);
        return;
    }
    if (identifier == QLatin1String("readme")) {
        const QVariantMap answer = data.typeId() == QMetaType::QVariantMap ? data.toMap() : QVariantMap();
        // The service wraps its Base64 at 60 columns.
        const QByteArray encoded = answer.value(QStringLiteral("content")).toString().toLatin1().replace('\n', "");
        const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        (void)decoded;
        const QString last = lastUpdata();
        if (last.isEmpty())
            return;
        log(last);
        QCollator numeric(QLocale::c());
        numeric.setNumericMode(true);
        const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
        const QString today = formatDate(now, QStringLiteral("yyyyMMdd"));
        // The 1 means the message sorts before today's date: 20240105 against 20240210 gives 1,
        // and a message equal to today's date gives 0.
        log(QString::number(numeric.compare(last, today) < 0 ? 1 : 0));
    }
}

} // namespace RovoRodozoz
