/*
 * Checks how the push manager passes things between the outside push service, the application's
 * callbacks and its own signals. A recording client takes the place of the service, so calls going
 * out are compared as a list of texts, while payloads coming in are collected from the signals.
 * Payloads of remote notifications are decoded from JSON text and replayed to late subscribers;
 * transparent messages reach current subscribers only. The alias follows the user id: it is bound
 * on request, or when a client id is reported while a user is logged in. The last test runs the
 * path through a real application object and its delegate.
 */
#include "push/KXGeTuiManager.h"

#include "account/KXUser.h"
#include "core/KXAppEngine.h"
#include "support/TempSandbox.h"
#include "ui/controllers/Application.h"
#include "ui/testing/EventLoop.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Stands in for the outside push service: notes what the manager asks of it.
class RecordingPushClient : public KXPushClient {
public:
    // Keeps the keys apart from calls, so the order of calls can be compared without knowing the
    // configured values.
    void start(const QString &appId, const QString &appKey, const QString &appSecret) override
    {
        calls << "start";
        keys = {appId, appKey, appSecret};
    }
    // The flag is written as 1 or 0, so enabling gives "background:1".
    void runBackgroundEnable(bool enable) override { calls << QString("background:%1").arg(enable); }
    void registerDeviceToken(const QString &token) override { calls << "token:" + token; }
    void bindAlias(const QString &alias) override { calls << "bind:" + alias; }
    void unbindAlias(const QString &alias) override { calls << "unbind:" + alias; }
    void resume() override { calls << "resume"; }
    void destroy() override { calls << "destroy"; }

    QStringList calls;
    QStringList keys;
};

// Builds the map the application gets for a remote notification. The payload is a sibling of
// "aps", and it is a variant so that a test can also pass something other than text.
QVariantMap notification(const QVariant &payload)
{
    return {{"aps", QVariantMap{{"alert", "news"}}}, {"payload", payload}};
}

// Gives each test a manager and a recording client of its own, so that replayed payloads and noted
// calls don't carry over.
class KXGeTuiManagerTest : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so the client exists by the time it is handed
    // over.
    KXGeTuiManagerTest() { manager->setPushClient(client); }

    // The subscription goes to the caller, who thereby decides how long it lasts. A signal that
    // replays fills received during subscribe, before this helper returns.
    void collect(fnd::Signal<QVariantMap> &signal, fnd::Subscription *keep)
    {
        *keep = signal.subscribe([this](const QVariantMap &value) { received.push_back(value); });
    }

    testsupport::TempSandbox sandbox;
    std::shared_ptr<RecordingPushClient> client = std::make_shared<RecordingPushClient>();
    std::shared_ptr<KXGeTuiManager> manager = std::make_shared<KXGeTuiManager>();
    std::vector<QVariantMap> received;
};

} // namespace

TEST_F(KXGeTuiManagerTest, LaunchStartsThePushClientWithTheConfiguredKeysAndAnswersTrue)
{
    EXPECT_TRUE(manager->applicationDidFinishLaunchingWithOptions(nullptr, {}));
    // The expected keys come from the same configuration that the manager reads, so the test
    // doesn't repeat them.
    const QVariantMap keys = KXAppEngine::dictionaryForSystemKey("个推").value_or(QVariantMap());
    EXPECT_EQ(client->keys, QStringList({keys.value("kAppId").toString(), keys.value("kAppKey").toString(),
                                         keys.value("kAppSecret").toString()}));
    // Without this, missing keys would go unnoticed, since both sides of the comparison above
    // would then be empty.
    EXPECT_FALSE(client->keys.contains(QString()));
    // The client must be started before background running is switched on.
    EXPECT_EQ(client->calls, QStringList({"start", "background:1"}));
}

