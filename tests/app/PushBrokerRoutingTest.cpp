// Every kind of push, sent by the development server's controls through a
// real broker, lands where its type says in the running application: the
// transparent messages on the installation's topics, the remote
// notifications on the device token's, and the system messages in the
// message groups with their read state.
#include "StartupFixture.h"
#include "NewsNotificationCases.h"

#include "news/FeedInfomationVC.h"
#include "push/KXAppEngine+SystemMessage.h"
#include "push/KXMessageRequests.h"
#include "push/KXMessageStateModel.h"
#include "push/VZMessageRootVC.h"
#include "push/VZNotifyListData.h"

#include "account/KXUser.h"
#include "core/KXDBManager.h"
#include "core/YJTabBarButton.h"
#include "support/PushBroker.h"

#include <QUrlQuery>

namespace {

// Generous: a sanitizer build among many test processes, and the broker's
// round trips.
constexpr int kRoutingWaitMs = 30000;
constexpr int kRoutingMessageTab = 3;

class PushBrokerRoutingTest : public StartupFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(broker.isRunning());
        // The push manager's client takes the broker when it is made.
        qputenv(push::BrokerAddress::EnvironmentVariable, broker.address().toUtf8());
        StartupFixture::SetUp();
        const auto &a = broker.accounts();
        pushing = std::make_unique<testsupport::DevServer>(QStringList{
            "--broker", broker.address(), "--broker-login", a.serverUser + ":" + a.serverSecret, "--broker-app", a.appId});
        ASSERT_TRUE(pushing->isRunning());
        qputenv("KX_SERVER_BASE", pushing->baseUrl().toUtf8());
        KXUser::clear();
        VZMessageRootVC::registerByName();
        KXAppEngineSystemMessage::registerRefresh();
        notifications = push->rac_didReceiveAPNSPayloadSignal().subscribe(
            [this](const KXPushAPNSPayload &payload) { notified << payload.value("id").toString(); });
    }
    void TearDown() override
    {
        notifications = {};
        if (navigation())
            navigation()->popToRootViewControllerAnimated(false);
        KXUser::clear();
        StartupFixture::TearDown();
        qputenv("KX_SERVER_BASE", server().baseUrl().toUtf8());
        qunsetenv(push::BrokerAddress::EnvironmentVariable);
    }

    const push::PushClient &client() const { return dynamic_cast<KXGeTuiPushClient &>(*push->pushClient()).client(); }
    // Launched, and listening on every topic of the installation and the device.
    bool launchListening()
    {
        delegate.applicationDidFinishLaunchingWithOptions(application(), {});
        return ui::test::runUntil(
            [&] {
                return !push->clientId().isEmpty() && !KXAppEngine::deviceToken().isEmpty() &&
                       client().topics().join(' ').contains("/apns/" + KXAppEngine::deviceToken()) &&
                       client().isSettled();
            },
            kRoutingWaitMs);
    }
    // A control of the pushing server; whether the broker took its message.
    bool control(const QString &name, const QList<std::pair<QString, QString>> &fields)
    {
        QUrlQuery form;
        for (const auto &[key, value] : fields)
            form.addQueryItem(key, QString::fromUtf8(QUrl::toPercentEncoding(value)));
        const QByteArray body = form.toString(QUrl::FullyEncoded).toUtf8();
        return pushing->send("POST", "/__admin/" + name, body, {{"Content-Type", "application/x-www-form-urlencoded"}})
            .json()
            .value("data")
            .toObject()
            .value("pushed")
            .toBool();
    }
    bool notify(const QString &payload)
    {
        return control("apns", {{"token", KXAppEngine::deviceToken()}, {"payload", payload}});
    }
    int refreshes() const { return int(pushing->requestsFor("messagegroup.list").size()); }
    bool waitForRefreshes(int count) const
    {
        return ui::test::runUntil([&] { return refreshes() >= count; }, kRoutingWaitMs);
    }
    QString topNewsId() const
    {
        auto *news = dynamic_cast<FeedInfomationVC *>(navigation()->topViewController());
        return news ? news->feedId() : QString();
    }

    testsupport::PushBroker broker;
    std::unique_ptr<testsupport::DevServer> pushing;
    fnd::Subscription notifications;
    QStringList notified; // the ids of the decoded notifications, in order
};

} // namespace

