#pragma once
#include <QString>
#include <QStringList>

namespace RovoRodozoz {

// The usage-analytics and crash-reporting client, started once at the head of
// the launch. It records nothing and sends nothing here; it only keeps what it
// was started with. The app secret is a setting ("AnalyticsAppSecret" in the
// bundle's information, or RRZ_ANALYTICS_APP_SECRET in the environment), never
// a literal of the code, and it is never logged or shown.
class AnalyticsClient {
public:
    static AnalyticsClient& shared();
    static QString appSecretSetting();
    // False when the secret is no 36-character UUID text; the application runs on.
    bool start(const QString& appSecret, const QStringList& services);
    bool isStarted() const { return m_started; }
    QStringList services() const { return m_services; }
    // Whether the secret it runs with is this one (the secret itself is never handed out).
    bool usesSecret(const QString& secret) const { return m_started && secret == m_secret; }

private:
    bool m_started = false;
    QString m_secret;
    QStringList m_services;
};

} // namespace RovoRodozoz
