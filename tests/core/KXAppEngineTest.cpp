#include "core/KXAppEngine.h"

#include "foundation/Reachability.h"
#include "foundation/UserDefaults.h"
#include "support/TempSandbox.h"
#include "ui/controllers/Application.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

namespace {

// Calls as "<manager>:<event>", in the order they happened.
using Journal = QStringList;

class Recorder : public virtual ui::ApplicationEventTarget {
protected:
    Recorder(QString name, Journal &journal) : m_name(std::move(name)), m_journal(journal) {}
    void note(const char *event) { m_journal << m_name + ":" + event; }

    QString m_name;
    Journal &m_journal;
};

// Answers every event.
class FullRecorder : public Recorder, public ui::ApplicationDelegate {
public:
    FullRecorder(QString name, Journal &journal) : Recorder(std::move(name), journal) {}

    bool applicationDidFinishLaunchingWithOptions(ui::Application *, const QVariantMap &options) override
    {
        note("launch");
        launchOptions = options;
        return false;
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
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application *,
                                                                     const QByteArray &token) override
    {
        note("token");
        tokenBytes = token;
        storedTokenDuringEvent = KXAppEngine::deviceToken();
    }
    void applicationDidFailToRegisterForRemoteNotificationsWithError(ui::Application *,
                                                                     const fnd::Error &) override
    {
        note("tokenFailure");
    }
    void applicationDidReceiveRemoteNotification(ui::Application *, const QVariantMap &) override
    {
        note("remote");
    }
    void applicationDidReceiveLocalNotification(ui::Application *, const QVariantMap &) override { note("local"); }
    void applicationPerformFetchWithCompletionHandler(ui::Application *,
                                                      ui::BackgroundFetchCompletion completion) override
    {
        note("fetch");
        fetchCompletion = std::move(completion);
    }
    bool applicationHandleOpenURL(ui::Application *, const QUrl &url) override
    {
        note("handleOpenURL");
        openedUrl = url;
        return false;
    }
    bool applicationOpenURLOptions(ui::Application *, const QUrl &, const QVariantMap &) override
    {
        note("openURLOptions");
        return true;
    }
    bool applicationOpenURLSourceApplicationAnnotation(ui::Application *, const QUrl &, const QString &,
                                                       const QVariant &) override
    {
        note("openURLSource");
        return true;
    }

    QVariantMap launchOptions;
    QByteArray tokenBytes;
    QString storedTokenDuringEvent;
    ui::BackgroundFetchCompletion fetchCompletion;
    QUrl openedUrl;
};

// Launch, activation and opened URLs only.
class Launcher : public Recorder,
                 public ui::AppDidFinishLaunching,
                 public ui::AppDidBecomeActive,
                 public ui::AppHandleOpenURL {
public:
    Launcher(QString name, Journal &journal) : Recorder(std::move(name), journal) {}
    bool applicationDidFinishLaunchingWithOptions(ui::Application *, const QVariantMap &) override
    {
        note("launch");
        return false;
    }
    void applicationDidBecomeActive(ui::Application *) override { note("active"); }
    bool applicationHandleOpenURL(ui::Application *, const QUrl &) override
    {
        note("handleOpenURL");
        return false;
    }
};

// Termination and background fetch only.
class Closer : public Recorder, public ui::AppWillTerminate, public ui::AppPerformFetch {
public:
    Closer(QString name, Journal &journal) : Recorder(std::move(name), journal) {}
    void applicationWillTerminate(ui::Application *) override { note("terminate"); }
    void applicationPerformFetchWithCompletionHandler(ui::Application *, ui::BackgroundFetchCompletion) override
    {
        note("fetch");
    }
};

// Launch and URL handling with a fixed answer.
class Answering : public Recorder, public ui::AppDidFinishLaunching, public ui::AppHandleOpenURL {
public:
    Answering(QString name, Journal &journal, bool answer) : Recorder(std::move(name), journal), m_answer(answer) {}
    bool applicationDidFinishLaunchingWithOptions(ui::Application *, const QVariantMap &) override
    {
        note("launch");
        return m_answer;
    }
    bool applicationHandleOpenURL(ui::Application *, const QUrl &) override
    {
        note("handleOpenURL");
        return m_answer;
    }

private:
    bool m_answer;
};

// The shared engine with no managers of the test run's other tests, and a
// fresh sandbox for the user defaults; the earlier managers come back after.
class KXAppEngineTest : public ::testing::Test {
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
        fnd::Reachability::shared().setForcedStatus(std::nullopt);
    }

