/*
 * Checks how launching, clearing and terminating reach the process-wide share service, which the
 * tests then question directly about settings, cancelled targets and authorisations. The fixture
 * resets that service before and after each test, because it is a singleton and would carry one
 * test's state into the next. A login is made in two steps: an outcome is scripted for the
 * platform, then user info is requested and the event loop runs until the callback has stored its
 * answer.
 */
#include "account/KXShareManager.h"

#include "core/KXAppEngine.h"
#include "core/QStringPrinter.h"

#include "share/ShareService.h"
#include "support/TempSandbox.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A fresh sandbox, a window for the consent panel and a service that knows
// nothing, reset again afterwards.
class KXShareManagerTest : public ::testing::Test {
protected:
    KXShareManagerTest() : host(ui::Size(375, 667))
    {
        service().reset();
        host.show();
        window = new ui::Window(&host);
        window->makeKeyAndVisible();
    }
    ~KXShareManagerTest() override { service().reset(); }

    static share::ShareService &service() { return share::ShareService::shared(); }
    static QVariantMap bundleKeys()
    {
        // A missing entry becomes an empty map, so callers test isEmpty() instead of handling an
        // optional.
        return KXAppEngine::dictionaryForSystemKey(KXShareManager::ShareKeysSystemKey).value_or(QVariantMap());
    }
    // Logs the platform in through a scripted consent and waits for the answer.
    static share::ResponseState loginTo(int platform)
    {
        service().scriptNextOutcome(platform, {});
        return answerOf(platform);
    }
    static share::ResponseState answerOf(int platform)
    {
        // Shared with the callback, so that an answer arriving after the wait below has given up
        // still writes to live storage.
        auto state = std::make_shared<std::optional<share::ResponseState>>();
        service().getUserInfo(platform, [state](share::ResponseState s, const share::SocialUser &,
                                                const fnd::Error &) { *state = s; });
        ui::test::runUntil([&] { return state->has_value(); }, 1000);
        // No answer within the limit counts as Fail, which makes the caller's check for Success
        // fail instead of hanging the run.
        return state->value_or(share::ResponseState::Fail);
    }

    // Members are built in this order and destroyed in reverse, so the sandbox is in place before
    // the manager exists and outlasts it.
    testsupport::TempSandbox sandbox;
    ui::HostWindow host;
    ui::Window *window = nullptr;
    KXShareManager manager;
};

} // namespace

TEST_F(KXShareManagerTest, LaunchRegistersTheBundlesKeysForWeiboWeChatAndQQ)
{
    const QVariantMap keys = bundleKeys();
    // Stops here because two missing values compare equal, so an empty entry could let the
    // comparisons below pass.
    ASSERT_FALSE(keys.isEmpty()) << "the bundle holds the share-service entry";
    EXPECT_TRUE(manager.applicationDidFinishLaunchingWithOptions(nullptr, {}));

    EXPECT_EQ(service().appKey(), keys.value("registerApp").toString());
    EXPECT_EQ(service().activePlatforms(), QList<int>({1, 997, 998}));
    EXPECT_EQ(service().connectors(1), QStringList{"WeiboSDK"});
    EXPECT_EQ(service().connectors(997), QStringList{"WXApi"});
    EXPECT_EQ(service().connectors(998), QStringList({"QQApiInterface", "TencentOAuth"}));

    const QVariantMap qq = service().settings(998);
    // The names shift by one for QQ: the entry's key becomes appId and its secret becomes appKey.
    EXPECT_EQ(qq.value("appId"), keys.value("QQAppKey"));
    EXPECT_EQ(qq.value("appKey"), keys.value("QQAppSecret"));
    EXPECT_EQ(qq.value("authType"), "both");
    const QVariantMap weChat = service().settings(997);
    EXPECT_EQ(weChat.value("appId"), keys.value("WeChatAppId"));
    EXPECT_EQ(weChat.value("appSecret"), keys.value("WeChatSecret"));
    const QVariantMap weibo = service().settings(1);
    EXPECT_EQ(weibo.value("appKey"), keys.value("WeiboAppKey"));
    EXPECT_EQ(weibo.value("appSecret"), keys.value("WeiboAppSecret"));
    EXPECT_EQ(weibo.value("redirectUri"), KXAppEngine::stringForSystemKey(KXShareManager::WeiboRedirectSystemKey));
    EXPECT_FALSE(weibo.value("redirectUri").toString().isEmpty());
    EXPECT_EQ(weibo.value("authType"), "both");
    for (int platform : {1, 997, 998})
        EXPECT_TRUE(service().isUsable(platform)) << platform;
}

