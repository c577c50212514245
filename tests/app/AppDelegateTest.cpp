#include "app/lib/AppDelegate.h"

#include "account/KXShareManager.h"
#include "advert/KXWAPSManager.h"
#include "core/KXThemeManager.h"
#include "im/KXIMManager.h"
#include "network/KXStrategyManager.h"
#include "network/KXUCMManager.h"
#include "network/KXUMengManager.h"
#include "news/KXWebSupportManager.h"
#include "push/KXGeTuiManager.h"
#include "script/KXHotPatchManager.h"
#include "support/TempSandbox.h"
#include "ui/controllers/Application.h"
#include "usercenter/KXUserRootManager.h"
#include "video/KXVideoParserManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Target = ui::ApplicationEventTarget;

// The events an object answers, by the interfaces it adopts.
QStringList answeredEvents(Target *target)
{
    QStringList events;
    auto check = [&](bool answers, const char *name) {
        if (answers)
            events << name;
    };
    check(dynamic_cast<ui::AppDidFinishLaunching *>(target), "launch");
    check(dynamic_cast<ui::AppDidBecomeActive *>(target), "active");
    check(dynamic_cast<ui::AppWillResignActive *>(target), "resign");
    check(dynamic_cast<ui::AppDidEnterBackground *>(target), "background");
    check(dynamic_cast<ui::AppWillEnterForeground *>(target), "foreground");
    check(dynamic_cast<ui::AppWillTerminate *>(target), "terminate");
    check(dynamic_cast<ui::AppDidRegisterUserNotificationSettings *>(target), "settings");
    check(dynamic_cast<ui::AppDidRegisterForRemoteNotifications *>(target), "token");
    check(dynamic_cast<ui::AppDidFailToRegisterForRemoteNotifications *>(target), "tokenFailure");
    check(dynamic_cast<ui::AppDidReceiveRemoteNotification *>(target), "remote");
    check(dynamic_cast<ui::AppDidReceiveLocalNotification *>(target), "local");
    check(dynamic_cast<ui::AppPerformFetch *>(target), "fetch");
    check(dynamic_cast<ui::AppHandleOpenURL *>(target), "handleOpenURL");
    check(dynamic_cast<ui::AppOpenURLWithOptions *>(target), "openURLOptions");
    check(dynamic_cast<ui::AppOpenURLFromSourceApplication *>(target), "openURLSource");
    return events;
}

template <class T>
bool is(Target *target)
{
    return dynamic_cast<T *>(target) != nullptr;
}

// One slot of the registration order: the manager's class (none for a slot
// whose manager comes later), the events it answers and whether it is
// launched only after the first screen's first frame.
struct Slot {
    int position;
    const char *name;
    std::function<bool(Target *)> isManager;
    QStringList events;
    bool afterFirstFrame;
};

const std::vector<Slot> &orderSlots()
{
    static const std::vector<Slot> table = {
        {1, "KXHotPatchManager", is<KXHotPatchManager>, {"launch"}, false},
        {2, "KXThemeManager", is<KXThemeManager>, {"launch"}, false},
        {3, "KXUMengManager", is<KXUMengManager>, {"launch"}, false},
        {4, "KXGeTuiManager", is<KXGeTuiManager>, {"launch", "terminate", "settings", "token", "remote", "fetch"},
         false},
        {5, "KXShareManager", is<KXShareManager>, {"launch", "terminate"}, false},
        {6, "KXWAPSManager", is<KXWAPSManager>, {"launch"}, true},
        {7, "KXIMManager", is<KXIMManager>, {"launch", "active", "resign", "background"}, true},
        {8, "KXUCMManager", is<KXUCMManager>, {"active"}, false},
        {9, "KXVideoParserManager", is<KXVideoParserManager>, {"launch", "active"}, true},
        {10, "KXStrategyManager", is<KXStrategyManager>, {"launch", "active"}, false},
        {11, "KXUserRootManager", is<KXUserRootManager>, {"active"}, false},
        {12, "KXWebSupportManager", is<KXWebSupportManager>, {"launch"}, false},
    };
    return table;
}

KXAppEngine &engine() { return KXAppEngine::shareEngine(); }

} // namespace