    static KXAppEngine &engine() { return KXAppEngine::shareEngine(); }

    template <class T, class... Args>
    std::shared_ptr<T> add(Args &&...args)
    {
        auto manager = std::make_shared<T>(std::forward<Args>(args)...);
        KXAppEngine::registerManager(manager);
        return manager;
    }

    testsupport::TempSandbox sandbox;
    Journal journal;

private:
    std::vector<KXAppEngine::Manager> m_saved;
};

} // namespace

TEST_F(KXAppEngineTest, TheEngineAttachesTheConsoleAndSystemLogsAndAnswersReachabilityBeforeMonitoring)
{
    const fnd::log::OutputId console = engine().consoleLogOutput();
    const fnd::log::OutputId system = engine().systemLogOutput();
    EXPECT_NE(console, 0);
    EXPECT_NE(system, 0);
    EXPECT_NE(console, system);
    // Setting a threshold answers whether the output is attached.
    EXPECT_TRUE(fnd::log::setThreshold(console, fnd::log::Level::Verbose));
    EXPECT_TRUE(fnd::log::setThreshold(system, fnd::log::Level::Info));
    // One probe answers before any request goes out; the monitor itself
    // starts after the first frame (the application's start-up tests).
    EXPECT_NE(fnd::Reachability::shared().status(), fnd::Reachability::Status::Unknown);
    EXPECT_FALSE(fnd::Reachability::shared().isMonitoring());

    testing::internal::CaptureStderr();
    fnd::log::verbose("engine console probe");
    fnd::log::flush();
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("engine console probe"), std::string::npos) << "the console takes every level";
}

TEST_F(KXAppEngineTest, EachEventReachesTheManagersThatAnswerItInRegistrationOrder)
{
    add<Closer>("closer", journal);
    add<FullRecorder>("full", journal);
    add<Launcher>("launcher", journal);
    const QUrl url("krov://open?id=7");

    const struct {
        std::string desc;
        std::function<void()> send;
        QStringList expected;
    } cases[] = {
        {"launch", [] { engine().applicationDidFinishLaunchingWithOptions(nullptr, {}); },
         {"full:launch", "launcher:launch"}},
        {"became active", [] { engine().applicationDidBecomeActive(nullptr); }, {"full:active", "launcher:active"}},
        {"will resign active", [] { engine().applicationWillResignActive(nullptr); }, {"full:resign"}},
        {"entered background", [] { engine().applicationDidEnterBackground(nullptr); }, {"full:background"}},
        {"will enter foreground", [] { engine().applicationWillEnterForeground(nullptr); }, {"full:foreground"}},
        {"will terminate", [] { engine().applicationWillTerminate(nullptr); }, {"closer:terminate", "full:terminate"}},
        {"notification settings", [] { engine().applicationDidRegisterUserNotificationSettings(nullptr, {}); },
         {"full:settings"}},
        {"device token", [] { engine().applicationDidRegisterForRemoteNotificationsWithDeviceToken(nullptr, "\x01"); },
         {"full:token"}},
        {"token failure",
         [] { engine().applicationDidFailToRegisterForRemoteNotificationsWithError(nullptr, fnd::Error("push", 3)); },
         {"full:tokenFailure"}},
        {"remote notification", [] { engine().applicationDidReceiveRemoteNotification(nullptr, {}); },
         {"full:remote"}},
        {"local notification", [] { engine().applicationDidReceiveLocalNotification(nullptr, {}); }, {"full:local"}},
        {"background fetch", [] { engine().applicationPerformFetchWithCompletionHandler(nullptr, {}); },
         {"closer:fetch", "full:fetch"}},
        {"handle URL", [&] { engine().applicationHandleOpenURL(nullptr, url); },
         {"full:handleOpenURL", "launcher:handleOpenURL"}},
        {"open URL with options", [&] { engine().applicationOpenURLOptions(nullptr, url, {{"key", 1}}); },
         {"full:handleOpenURL", "launcher:handleOpenURL"}},
        {"open URL from a source application",
         [&] { engine().applicationOpenURLSourceApplicationAnnotation(nullptr, url, "other.app", 5); },
         {"full:handleOpenURL", "launcher:handleOpenURL"}},
    };
    for (const auto &c : cases) {
        journal.clear();
        c.send();
        EXPECT_EQ(journal, c.expected) << c.desc;
    }
}