// A payload gets through only if it is a text that holds a JSON object. Anything else is dropped
// without a signal, so subscribers can rely on a map.
TEST_F(KXGeTuiManagerTest, RemoteNotificationsDeliverTheirDecodedPayloadAndDropTheRest)
{
    fnd::Subscription subscription;
    collect(manager->rac_didReceiveAPNSPayloadSignal(), &subscription);
    const struct {
        std::string desc;
        // The map in "payload that is not text" already has the form a subscriber wants and is
        // refused all the same: the payload has to arrive as text.
        QVariantMap userInfo;
        bool delivered;
    } cases[] = {
        {"an object", notification(R"({"type":4,"id":"n-17"})"), true},
        {"a decimal type text", notification(R"({"type":"1"})"), true},
        {"no payload", QVariantMap{{"aps", QVariantMap()}}, false},
        {"payload that is not JSON", notification("type=4"), false},
        {"payload that is a JSON array", notification("[1,2]"), false},
        {"payload that is not text", notification(QVariantMap{{"type", 4}}), false},
        {"an empty payload", notification(""), false},
    };
    for (const auto &c : cases) {
        // The subscription lasts through all cases, so what the previous one delivered has to go
        // first.
        received.clear();
        manager->applicationDidReceiveRemoteNotification(nullptr, c.userInfo);
        ASSERT_EQ(received.size(), c.delivered ? 1u : 0u) << c.desc;
        if (c.delivered) {
            // Decoding the same text keeps the types apart: the type 4 stays a number, and "1"
            // stays a text.
            const QString expected = c.userInfo.value("payload").toString();
            EXPECT_EQ(received[0], QJsonDocument::fromJson(expected.toUtf8()).toVariant().toMap()) << c.desc;
        }
    }
}

// The signal keeps the last ten payloads for whoever subscribes later, which lets a notification
// that launched the application wait until something listens.
TEST_F(KXGeTuiManagerTest, LateSubscribersGetTheLastTenNotificationsIncludingTheLaunchOne)
{
    const QVariantMap launchedBy = notification(R"({"type":4,"id":"launch"})");
    // The launch notification comes in the launch options, not through the callback for remote
    // notifications, and must end up in the same signal.
    manager->applicationDidFinishLaunchingWithOptions(nullptr, {{ui::LaunchOptionsRemoteNotificationKey, launchedBy}});

    fnd::Subscription early;
    collect(manager->rac_didReceiveAPNSPayloadSignal(), &early);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].value("id"), "launch") << "the launch notification waits for the first subscriber";

    // With the one from launch, twelve payloads have been sent by now. The last ten are "2" to
    // "11", so "launch" and "1" have dropped out.
    for (int i = 1; i <= 11; ++i)
        manager->applicationDidReceiveRemoteNotification(nullptr, notification(QString(R"({"id":"%1"})").arg(i)));
    // The early subscription received these as well. They are cleared so that the list below holds
    // only what is replayed.
    received.clear();
    early.cancel();

    fnd::Subscription late;
    collect(manager->rac_didReceiveAPNSPayloadSignal(), &late);
    QStringList ids;
    for (const QVariantMap &payload : received)
        ids << payload.value("id").toString();
    EXPECT_EQ(ids, QStringList({"2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
}

// Unlike the signal for remote notifications, this one keeps nothing: a message that arrives
// before anyone subscribes is lost.
TEST_F(KXGeTuiManagerTest, TransparentMessagesReachOnlyCurrentSubscribersAndMustBeJsonObjects)
{
    manager->pushClientDidReceivePayload(R"({"type":2,"msg":"before anyone listens"})");
    fnd::Subscription subscription;
    collect(manager->rac_didReceiveGetuiPayloadSignal(), &subscription);
    EXPECT_TRUE(received.empty()) << "nothing is replayed";

    // Empty bytes, broken JSON and a JSON text are dropped. Only the object, which is last,
    // arrives.
    for (const QByteArray &payload : {QByteArray(), QByteArray("not json"), QByteArray("\"text\""),
                                      QByteArray(R"({"type":2,"msg":"服务器维护通知"})")})
        manager->pushClientDidReceivePayload(payload);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].value("msg"), "服务器维护通知");
    EXPECT_EQ(received[0].value("type").toInt(), 2);
}

