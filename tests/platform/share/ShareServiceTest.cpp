#include "share/AuthorisationStore.h"
#include "share/ShareService.h"

#include "support/TempSandbox.h"
#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controls/Button.h"
#include "ui/overlays/AlertView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// What one getUserInfo answered.
struct ShareUserAnswer {
    int calls = 0;
    share::ResponseState state = share::ResponseState::Fail;
    share::SocialUser user;
    fnd::Error error;
};

// A fresh sandbox, a phone-sized window for the consent panel, and a service
// registered with complete keys for Weibo, WeChat and QQ.
class ShareServiceTest : public ::testing::Test {
protected:
    ShareServiceTest() : host(ui::Size(375, 667))
    {
        ui::Animation::setCompleteImmediately(true);
        host.show();
        window = new ui::Window(&host);
        window->makeKeyAndVisible();
        registerAll(service);
    }
    ~ShareServiceTest() override
    {
        service.reset();
        ui::View::deleteUnclaimedViews();
        ui::Animation::setCompleteImmediately(false);
    }

    static void registerAll(share::ShareService &s, bool withQQ = true)
    {
        s.registerApp(
            "app-key", {share::platform::SinaWeibo, share::platform::WeChat, share::platform::QQ},
            [](int p) { return p == share::platform::QQ ? QStringList{"QQApi", "TencentOAuth"} : QStringList{"SDK"}; },
            [withQQ](int p, share::PlatformSettings &settings) {
                using Auth = share::PlatformSettings::AuthType;
                if (p == share::platform::SinaWeibo)
                    settings.setupSinaWeibo("wb-key", "wb-secret", "http://127.0.0.1/redirect", Auth::Both);
                else if (p == share::platform::WeChat)
                    settings.setupWeChat("wx-id", "wx-secret");
                else if (p == share::platform::QQ && withQQ)
                    settings.setupQQ("qq-id", "qq-key", Auth::Both);
            });
    }

    // Asks and runs the loop until answered; a panel that comes up is
    // answered with the button (none: left up and the call is not awaited).
    std::shared_ptr<ShareUserAnswer> ask(int platform, std::optional<int> panelButton = std::nullopt)
    {
        auto answer = std::make_shared<ShareUserAnswer>();
        service.getUserInfo(platform, [answer](share::ResponseState state, const share::SocialUser &user,
                                               const fnd::Error &error) {
            ++answer->calls;
            answer->state = state;
            answer->user = user;
            answer->error = error;
        });
        if (service.consentPanel() && panelButton)
            ui::test::tap(service.consentPanel()->button(*panelButton));
        ui::test::runUntil([&] { return answer->calls > 0; }, 1000);
        ui::test::runFor(10);
        return answer;
    }

    testsupport::TempSandbox sandbox;
    ui::HostWindow host;
    ui::Window *window = nullptr;
    share::ShareService service;
};

} // namespace

TEST_F(ShareServiceTest, RegistrationKeepsTheKeyPlatformsConnectorsAndSettingsForTests)
{
    EXPECT_EQ(service.appKey(), "app-key");
    EXPECT_EQ(service.activePlatforms(), QList<int>({1, 997, 998}));
    EXPECT_EQ(service.connectors(998), QStringList({"QQApi", "TencentOAuth"}));
    EXPECT_EQ(service.settings(1).value("redirectUri"), "http://127.0.0.1/redirect");
    EXPECT_EQ(service.settings(998).value("authType"), "both");
    EXPECT_TRUE(service.connectors(2).isEmpty()) << "not active";

    registerAll(service, false);
    EXPECT_FALSE(service.isUsable(998)) << "QQ without keys";
    EXPECT_TRUE(service.isUsable(997));
    EXPECT_TRUE(service.isUsable(22)) << "WeChat friends go through WeChat";
    const auto unconfigured = ask(998);
    EXPECT_EQ(unconfigured->state, share::ResponseState::Fail);
    EXPECT_EQ(unconfigured->error.code(), share::ShareService::NotConfiguredError);
    EXPECT_EQ(service.consentPanel(), nullptr) << "no panel for a platform that cannot be used";
}

TEST_F(ShareServiceTest, TheConsentPanelAcceptsAsTheSampleUserOrCancelsSilently)
{
    const auto cancelled = ask(997, share::ShareService::PanelCancelButton);
    EXPECT_EQ(cancelled->calls, 1);
    EXPECT_EQ(cancelled->state, share::ResponseState::Cancel);
    EXPECT_TRUE(cancelled->error.isNull());
    EXPECT_FALSE(service.hasAuthorized(997));

    const auto accepted = ask(997, share::ShareService::PanelAcceptButton);
    EXPECT_EQ(accepted->calls, 1);
    EXPECT_EQ(accepted->state, share::ResponseState::Success);
    const share::SocialUser sample = share::ShareService::sampleUser(997);
    EXPECT_EQ(accepted->user.uid, sample.uid);
    EXPECT_EQ(accepted->user.nickname, sample.nickname);
    EXPECT_FALSE(accepted->user.icon.isEmpty());
    EXPECT_FALSE(accepted->user.token.isEmpty());
    EXPECT_TRUE(service.hasAuthorized(997));
    EXPECT_TRUE(service.hasAuthorized(23)) << "moments use WeChat's authorisation";
}