TEST_F(KXAppEngineTest, LaunchAndUrlAnswersAreTrueWhenAnyManagerSaysSoAndEveryManagerIsAsked)
{
    const struct {
        std::string desc;
        std::vector<bool> answers;
        bool expected;
    } cases[] = {
        {"no manager answers", {}, false},
        {"all say no", {false, false, false}, false},
        {"the last says yes", {false, false, true}, true},
        {"the first says yes, the rest are still asked", {true, false, false}, true},
        {"all say yes", {true, true}, true},
    };
    for (const auto &c : cases) {
        for (const auto &manager : std::vector<KXAppEngine::Manager>(engine().managerArray()))
            KXAppEngine::unregisterManager(manager);
        QStringList launches, urls;
        for (size_t i = 0; i < c.answers.size(); ++i) {
            add<Answering>(QString::number(i), journal, c.answers[i]);
            launches << QString::number(i) + ":launch";
            urls << QString::number(i) + ":handleOpenURL";
        }

        journal.clear();
        EXPECT_EQ(engine().applicationDidFinishLaunchingWithOptions(nullptr, {}), c.expected) << c.desc;
        EXPECT_EQ(journal, launches) << c.desc;

        journal.clear();
        EXPECT_EQ(engine().applicationOpenURLOptions(nullptr, QUrl("krov://x"), {}), c.expected) << c.desc;
        EXPECT_EQ(journal, urls) << c.desc;
    }
}

TEST_F(KXAppEngineTest, OpenedUrlReachesManagersWithTheUrlAloneAndArgumentsPassUnchanged)
{
    auto full = add<FullRecorder>("full", journal);
    const QUrl url("krov://news?id=42");
    const QVariantMap options = {{"remoteNotification", QVariantMap{{"payload", "{}"}}}};

    engine().applicationDidFinishLaunchingWithOptions(nullptr, options);
    EXPECT_EQ(full->launchOptions, options);

    journal.clear();
    EXPECT_FALSE(engine().applicationOpenURLSourceApplicationAnnotation(nullptr, url, "other.app", 1));
    EXPECT_EQ(journal, QStringList{"full:handleOpenURL"}) << "the manager's own variants are never sent";
    EXPECT_EQ(full->openedUrl, url);
}

TEST_F(KXAppEngineTest, FetchCompletionIsHandedOnAndLeftToTheManagersToCall)
{
    auto full = add<FullRecorder>("full", journal);
    int calls = 0;
    ui::BackgroundFetchResult told = ui::BackgroundFetchResult::Failed;
    engine().applicationPerformFetchWithCompletionHandler(nullptr, [&](ui::BackgroundFetchResult result) {
        ++calls;
        told = result;
    });
    EXPECT_EQ(calls, 0) << "the engine never calls the completion itself";
    ASSERT_TRUE(full->fetchCompletion);
    full->fetchCompletion(ui::BackgroundFetchResult::NoData);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(told, ui::BackgroundFetchResult::NoData);
}

TEST_F(KXAppEngineTest, RegisteringTwiceKeepsOneEntryAndUnregisteringAStrangerChangesNothing)
{
    auto first = add<Launcher>("first", journal);
    auto second = add<Launcher>("second", journal);
    KXAppEngine::registerManager(first);
    ASSERT_EQ(engine().managerArray().size(), 2u);
    EXPECT_EQ(engine().managerArray()[0], first);

    engine().applicationDidBecomeActive(nullptr);
    EXPECT_EQ(journal, (QStringList{"first:active", "second:active"})) << "delivered once per manager";

    KXAppEngine::unregisterManager(std::make_shared<Launcher>("stranger", journal));
    KXAppEngine::unregisterManager(nullptr);
    EXPECT_EQ(engine().managerArray().size(), 2u);

    KXAppEngine::unregisterManager(first);
    ASSERT_EQ(engine().managerArray().size(), 1u);
    EXPECT_EQ(engine().managerArray()[0], second);
}