TEST_F(KXGeTuiManagerTest, ClientIdIsNullUntilTheServiceRegistersAndThenSignalled)
{
    // The id can be had in two ways, by asking the manager or by subscribing, and a single
    // registration must serve both. Until then clientId() is null.
    QStringList ids;
    auto subscription = manager->rac_didRegisterGetuiClientSignal().subscribe([&](const QString &id) { ids << id; });
    EXPECT_TRUE(manager->clientId().isNull());
    manager->pushClientDidRegisterClient("cid-0042");
    EXPECT_EQ(manager->clientId(), "cid-0042");
    EXPECT_EQ(ids, QStringList{"cid-0042"});
}

TEST_F(KXGeTuiManagerTest, TokenFetchTerminationAndAliasGoToThePushClient)
{
    // Registered with the engine, the manager receives the application callbacks that the test
    // sends to the engine.
    KXAppEngine::registerManager(manager);
    // The raw bytes reach the client as lower-case hex text, with the leading zero kept: 00 a1 b2
    // becomes "00a1b2".
    KXAppEngine::shareEngine().applicationDidRegisterForRemoteNotificationsWithDeviceToken(
        nullptr, QByteArray::fromHex("00a1b2c3d4e5f60718293a4b5c6d7e8f"));

    int completions = 0;
    // Starts at Failed so that NewData at the end can only have come from the completion handler.
    ui::BackgroundFetchResult result = ui::BackgroundFetchResult::Failed;
    KXAppEngine::shareEngine().applicationPerformFetchWithCompletionHandler(nullptr, [&](ui::BackgroundFetchResult r) {
        ++completions;
        result = r;
        // Checked inside the handler, since the final list of calls can't show whether the resume
        // came before the completion.
        EXPECT_EQ(client->calls.last(), "resume") << "resumed before the completion";
    });
    KXUser::setUserInfo(QVariantMap{{"user_id", "10086"}, {"token", "tok"}});
    manager->bindUserId("10086", true);
    manager->bindUserId("10086", false);
    KXAppEngine::shareEngine().applicationWillTerminate(nullptr);
    // The engine is shared, so the manager is taken out again to keep it from receiving callbacks
    // in later tests.
    KXAppEngine::unregisterManager(manager);

    // There is no "start" because this test doesn't launch the manager. The rest is compared in
    // order, with the unbind before the destroy.
    EXPECT_EQ(client->calls, QStringList({"token:00a1b2c3d4e5f60718293a4b5c6d7e8f", "resume", "bind:10086",
                                          "unbind:10086", "destroy"}));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(result, ui::BackgroundFetchResult::NewData);
}

// The argument alone decides the alias. That matters at logout, when the user may already be
// cleared and the old id must still be unbound. An empty argument makes no call, whether it is a
// bind or an unbind.
TEST_F(KXGeTuiManagerTest, TheAliasIsTheIdPassedWhoeverIsLoggedIn)
{
    const struct {
        std::string desc;
        QString currentUser;
        QString argument;
        bool isBind;
        QStringList calls;
    } cases[] = {
        {"the current user", "2001", "2001", true, {"bind:2001"}},
        {"an empty argument", "2001", "", true, {}},
        {"an empty unbind", "", "", false, {}},
        {"an unbind after the user was cleared", "", "1999", false, {"unbind:1999"}},
        {"an unbind of another id", "2001", "1999", false, {"unbind:1999"}},
    };
    for (const auto &c : cases) {
        client->calls.clear();
        // Cleared each time so that the user of the previous case doesn't stay logged in.
        KXUser::clear();
        if (!c.currentUser.isEmpty())
            KXUser::setUserInfo(QVariantMap{{"user_id", c.currentUser}, {"token", "tok"}});
        manager->bindUserId(c.argument, c.isBind);
        EXPECT_EQ(client->calls, c.calls) << c.desc;
    }
}

