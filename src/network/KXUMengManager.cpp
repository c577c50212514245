#include "network/KXUMengManager.h"

#include "core/KXAppEngine.h"
#include "core/KXDevice.h"

#include "analytics/AnalyticsClient.h"

namespace {

const QString kAppKey = QStringLiteral("UMENG_APPKEY");
const QString kChannel = QStringLiteral("channelId");

} // namespace

bool KXUMengManager::applicationDidFinishLaunchingWithOptions(ui::Application *, const QVariantMap &)
{
    const QVariantMap settings = KXAppEngine::dictionaryForSystemKey(ConfigurationKey).value_or(QVariantMap());
    analytics::AnalyticsClient &client = analytics::AnalyticsClient::shared();
    client.startWithAppKey(settings.value(kAppKey).toString(), ReportPolicy, settings.value(kChannel).toString());
    client.setAppVersion(KXDevice::appVersion());
    client.setCrashReportEnabled(true);
    client.setLogEnabled(false);
    return true;
}