TEST_F(ShareServiceTest, AKeptAuthorisationAnswersWithoutAPanelAndNoTokenIsStored)
{
    const auto first = ask(1, share::ShareService::PanelAcceptButton);
    ASSERT_EQ(first->state, share::ResponseState::Success);

    const auto again = ask(1);
    EXPECT_EQ(again->state, share::ResponseState::Success);
    EXPECT_EQ(again->user.uid, first->user.uid);
    EXPECT_FALSE(again->user.token.isEmpty());
    EXPECT_NE(again->user.token, first->user.token) << "a fresh token at each use";

    QFile file(share::AuthorisationStore::filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    EXPECT_TRUE(stored.contains(first->user.uid.toUtf8()));
    EXPECT_FALSE(stored.contains(first->user.token.toUtf8()));
    EXPECT_FALSE(stored.contains(again->user.token.toUtf8()));
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST_F(ShareServiceTest, CancellingATargetDropsTheAuthorisationOfItsPlatformAccount)
{
    const struct {
        std::string desc;
        int cancelled;
        QList<int> stillAuthorised;
    } cases[] = {
        {"WeChat friends", 22, {1, 998}},
        {"WeChat moments", 23, {1, 998}},
        {"QQ", 998, {1, 997}},
        {"QQ zone", 6, {1, 997}},
        {"Tencent Weibo, which holds none", 2, {1, 997, 998}},
    };
    for (const auto &c : cases) {
        for (int p : {1, 997, 998})
            service.scriptNextOutcome(p, {});
        for (int p : {1, 997, 998})
            ASSERT_EQ(ask(p)->state, share::ResponseState::Success) << c.desc;
        service.cancelAuthorize(c.cancelled);
        for (int p : {1, 997, 998})
            EXPECT_EQ(service.hasAuthorized(p), c.stillAuthorised.contains(p)) << c.desc << " platform " << p;
    }
}

TEST_F(ShareServiceTest, ScriptedOutcomesAnswerOnceInOrderBeforeKeptAuthorisations)
{
    service.scriptNextOutcome(998, {share::ResponseState::Success, {"qq-7", "", "", ""}, {}});
    service.scriptNextOutcome(998, {share::ResponseState::Fail, {}, fnd::Error("qq", 5, "授权失败")});
    const auto scripted = ask(998);
    EXPECT_EQ(scripted->user.uid, "qq-7");
    EXPECT_TRUE(scripted->user.nickname.isEmpty()) << "what the script gave, nothing added";
    const auto failed = ask(998);
    EXPECT_EQ(failed->state, share::ResponseState::Fail);
    EXPECT_EQ(failed->error.localizedDescription(), "授权失败");
    EXPECT_EQ(ask(998)->user.uid, "qq-7") << "the kept authorisation after the scripts";
}

TEST_F(ShareServiceTest, SharingRecordsWhatWasSentOnlyWhenTheUserSends)
{
    service.share(22, {{"title", "t1"}}, nullptr);
    ASSERT_NE(service.consentPanel(), nullptr);
    ui::test::tap(service.consentPanel()->button(share::ShareService::PanelCancelButton));
    ui::test::runFor(10);
    EXPECT_TRUE(service.sharedItems().isEmpty());

    std::optional<share::ResponseState> state;
    service.share(23, {{"title", "t2"}}, [&](share::ResponseState s, const fnd::Error &) { state = s; });
    ui::test::tap(service.consentPanel()->button(share::ShareService::PanelAcceptButton));
    ASSERT_TRUE(ui::test::runUntil([&] { return state.has_value(); }));
    EXPECT_EQ(*state, share::ResponseState::Success);
    ASSERT_EQ(service.sharedItems().size(), 1);
    EXPECT_EQ(service.sharedItems()[0].target, 23);
    EXPECT_EQ(service.sharedItems()[0].content.value("title"), "t2");

    state.reset();
    service.share(2, {{"title", "t3"}}, [&](share::ResponseState s, const fnd::Error &) { state = s; });
    ASSERT_TRUE(ui::test::runUntil([&] { return state.has_value(); }));
    EXPECT_EQ(*state, share::ResponseState::Fail) << "Tencent Weibo is not registered";
}