TEST(AppDelegateTest, InitializeRegistersTheManagersOnceInTheirFixedOrder)
{
    testsupport::TempSandbox sandbox;
    ASSERT_EQ(AppDelegate::managerOrder().size(), orderSlots().size());
    AppDelegate::initialize();
    AppDelegate::initialize();

    std::vector<KXAppEngine::Manager> registered = engine().managerArray();
    size_t next = 0;
    for (const Slot &slot : orderSlots()) {
        const bool built = bool(slot.isManager);
        EXPECT_EQ(bool(AppDelegate::managerOrder()[slot.position - 1]), built) << slot.name;
        if (!built)
            continue;
        ASSERT_LT(next, registered.size()) << slot.name;
        Target *manager = registered[next++].get();
        EXPECT_TRUE(slot.isManager(manager)) << "slot " << slot.position << " holds " << slot.name;
        EXPECT_EQ(answeredEvents(manager), slot.events) << slot.name;
        EXPECT_EQ(AppDelegate::launchesAfterFirstFrame(manager), slot.afterFirstFrame) << slot.name;
    }
    EXPECT_EQ(next, registered.size()) << "nothing else, nothing twice";

    EXPECT_EQ(std::dynamic_pointer_cast<KXGeTuiManager>(KXAppEngine::geTuiManager()),
              KXAppEngine::managerWithClass<KXGeTuiManager>());
    EXPECT_NE(KXAppEngine::geTuiManager(), nullptr);
    EXPECT_NE(KXAppEngine::imManager(), nullptr);
    EXPECT_NE(KXAppEngine::shareManager(), nullptr);
}

TEST(AppDelegateTest, LaunchOfTheRegisteredManagersAnswersTrue)
{
    testsupport::TempSandbox sandbox;
    AppDelegate::initialize();
    EXPECT_TRUE(engine().applicationDidFinishLaunchingWithOptions(nullptr, {}))
        << "the hot-patch, push, share, advert, chat and web managers answer true";
}

namespace {

// Notes every event that reaches it through the engine.
class Recorder : public ui::ApplicationDelegate {
public:
    explicit Recorder(bool answer) : m_answer(answer) {}

    bool applicationDidFinishLaunchingWithOptions(ui::Application *, const QVariantMap &) override
    {
        return note("launch");
    }
    void applicationDidBecomeActive(ui::Application *) override { note("active"); }
    void applicationWillResignActive(ui::Application *) override { note("resign"); }
    void applicationDidEnterBackground(ui::Application *) override { note("background"); }
    void applicationWillEnterForeground(ui::Application *) override { note("foreground"); }
    void applicationWillTerminate(ui::Application *) override { note("terminate"); }
    void applicationDidRegisterUserNotificationSettings(ui::Application *, const QVariantMap &) override
    {
        note("settings");
    }
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application *, const QByteArray &) override
    {
        note("token");
    }
    void applicationDidFailToRegisterForRemoteNotificationsWithError(ui::Application *, const fnd::Error &) override
    {
        note("tokenFailure");
    }
    void applicationDidReceiveRemoteNotification(ui::Application *, const QVariantMap &) override { note("remote"); }
    void applicationDidReceiveLocalNotification(ui::Application *, const QVariantMap &) override { note("local"); }
    void applicationPerformFetchWithCompletionHandler(ui::Application *, ui::BackgroundFetchCompletion) override
    {
        note("fetch");
    }
    bool applicationHandleOpenURL(ui::Application *, const QUrl &) override { return note("handleOpenURL"); }
    bool applicationOpenURLOptions(ui::Application *, const QUrl &, const QVariantMap &) override
    {
        return note("openURLOptions");
    }
    bool applicationOpenURLSourceApplicationAnnotation(ui::Application *, const QUrl &, const QString &,
                                                       const QVariant &) override
    {
        return note("openURLSource");
    }

    QStringList events;

private:
    bool note(const char *event)
    {
        events << event;
        return m_answer;
    }
    bool m_answer;
};

// The engine with only the given manager, the application's managers set aside.
class AppDelegateForwardingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = engine().managerArray();
        for (const auto &manager : m_saved)
            KXAppEngine::unregisterManager(manager);
    }
    void TearDown() override
    {
        for (const auto &manager : std::vector<KXAppEngine::Manager>(engine().managerArray()))
            KXAppEngine::unregisterManager(manager);
        for (const auto &manager : m_saved)
            KXAppEngine::registerManager(manager);
    }

    testsupport::TempSandbox sandbox;
    AppDelegate delegate;

private:
    std::vector<KXAppEngine::Manager> m_saved;
};

} // namespace

