/*
 * Looks up the app secret, with the environment going before the bundle, and keeps it with the
 * service list in one process-wide object once its form is accepted.
 */
#include "RovoRodozoz/Shell/AnalyticsClient.h"

#include "Platform/Bundle.h"

#include <QUuid>

namespace RovoRodozoz {

AnalyticsClient& AnalyticsClient::shared()
{
    static AnalyticsClient client;
    return client;
}

QString AnalyticsClient::appSecretSetting()
{
    const QString fromEnvironment = qEnvironmentVariable("RRZ_ANALYTICS_APP_SECRET");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return Platform::Bundle::main().objectForInfoDictionaryKey(QStringLiteral("AnalyticsAppSecret")).toString();
}

bool AnalyticsClient::start(const QString& appSecret, const QStringList& services)
{
    // The length test also refuses a UUID in braces, 38 characters long, which the parser would
    // accept. A refusal leaves the values of an earlier start unchanged.
    if (appSecret.size() != 36 || QUuid::fromString(appSecret).isNull())
        return false;
    m_secret = appSecret;
    m_services = services;
    m_started = true;
    return true;
}

} // namespace RovoRodozoz