TEST_F(KXShareManagerTest, KeysMissingFromTheEntryLeaveOnlyTheirPlatformUnusable)
{
    const struct {
        std::string desc;
        QStringList dropped;
        QList<int> usable;
    } cases[] = {
        {"no QQ entries", {"QQAppKey", "QQAppSecret"}, {1, 997}},
        {"no WeChat secret", {"WeChatSecret"}, {1, 998}},
        {"no Weibo key", {"WeiboAppKey"}, {997, 998}},
    };
    for (const auto &c : cases) {
        QVariantMap keys = bundleKeys();
        for (const QString &key : c.dropped)
            keys.remove(key);
        // There is no reset between cases, so each registration must replace the last: QQ,
        // unusable after the first case, has to be usable again in the second.
        KXShareManager::registerWithKeys(keys);
        EXPECT_EQ(service().activePlatforms(), QList<int>({1, 997, 998})) << c.desc;
        for (int platform : {1, 997, 998})
            EXPECT_EQ(service().isUsable(platform), c.usable.contains(platform)) << c.desc << " platform " << platform;
    }
}

TEST_F(KXShareManagerTest, ClearingCancelsQQAndWeChatInOrderAndKeepsWeibo)
{
    manager.applicationDidFinishLaunchingWithOptions(nullptr, {});
    for (int platform : {1, 997, 998})
        ASSERT_EQ(loginTo(platform), share::ResponseState::Success) << platform;

    manager.clearAuthInfo();
    // The order counts. 997 itself is not in the list, yet its authorisation must be gone as well.
    EXPECT_EQ(service().cancelledTargets(), QList<int>({998, 6, 2, 22, 23}));
    EXPECT_TRUE(service().hasAuthorized(1));
    EXPECT_FALSE(service().hasAuthorized(997));
    EXPECT_FALSE(service().hasAuthorized(998));

    // No outcome is scripted this time, so Success has to come from the kept authorisation.
    EXPECT_EQ(answerOf(1), share::ResponseState::Success) << "Weibo reuses its authorisation";
    EXPECT_EQ(service().consentPanel(), nullptr);
    for (int platform : {997, 998}) {
        service().getUserInfo(platform, nullptr);
        ASSERT_NE(service().consentPanel(), nullptr) << platform << " asks again";
        // Closes the panel and lets the loop settle, so that the next platform's panel is not
        // mistaken for this one.
        service().consentPanel()->dismissWithClickedButtonIndex(share::ShareService::PanelCancelButton, false);
        ui::test::runFor(10);
    }
}

TEST_F(KXShareManagerTest, TerminationClearsTheAuthorisationsThroughTheEngine)
{
    auto registered = std::make_shared<KXShareManager>();
    KXAppEngine::registerManager(registered);
    KXAppEngine::shareEngine().applicationDidFinishLaunchingWithOptions(nullptr, {});
    ASSERT_EQ(loginTo(998), share::ResponseState::Success);
    KXAppEngine::shareEngine().applicationWillTerminate(nullptr);
    // The engine is shared too; a manager left registered would also receive the launch and
    // terminate calls of later tests.
    KXAppEngine::unregisterManager(registered);
    EXPECT_EQ(service().cancelledTargets(), QList<int>({998, 6, 2, 22, 23}));
    EXPECT_FALSE(service().hasAuthorized(998));
}
