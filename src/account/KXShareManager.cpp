/*
 * Connects the application's life cycle to the sharing service. At launch the configured keys go
 * into one registration call, which also receives two callbacks: one names the connector classes
 * of a platform, the other fills in its settings. At termination the stored authorisations are
 * cancelled platform by platform.
 */
#include "account/KXShareManager.h"

#include "core/KXAppEngine.h"

#include "share/ShareService.h"

namespace {

// Absent stays absent (a null text), so the service sees what the bundle lacks.
QString shareKey(const QVariantMap &keys, const char *name)
{
    // The type test also rejects values that toString() would convert: a key stored as the number
    // 123 gives a null text, not "123".
    const QVariant value = keys.value(QLatin1String(name));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QStringList shareConnectorsFor(int platform)
{
    switch (platform) {
    case share::platform::SinaWeibo:
        return {QStringLiteral("WeiboSDK")};
    case share::platform::WeChat:
        return {QStringLiteral("WXApi")};
    case share::platform::QQ:
        // QQ needs its authorisation class beside the client library.
        return {QStringLiteral("QQApiInterface"), QStringLiteral("TencentOAuth")};
    default:
        return {};
    }
}

// Writes into the settings object passed in; a platform without a case leaves it untouched.
void configureSharePlatform(const QVariantMap &keys, int platform, share::PlatformSettings &settings)
{
    using Auth = share::PlatformSettings::AuthType;
    switch (platform) {
    case share::platform::QQ:
        settings.setupQQ(shareKey(keys, "QQAppKey"), shareKey(keys, "QQAppSecret"), Auth::Both);
        break;
    case share::platform::WeChat:
        settings.setupWeChat(shareKey(keys, "WeChatAppId"), shareKey(keys, "WeChatSecret"));
        break;
    case share::platform::SinaWeibo:
        settings.setupSinaWeibo(shareKey(keys, "WeiboAppKey"), shareKey(keys, "WeiboAppSecret"),
                                KXAppEngine::stringForSystemKey(KXShareManager::WeiboRedirectSystemKey), Auth::Both);
        break;
    default:
        break;
    }
}

} // namespace

const QList<int> &KXShareManager::clearedPlatforms()
{
    static const QList<int> platforms = {share::platform::QQ, share::platform::QZone, share::platform::TencentWeibo,
                                         share::platform::WeChatSession, share::platform::WeChatTimeline};
    return platforms;
}

// A platform added here also needs a case in shareConnectorsFor and configureSharePlatform, or it
// gets no connectors and no settings.
const QList<int> &KXShareManager::activePlatforms()
{
    static const QList<int> platforms = {share::platform::SinaWeibo, share::platform::WeChat, share::platform::QQ};
    return platforms;
}

bool KXShareManager::applicationDidFinishLaunchingWithOptions(ui::Application *, const QVariantMap &)
{
    // Without the dictionary an empty map is used, so registration still runs, with every key
    // null.
    registerWithKeys(KXAppEngine::dictionaryForSystemKey(ShareKeysSystemKey).value_or(QVariantMap()));
    return true;
}

void KXShareManager::applicationWillTerminate(ui::Application *)
{
    clearAuthInfo();
}

void KXShareManager::clearAuthInfo()
{
    for (int platform : clearedPlatforms())
        share::ShareService::shared().cancelAuthorize(platform);
}

// The settings callback captures the keys by value, so it stays valid even if it is called after
// this function returns and the caller's map is gone.
void KXShareManager::registerWithKeys(const QVariantMap &keys)
{
    share::ShareService::shared().registerApp(
        shareKey(keys, "registerApp"), activePlatforms(), shareConnectorsFor,
        [keys](int platform, share::PlatformSettings &settings) { configureSharePlatform(keys, platform, settings); });
}