TEST_F(AppDelegateForwardingTest, EveryEventIsHandedToTheEngine)
{
    auto recorder = std::make_shared<Recorder>(false);
    KXAppEngine::registerManager(recorder);
    const QUrl url("krov://topic?id=3");

    const struct {
        std::string desc;
        std::function<void()> send;
        QString reaches;
    } cases[] = {
        {"launch", [&] { delegate.applicationDidFinishLaunchingWithOptions(nullptr, {}); }, "launch"},
        {"active", [&] { delegate.applicationDidBecomeActive(nullptr); }, "active"},
        {"resign", [&] { delegate.applicationWillResignActive(nullptr); }, "resign"},
        {"background", [&] { delegate.applicationDidEnterBackground(nullptr); }, "background"},
        {"foreground", [&] { delegate.applicationWillEnterForeground(nullptr); }, "foreground"},
        {"terminate", [&] { delegate.applicationWillTerminate(nullptr); }, "terminate"},
        {"settings", [&] { delegate.applicationDidRegisterUserNotificationSettings(nullptr, {}); }, "settings"},
        {"token", [&] { delegate.applicationDidRegisterForRemoteNotificationsWithDeviceToken(nullptr, "\x12"); },
         "token"},
        {"token failure",
         [&] { delegate.applicationDidFailToRegisterForRemoteNotificationsWithError(nullptr, fnd::Error("x", 1)); },
         "tokenFailure"},
        {"remote", [&] { delegate.applicationDidReceiveRemoteNotification(nullptr, {}); }, "remote"},
        {"local", [&] { delegate.applicationDidReceiveLocalNotification(nullptr, {}); }, "local"},
        {"fetch", [&] { delegate.applicationPerformFetchWithCompletionHandler(nullptr, {}); }, "fetch"},
        {"handle URL", [&] { delegate.applicationHandleOpenURL(nullptr, url); }, "handleOpenURL"},
        {"URL with options", [&] { delegate.applicationOpenURLOptions(nullptr, url, {{"k", 1}}); }, "handleOpenURL"},
        {"URL from a source", [&] { delegate.applicationOpenURLSourceApplicationAnnotation(nullptr, url, "a", 1); },
         "handleOpenURL"},
    };
    for (const auto &c : cases) {
        recorder->events.clear();
        c.send();
        EXPECT_EQ(recorder->events, QStringList{c.reaches}) << c.desc;
    }
}

TEST_F(AppDelegateForwardingTest, LaunchAnswersTrueWhateverTheEngineAnswersAndUrlsAnswerWhatItAnswers)
{
    const QUrl url("krov://x");
    EXPECT_FALSE(engine().applicationDidFinishLaunchingWithOptions(nullptr, {}));
    EXPECT_TRUE(delegate.applicationDidFinishLaunchingWithOptions(nullptr, {})) << "no manager at all";
    EXPECT_FALSE(delegate.applicationOpenURLOptions(nullptr, url, {})) << "nobody handles URLs";

    KXAppEngine::registerManager(std::make_shared<Recorder>(false));
    EXPECT_TRUE(delegate.applicationDidFinishLaunchingWithOptions(nullptr, {})) << "a manager said no";
    EXPECT_FALSE(delegate.applicationHandleOpenURL(nullptr, url));

    KXAppEngine::registerManager(std::make_shared<Recorder>(true));
    EXPECT_TRUE(delegate.applicationOpenURLSourceApplicationAnnotation(nullptr, url, "a", {}));
    EXPECT_TRUE(delegate.applicationHandleOpenURL(nullptr, url));
}

TEST_F(AppDelegateForwardingTest, TheApplicationsLaunchShowsTheStatusBarAndReachesTheManagersThenActivation)
{
    auto recorder = std::make_shared<Recorder>(false);
    KXAppEngine::registerManager(recorder);
    ui::Application application;
    application.setStatusBarHidden(true);
    application.setDelegate(&delegate);

    EXPECT_TRUE(application.finishLaunching()) << "the delegate answers true though the manager said no";
    EXPECT_FALSE(application.isStatusBarHidden());
    EXPECT_EQ(recorder->events, QStringList({"launch", "active"}));

    recorder->events.clear();
    application.enterBackground();
    application.becomeActive();
    EXPECT_EQ(recorder->events, QStringList({"resign", "background", "foreground", "active"}));
}