// A held manager misses every event until its launch, which comes in
// registration order among the held ones, followed by the activation it
// missed only while the application is active.
TEST_F(KXAppEngineTest, AHeldManagerHearsNothingUntilItsLaunchThenTheActivationItMissed)
{
    const struct {
        std::string desc;
        std::function<void(ui::Application &)> before;
        bool withApplication;
        QStringList atLaunch;
    } cases[] = {
        {"still active", [](ui::Application &) {}, true, {"late:launch", "later:launch", "late:active", "later:active"}},
        {"resigned since", [](ui::Application &app) { app.resignActive(); }, true, {"late:launch", "later:launch"}},
        {"in the background", [](ui::Application &app) { app.enterBackground(); }, true,
         {"late:launch", "later:launch"}},
        {"no application", [](ui::Application &) {}, false, {"late:launch", "later:launch"}},
    };
    for (const auto &c : cases) {
        for (const auto &m : std::vector<KXAppEngine::Manager>(engine().managerArray()))
            KXAppEngine::unregisterManager(m);
        auto early = add<FullRecorder>("early", journal);
        auto late = add<FullRecorder>("late", journal);
        auto later = add<Launcher>("later", journal);
        add<Launcher>("after", journal);
        KXAppEngine::holdLaunch(later);
        KXAppEngine::holdLaunch(late);
        EXPECT_TRUE(KXAppEngine::isHeld(late) && KXAppEngine::isHeld(later)) << c.desc;
        EXPECT_FALSE(KXAppEngine::isHeld(early)) << c.desc;

        journal.clear();
        ui::Application application;
        application.setDelegate(&engine());
        application.finishLaunching();
        engine().applicationDidReceiveRemoteNotification(&application, {});
        c.before(application);
        EXPECT_EQ(journal.filter(QRegularExpression("^late")), QStringList()) << c.desc;
        EXPECT_EQ(journal.mid(0, 4), (QStringList{"early:launch", "after:launch", "early:active", "after:active"}))
            << c.desc;

        journal.clear();
        const QVariantMap options{{"launchedBy", 3}};
        engine().launchHeldManagers(c.withApplication ? &application : nullptr, options);
        EXPECT_EQ(journal, c.atLaunch) << c.desc;
        EXPECT_EQ(late->launchOptions, options) << c.desc;
        EXPECT_FALSE(KXAppEngine::isHeld(late) || KXAppEngine::isHeld(later)) << c.desc;

        journal.clear();
        engine().launchHeldManagers(&application, options);
        EXPECT_EQ(journal, QStringList()) << c.desc << ": launched once";
        engine().applicationWillTerminate(&application);
        EXPECT_EQ(journal, (QStringList{"early:terminate", "late:terminate"})) << c.desc << ": then every event";
    }
}

TEST_F(KXAppEngineTest, OnlyARegisteredManagerIsHeldAndUnregisteringReleasesIt)
{
    auto stranger = std::make_shared<Launcher>("stranger", journal);
    KXAppEngine::holdLaunch(stranger);
    KXAppEngine::holdLaunch(nullptr);
    EXPECT_FALSE(KXAppEngine::isHeld(stranger));
    KXAppEngine::registerManager(stranger);
    engine().applicationDidBecomeActive(nullptr);
    EXPECT_EQ(journal, QStringList{"stranger:active"}) << "held before it was registered: not held";

    KXAppEngine::holdLaunch(stranger);
    KXAppEngine::holdLaunch(stranger);
    KXAppEngine::unregisterManager(stranger);
    KXAppEngine::registerManager(stranger);
    EXPECT_FALSE(KXAppEngine::isHeld(stranger));
    journal.clear();
    engine().applicationDidBecomeActive(nullptr);
    engine().launchHeldManagers(nullptr, {});
    EXPECT_EQ(journal, QStringList{"stranger:active"}) << "registered again, it hears events and is not launched";
}

namespace {

class Base : public ui::AppDidBecomeActive {
public:
    void applicationDidBecomeActive(ui::Application *) override {}
};
class Derived : public Base {};
class Unrelated : public ui::AppWillTerminate {
public:
    void applicationWillTerminate(ui::Application *) override {}
};

class ChatStandIn : public KXIMManagerProtocol {
public:
    void loginIm() override {}
    void logOutIm() override {}
    void checkIMLogin() override {}
};

} // namespace

