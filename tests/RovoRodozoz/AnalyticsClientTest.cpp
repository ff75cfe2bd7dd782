/*
 * Checks that the analytics client takes its app secret from an environment variable when one is
 * set, and that starting it fails on a secret that is no UUID.
 */
#include "RovoRodozoz/Shell/AnalyticsClient.h"

#include <QUuid>

#include <gtest/gtest.h>

using RovoRodozoz::AnalyticsClient;

TEST(AnalyticsClient, SecretComesFromTheSettingAndMustBeAUuid)
{
    // The bundle's setting holds a UUID text.
    const QString setting = AnalyticsClient::appSecretSetting();
    EXPECT_EQ(setting.size(), 36);
    EXPECT_FALSE(QUuid::fromString(setting).isNull());

    // Unset again below, because a variable set here would otherwise reach later tests in the same
    // process.
    qputenv("RRZ_ANALYTICS_APP_SECRET", "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    EXPECT_EQ(AnalyticsClient::appSecretSetting(), QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    qunsetenv("RRZ_ANALYTICS_APP_SECRET");

    AnalyticsClient client;
    EXPECT_FALSE(client.start(QStringLiteral("not-a-secret"), { QStringLiteral("Analytics") }));
    EXPECT_FALSE(client.isStarted());
    EXPECT_TRUE(client.start(setting, { QStringLiteral("Analytics"), QStringLiteral("Crashes") }));
    EXPECT_TRUE(client.usesSecret(setting));
    EXPECT_EQ(client.services().size(), 2);
}