TEST_F(PushBrokerRoutingTest, TransparentMessagesToastRefreshOrDoNothingByTheirType)
{
    ASSERT_TRUE(launchListening());
    ASSERT_TRUE(waitForRefreshes(1)) << "the launch's own refresh";
    ASSERT_TRUE(ui::test::runUntil([] { return testsupport::networkIdle(); }, kRoutingWaitMs));
    ui::Toast::setMinimumDisplayTime(0.05);
    ui::Toast::setMaximumDisplayTime(0.3);

    // Sent one after the other on one topic, they arrive in order: a refresh
    // after types 5 and -1 comes from the message without a type.
    const int before = refreshes();
    ASSERT_TRUE(control("push", {{"payload", R"({"type":5,"msg":"五"})"}}));
    ASSERT_TRUE(control("push", {{"payload", R"({"type":-1,"msg":"负一"})"}}));
    ASSERT_TRUE(control("push", {{"payload", R"({"msg":"no type"})"}}));
    ASSERT_TRUE(waitForRefreshes(before + 1));
    // Past the second a toast waits for, watching what any toast says (the
    // launch may show its own).
    QStringList shown;
    ui::test::runUntil(
        [&] {
            if (ui::Toast::isVisible() && !shown.contains(ui::Toast::status()))
                shown << ui::Toast::status();
            return false;
        },
        1500);
    EXPECT_FALSE(shown.contains("五") || shown.contains("负一")) << "types 5 and -1 show nothing";
    EXPECT_EQ(refreshes(), before + 1);

    ASSERT_TRUE(control("push", {{"payload", R"({"type":"2","msg":"服务器维护通知"})"}, {"cid", push->clientId()}}));
    EXPECT_TRUE(ui::test::runUntil([] { return ui::Toast::isVisible() && ui::Toast::status() == "服务器维护通知"; },
                                   kRoutingWaitMs));
    EXPECT_EQ(refreshes(), before + 1) << "a toast refreshes nothing";
}

TEST_F(PushBrokerRoutingTest, NotificationsOnTheDevicesTokenOpenTheNewsOnceOrTheMessageTabs)
{
    ASSERT_TRUE(launchListening());
    for (const NewsNotificationCase &c : kNewsNotificationCases) {
        const qsizetype before = notified.size();
        ASSERT_TRUE(notify(c.payload)) << c.desc;
        ASSERT_TRUE(ui::test::runUntil([&] { return notified.size() > before; }, kRoutingWaitMs)) << c.desc;
        EXPECT_EQ(topNewsId(), c.topNews) << c.desc;
    }
    EXPECT_EQ(navigation()->viewControllers().size(), 2u) << "one news screen";

    ASSERT_TRUE(notify(R"({"type":1})"));
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation()->viewControllers().size() == 1; }, kRoutingWaitMs));
    EXPECT_EQ(tabBar()->selectedIndex(), 2u);
    const auto &buttons = tabBar()->tableBar()->tabBarItems();
    for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i]->redPoint()->isHidden(), i != kRoutingMessageTab) << "tab " << i;
}

TEST_F(PushBrokerRoutingTest, ElevenNotificationsBeforeTheMainScreenReachItAsTheLastTen)
{
    // The push manager alone, as before the splash screen has gone.
    push->applicationDidFinishLaunchingWithOptions(application(), {});
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return !KXAppEngine::deviceToken().isEmpty() && client().topics().size() == 3 && client().isSettled(); },
        kRoutingWaitMs));
    notifications = {};
    notified.clear();
    for (int n = 1; n <= 11; ++n)
        ASSERT_TRUE(notify(QStringLiteral(R"({"type":4,"id":"n-%1"})").arg(n)));
    // What has arrived is kept: a subscriber now sees the last ten.
    QStringList replayed;
    ASSERT_TRUE(ui::test::runUntil(
        [&] {
            replayed.clear();
            auto peek = push->rac_didReceiveAPNSPayloadSignal().subscribe(
                [&](const KXPushAPNSPayload &p) { replayed << p.value("id").toString(); });
            return replayed.value(9) == "n-11";
        },
        kRoutingWaitMs));
    QStringList expected;
    for (int n = 2; n <= 11; ++n)
        expected << QStringLiteral("n-%1").arg(n);
    EXPECT_EQ(replayed, expected);

    // The main screen's routes take the oldest kept first: its news opens, the rest find news on top.
    engine().initView();
    EXPECT_EQ(topNewsId(), "n-2");
    EXPECT_EQ(navigation()->viewControllers().size(), 2u);
}