TEST_F(KXAppEngineTest, ManagerWithClassAnswersTheFirstInstanceOfTheClassOrItsSubclasses)
{
    EXPECT_EQ(KXAppEngine::managerWithClass<Base>(), nullptr) << "nothing registered";
    add<Launcher>("launcher", journal);
    auto firstDerived = add<Derived>();
    add<Derived>();
    add<Base>();

    EXPECT_EQ(KXAppEngine::managerWithClass<Base>(), firstDerived) << "a base class finds its subclass";
    EXPECT_EQ(KXAppEngine::managerWithClass<Derived>(), firstDerived);
    EXPECT_EQ(KXAppEngine::managerWithClass<Unrelated>(), nullptr);

    EXPECT_EQ(KXAppEngine::imManager(), nullptr);
    auto chat = add<ChatStandIn>();
    EXPECT_EQ(KXAppEngine::imManager(), chat);
    EXPECT_EQ(KXAppEngine::geTuiManager(), nullptr);
    EXPECT_EQ(KXAppEngine::shareManager(), nullptr);
    EXPECT_EQ(KXAppEngine::themeManager(), nullptr);
}

TEST_F(KXAppEngineTest, DeviceTokenIsStoredAsBareLowerCaseHexBeforeTheManagersHearIt)
{
    auto full = add<FullRecorder>("full", journal);
    EXPECT_TRUE(KXAppEngine::deviceToken().isNull()) << "nothing before the first registration";

    // 32 bytes, which the phone writes "<00abcdef 0f102030 ...>".
    QByteArray token;
    for (int i = 0; i < 32; ++i)
        token.append(char(i * 37 + 0xab));
    const QString expected = QString::fromLatin1(token.toHex());
    engine().applicationDidRegisterForRemoteNotificationsWithDeviceToken(nullptr, token);

    const QString stored = fnd::UserDefaults::standard().stringForKey("USERINFO_DEVICE_TOKEN");
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(stored.size(), 64);
    EXPECT_EQ(stored, stored.toLower());
    EXPECT_FALSE(stored.contains(' ') || stored.contains('<') || stored.contains('>'));
    EXPECT_EQ(KXAppEngine::deviceToken(), expected);
    EXPECT_EQ(full->storedTokenDuringEvent, expected) << "stored before the fan-out";
    EXPECT_EQ(full->tokenBytes, token) << "managers receive the bytes as received";
}

TEST_F(KXAppEngineTest, TheMainScreensControllersAreHeldWeakly)
{
    auto *tabs = new ui::TabBarController;
    auto *navigation = new ui::NavigationController(tabs);
    engine().setNavigationController(navigation);
    engine().setTabBarController(tabs);
    EXPECT_EQ(engine().navigationController(), navigation);
    EXPECT_EQ(engine().tabBarController(), tabs);

    delete navigation; // takes the tab bar controller, its root, with it
    EXPECT_EQ(engine().navigationController(), nullptr);
    EXPECT_EQ(engine().tabBarController(), nullptr);
}

TEST_F(KXAppEngineTest, TrafficSavingHoldsOnlyOnACellularNetwork)
{
    using Status = fnd::Reachability::Status;
    EXPECT_FALSE(engine().saveNetworkModel()) << "absent means off";

    const struct {
        std::string desc;
        bool switchOn;
        Status network;
        bool expected;
    } cases[] = {
        {"on, cellular", true, Status::Cellular, true},
        {"on, Wi-Fi", true, Status::WiFi, false},
        {"on, unreachable", true, Status::NotReachable, false},
        {"on, not yet known", true, Status::Unknown, false},
        {"off, cellular", false, Status::Cellular, false},
        {"off, Wi-Fi", false, Status::WiFi, false},
    };
    for (const auto &c : cases) {
        engine().setSaveNetworkModel(c.switchOn);
        fnd::Reachability::shared().setForcedStatus(c.network);
        EXPECT_EQ(engine().saveNetworkModel(), c.switchOn) << c.desc;
        EXPECT_EQ(fnd::UserDefaults::standard().boolForKey("UserInfo_isSaveNetworkModel"), c.switchOn) << c.desc;
        EXPECT_EQ(KXAppEngine::isSaveNetworkModel(), c.expected) << c.desc;
    }
}