// A subscriber to the client id may count on the alias having been requested already. The calls
// are therefore copied at the moment of the signal, because the list looked at afterwards would be
// the same in either order.
TEST_F(KXGeTuiManagerTest, AClientIdReportedWhileLoggedInBindsTheAliasBeforeItIsSignalled)
{
    QStringList callsWhenSignalled;
    auto subscription = manager->rac_didRegisterGetuiClientSignal().subscribe(
        [&](const QString &) { callsWhenSignalled = client->calls; });
    // The id is still reported without a user, but no alias is bound. The second report, after the
    // login, makes up for it.
    manager->pushClientDidRegisterClient("cid-logged-out");
    EXPECT_TRUE(client->calls.isEmpty()) << "no alias without a user";

    KXUser::setUserInfo(QVariantMap{{"user_id", "3003"}, {"token", "tok"}});
    manager->pushClientDidRegisterClient("cid-logged-in");
    EXPECT_EQ(client->calls, QStringList{"bind:3003"});
    EXPECT_EQ(callsWhenSignalled, QStringList{"bind:3003"});
    EXPECT_EQ(manager->clientId(), "cid-logged-in");
}

// Launching with an application makes the manager ask it for the notification settings. The
// delegate hands the granted settings back to the manager, and that leads to the registration for
// remote notifications. A notification reported by the client then goes the same way round:
// application, delegate, manager, signal.
TEST_F(KXGeTuiManagerTest, ADevicesNotificationGoesThroughTheApplicationThatLaunchedTheManager)
{
    // The application asked at launch grants the settings; they ask for the token.
    struct Delegate : ui::AppDidRegisterUserNotificationSettings, ui::AppDidReceiveRemoteNotification {
        std::shared_ptr<KXGeTuiManager> manager;
        QVariantMap settings;
        QStringList notified;
        // Without handing the settings on, the manager would not ask for the token and the wait
        // below would run out.
        void applicationDidRegisterUserNotificationSettings(ui::Application *app, const QVariantMap &s) override
        {
            settings = s;
            manager->applicationDidRegisterUserNotificationSettings(app, s);
        }
        // Noted before it is passed on, so the test can tell that the notification came through
        // the delegate and not straight to the signal.
        void applicationDidReceiveRemoteNotification(ui::Application *app, const QVariantMap &info) override
        {
            notified << info.value("payload").toString();
            manager->applicationDidReceiveRemoteNotification(app, info);
        }
    } delegate;
    delegate.manager = manager;
    ui::Application application;
    application.setDelegate(&delegate);
    fnd::Subscription subscription;
    collect(manager->rac_didReceiveAPNSPayloadSignal(), &subscription);

    manager->applicationDidFinishLaunchingWithOptions(&application, {});
    // The settings and the registration may need the event loop, so the test waits for the end of
    // the chain before it checks the settings.
    ASSERT_TRUE(ui::test::runUntil([&] { return application.isRegisteredForRemoteNotifications(); }, 5000));
    // The value is a set of bits: 1 + 2 + 4 = 7.
    EXPECT_EQ(delegate.settings.value(ui::Application::NotificationTypesKey).toInt(), 7) << "badge, sound and alert";

    const struct {
        const char *desc;
        QByteArray userInfo;
        bool handedOn;
    } cases[] = {
        {"a notification", R"({"payload":"{\"type\":4,\"id\":\"n-5\"}"})", true},
        {"bytes that are no JSON", "payload", false},
        {"a JSON array", "[1]", false},
    };
    for (const auto &c : cases) {
        delegate.notified.clear();
        received.clear();
        // The client reports the whole notification as bytes. Unless they hold a JSON object,
        // neither the delegate nor the signal may see anything.
        manager->pushClientDidReceiveNotification(c.userInfo);
        EXPECT_EQ(delegate.notified.size(), c.handedOn ? 1 : 0) << c.desc << ": through the application";
        // Exactly one payload is expected, so a delivery both directly and through the delegate
        // would fail here.
        ASSERT_EQ(received.size(), c.handedOn ? 1u : 0u) << c.desc << ": and on to the signal";
        if (c.handedOn) {
            // The payload is JSON text inside JSON, so reaching "n-5" takes two rounds of
            // decoding: one for the notification, one for its payload.
            EXPECT_EQ(received[0].value("id").toString(), "n-5") << c.desc;
        }
    }
}