TEST_F(PushBrokerRoutingTest, SystemMessagePushesLightTheMessageTabUntilReadAndStayRead)
{
    const QString userId = QStringLiteral("u-routing");
    KXUser::setUserInfo(QVariantMap{{"user_id", userId}, {"token", "tok"}});
    // Everything read to begin with: the announcements up to the newest, and
    // the reminders (their first page is read on the server).
    KXAppEngineSystemMessage::maxReadSystemMsgId(engine());
    KXAppEngineSystemMessage::setMaxReadSystemMsgId(engine(), "12");
    bool listed = false;
    KXMessageRequests::notificationListWithLastId(
        "0", [&](const KXResponse &, int) { listed = true; }, [&](const fnd::Error &, int) { listed = true; });
    ASSERT_TRUE(ui::test::runUntil([&] { return listed; }, kRoutingWaitMs));

    ASSERT_TRUE(launchListening());
    ASSERT_TRUE(client().topics().join(' ').contains("/alias/" + userId)) << "signed in: the alias is bound";
    YJTabBarButton *messages = tabBar()->tableBar()->tabBarItems().at(kRoutingMessageTab);
    tabBar()->setSelectedIndex(kRoutingMessageTab);
    ASSERT_TRUE(ui::test::runUntil([&] { return engine().systemMsgGetDone(); }, kRoutingWaitMs));
    ASSERT_TRUE(ui::test::runUntil([&] { return messages->redPoint()->isHidden(); }, kRoutingWaitMs)) << "all read";
    const auto unreadOf = [&](const QString &type) {
        for (const auto &group : engine().systemMsgArray()) {
            if (group->type == type)
                return group->unread;
        }
        return QStringLiteral("none");
    };
    const auto refreshedTo = [&](int unread) {
        return ui::test::runUntil(
            [&] { return engine().systemMsgGetDone() && engine().unreadSystemMessageCount() == unread; }, kRoutingWaitMs);
    };

    // A new announcement goes to everyone: the groups are refreshed, its row counts one.
    ASSERT_TRUE(control("announce", {{"text", "新版本上线"}}));
    ASSERT_TRUE(refreshedTo(1));
    EXPECT_EQ(unreadOf("announcement"), "1");
    EXPECT_TRUE(ui::test::runUntil([&] { return !messages->redPoint()->isHidden(); }, kRoutingWaitMs)) << "lit";
    // Reading it stores the mark in the user's row, and the next refresh sends it.
    KXAppEngineSystemMessage::setMaxReadSystemMsgId(engine(), "13");
    engine().refreshSystemMessage();
    ASSERT_TRUE(refreshedTo(0));
    EXPECT_EQ(unreadOf("announcement"), "0");
    EXPECT_TRUE(ui::test::runUntil([&] { return messages->redPoint()->isHidden(); }, kRoutingWaitMs)) << "out";
    const auto stored = KXDBManager().getMessageStatByUserId(userId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->maxReadId, "13");

    // A reminder goes to the user's alias; reading its page reads it on the server.
    ASSERT_TRUE(control("remind", {{"userId", userId}, {"from_content", "回复了你"}}));
    ASSERT_TRUE(refreshedTo(1));
    EXPECT_EQ(unreadOf("notification"), "1");
    EXPECT_TRUE(ui::test::runUntil([&] { return !messages->redPoint()->isHidden(); }, kRoutingWaitMs));
    listed = false;
    KXMessageRequests::notificationListWithLastId(
        "0", [&](const KXResponse &, int) { listed = true; }, [&](const fnd::Error &, int) { listed = true; });
    ASSERT_TRUE(ui::test::runUntil([&] { return listed; }, kRoutingWaitMs));
    engine().refreshSystemMessage();
    ASSERT_TRUE(refreshedTo(0));
    EXPECT_EQ(unreadOf("notification"), "0");
    EXPECT_TRUE(ui::test::runUntil([&] { return messages->redPoint()->isHidden(); }, kRoutingWaitMs));

    // What the process held is gone, as after a kill; what is kept says read.
    engine().setMessageStat(nullptr);
    engine().setSystemMsgArray({});
    engine().setUnreadSystemMessageCount(7);
    engine().refreshSystemMessage();
    ASSERT_TRUE(refreshedTo(0));
    EXPECT_EQ(unreadOf("announcement"), "0");
}
