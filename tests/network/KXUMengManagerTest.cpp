#include "network/KXUMengManager.h"

#include "core/KXAppEngine.h"
#include "core/KXDevice.h"
#include "core/QStringPrinter.h"

#include "analytics/AnalyticsClient.h"
#include "support/TempSandbox.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using analytics::AnalyticsClient;

namespace {

TEST(KXUMengManagerTest, LaunchStartsAnalyticsWithTheConfiguredKeyAndChannel)
{
    testsupport::TempSandbox sandbox;
    AnalyticsClient &client = AnalyticsClient::shared();
    client.reset();
    const QVariantMap settings = KXAppEngine::dictionaryForSystemKey(KXUMengManager::ConfigurationKey).value();

    KXUMengManager manager;
    EXPECT_TRUE(manager.applicationDidFinishLaunchingWithOptions(nullptr, {}));

    EXPECT_TRUE(client.isStarted());
    EXPECT_EQ(client.channelId(), settings.value("channelId").toString());
    EXPECT_EQ(client.reportPolicy(), 0);
    EXPECT_EQ(client.appVersion(), KXDevice::appVersion());
    EXPECT_TRUE(client.isCrashReportEnabled());
    EXPECT_FALSE(client.isLogEnabled());

    client.event("guide_open", "heroes");
    QFile file(AnalyticsClient::eventFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject start = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(start.value("key").toString(),
              AnalyticsClient::keyDigest(settings.value("UMENG_APPKEY").toString()));
    const QJsonObject event = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(event.value("appVersion").toString(), KXDevice::appVersion());
    EXPECT_EQ(event.value("label").toString(), "heroes");
    client.reset();
}

} // namespace
