/*
 * Launches the application's engine inside the test process and checks what it leaves behind: the
 * window's root, the tab bar, stored defaults, toasts and the requests that reached the
 * development server. Most tests call launch(), which hands control to the application delegate,
 * while some call a single engine step such as initView or firstLaunch to test it alone. Pushes
 * then go in as remote notifications or as transparent messages, and their effect is read back
 * from the navigation stack, the red points and the request counts. The user defaults, clock,
 * reachability monitor, toast settings and web user agent are shared by the whole process, so
 * several tests reset them or wait for the network to go idle before counting.
 */
#include "StartupFixture.h"
#include "NewsNotificationCases.h"

#include "app/lib/TabPlaceholderViewController.h"
#include "guide/VZStrategyRootVC.h"
#include "community/NewDynamicRootVC.h"
#include "community/VZRecommendListRoot.h"

#include "advert/KXWAPSManager.h"
#include "advert/SplashViewController.h"
#include "core/KXAppDelegateWindow.h"
#include "core/KXClock.h"
#include "core/KXDevice.h"
#include "core/YJTabBarViewData.h"
#include "news/FeedInfomationVC.h"
#include "push/KXAppEngine+SystemMessage.h"
#include "push/PushCommand.h"
#include "push/VZMessageRootVC.h"
#include "usercenter/UserRootVC.h"
#ifdef KX_WITH_WEB
#include "news/WebVC.h"
#include "web/WebView.h"
#endif

#include "core/YJTabBarButton.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"
#include "ui/overlays/StoreProductSheet.h"
#include "ui/testing/ViewFinder.h"

#include "foundation/Reachability.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace {

// The places are filled in two steps: the year goes into %1, then the system string for GAME and
// the application version go together into %2 and %3. There is no leading space, so the text joins
// straight onto the web view's own agent.
const QString kUserAgentSuffix = QStringLiteral("mirevato/supportMirevatoSdk/%1 com.mirevato.ios%2/%3");

// Gives the title of each tab in order, loading the views of the screens that need it first. A
// screen of a class not listed here yields "?", so a comparison with the expected list fails at
// exactly that tab.
QStringList tabTitles(const YJTabBarViewController *tabs)
{
    QStringList titles;
    for (ui::ViewController *screen : tabs->viewControllers()) {
        // The message centre is made once registered (another test of this run may have).
        // The guide tab takes its title with its view.
        if (auto *guide = dynamic_cast<VZStrategyRootVC *>(screen))
            guide->view();
        if (auto *square = dynamic_cast<NewDynamicRootVC *>(screen))
            square->view();
        if (auto *recommend = dynamic_cast<VZRecommendListRoot *>(screen))
            recommend->view();
        if (auto *me = dynamic_cast<UserRootVC *>(screen))
            me->view();
        // A new kind of tab screen has to be added to this list, or its title comes out as "?"
        // even when the screen itself is right.
        const bool known = dynamic_cast<TabPlaceholderViewController *>(screen) ||
                           dynamic_cast<VZMessageRootVC *>(screen) || dynamic_cast<VZStrategyRootVC *>(screen) ||
                           dynamic_cast<NewDynamicRootVC *>(screen) || dynamic_cast<UserRootVC *>(screen) ||
                           dynamic_cast<VZRecommendListRoot *>(screen);
        titles << (known ? screen->title() : QStringLiteral("?"));
    }
    return titles;
}

// A loop that sleeps when idle, as the application's, until the condition
// holds or 30 s have passed.
bool idleLoopUntil(const std::function<bool()> &condition)
{
    QEventLoop loop;
    // Declared after the loop its slot uses, so the timer is destroyed first and cannot fire into
    // a loop that is gone.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    // The loop is the context object of this shot, so when the condition holds early and the
    // function returns, the pending shot is dropped with the loop.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    // The condition is looked at every 20 ms and not before the loop starts, so even one that
    // already holds costs a turn of the event loop.
    look.start(20);
    loop.exec();
    // The loop ends in the same way on success and on timeout. Asking once more tells the two
    // apart, and lets a condition that came true at the last moment count.
    return condition();
}

class KXAppEngineStartupTest : public StartupFixture {
protected:
    // A launch as the application runs it: managers first, then initView.
    void launch(const QVariantMap &options = {})
    {
        delegate.applicationDidFinishLaunchingWithOptions(application(), options);
    }
    // Long enough for a sanitizer build among other test processes on two
    // cores; a request that comes returns at once.
    bool waitForRequests(const QString &action, int count = 1)
    {
        // At least count is enough here, so a surplus request does not make the wait fail. A test
        // that needs an exact number compares requestsOf() itself afterwards.
        return ui::test::runUntil([&] { return requestsOf(action) >= count; }, 30000);
    }
};

} // namespace

TEST_F(KXAppEngineStartupTest, WithBothSplashSwitchesOffLaunchShowsTheMainScreenInTheThemeWindow)
{
    launch();
    KXThemeWindow *window = KXThemeWindow::shareInstance();
    EXPECT_EQ(delegate.window(), window);
    EXPECT_EQ(KXAppDelegateWindow::current()->window(), window);
    ASSERT_NE(navigation(), nullptr);
    EXPECT_EQ(windowRoot(), navigation());
    EXPECT_EQ(engine().currentRootViewController(), navigation());
    EXPECT_FALSE(navigation()->navigationBar()->isTranslucent());
    ASSERT_NE(tabBar(), nullptr);
    // The tab bar controller is the bottom of the navigation stack, so whatever a push opens lies
    // above it, and popping to the root comes back to the tabs.
    EXPECT_EQ(navigation()->viewControllers().front(), tabBar());

    // One screen per MainFrame entry: the recommendation root first, the guide's own at index 1.
    auto *guide = dynamic_cast<VZStrategyRootVC *>(tabBar()->viewControllers().at(1));
    ASSERT_NE(guide, nullptr) << "the guide tab is the guide's screen";
    ASSERT_TRUE(guide->viewData());
    EXPECT_EQ(guide->viewData()->parentId, "0") << "the store's first template";
    EXPECT_NE(dynamic_cast<VZRecommendListRoot *>(tabBar()->viewControllers().at(0)), nullptr)
        << "the 推荐 entry makes the recommendation root, the start screen";
    const QString recommendTitle =
        VZRecommendListRoot::TitleFormat.arg(KXAppEngine::stringForSystemKey(VZRecommendListRoot::AppNameKey));
    EXPECT_EQ(tabTitles(tabBar()), QStringList({recommendTitle, "攻略", "广场", "消息", "我"}));
    // Its view asked for the entries' marks: answered (the sample's versioned
    // mark of entry "5" stored) before the next launch.
    EXPECT_TRUE(ui::test::runUntil([] { return fnd::UserDefaults::standard().objectForKey("5").isValid(); }, 30000))
        << "the marks";
    const auto data = tabBar()->tabBarDatas();
    ASSERT_EQ(data->itemData.size(), 5);
    EXPECT_EQ(data->itemData[1].toMap(), QVariantMap({{"unselectImage", "tab_guide"},
                                                      {"selectImage", "tab_guide_selected"},
                                                      {"barText", "攻略"}}));
    ASSERT_NE(tabBar()->tableBar(), nullptr);
    // The background is found by its picture rather than by its position among the bar's subviews,
    // so a change in their order does not break the check.
    auto *background = ui::test::findView(tabBar()->tableBar(), [](ui::View *v) {
        auto *image = dynamic_cast<ui::ImageView *>(v);
        return image && image->image() == ui::imageNamed("底部");
    });
    EXPECT_NE(background, nullptr) << "the bar lies on the picture 底部";
    EXPECT_EQ(data->unSelectTextColor, QList<QColor>{KXAppEngine::colorForColorKey("T14")});
    EXPECT_EQ(data->selectTextColor, QList<QColor>{KXAppEngine::colorForColorKey("T15")});

    EXPECT_EQ(ui::Toast::defaultStyle(), ui::Toast::Style::Dark);
    EXPECT_EQ(ui::Toast::minimumDisplayTime(), 2);
    EXPECT_EQ(ui::Toast::cornerRadius(), 10);
}

// The network monitor's system reports are loaded once the first screen is
// out; what a request asks before then is already answered.
TEST_F(KXAppEngineStartupTest, NetworkMonitoringStartsAfterTheFirstFrameWithTheAnswerKnownBefore)
{
    // The monitor is one object for the whole process. Unless it is stopped here, the check that
    // launch has not started it would depend on which tests ran before.
    fnd::Reachability &network = fnd::Reachability::shared();
    network.stopMonitoring(); // another test's launch may have started it
    launch();
    EXPECT_FALSE(network.isMonitoring()) << "not before the first frame";
    EXPECT_TRUE(network.isReachable()) << "the development server is on loopback";

    // Painting the window into a picture gives the launch its first frame without a visible
    // window. The monitor's start waits for that frame, so without this line the loop below would
    // run into its timeout.
    KXThemeWindow::shareInstance()->grab();
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (network.isMonitoring())
            loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    look.start(20);
    loop.exec(); // a loop that sleeps when idle, as the application's
    // The loop above also ends on its 30 s timeout, so this check is what tells success from
    // giving up.
    EXPECT_TRUE(network.isMonitoring());
    EXPECT_TRUE(network.isReachable());
}

// The activation report of a first launch is nothing the first screen
// shows: its manager hears the launch once that screen is out, and the
// report still goes out once.
TEST_F(KXAppEngineStartupTest, TheFirstLaunchsActivationReportGoesOutAfterTheFirstFrame)
{
    // The test keeps its own pointer to the manager, so that it can go on asking whether the
    // engine still holds it back. It is registered before the launch because the launch is what
    // decides to hold it.
    auto report = std::make_shared<KXWAPSManager>();
    KXAppEngine::registerManager(report);
    launch();
    EXPECT_TRUE(KXAppEngine::isHeld(report)) << "not launched before the first frame";
    EXPECT_FALSE(fnd::UserDefaults::standard().boolForKey(KXWAPSManager::FirstLaunchKey));

    KXThemeWindow::shareInstance()->grab();
    EXPECT_TRUE(idleLoopUntil([&] { return !KXAppEngine::isHeld(report); }));
    EXPECT_TRUE(waitForRequests("report.add"));
    EXPECT_TRUE(fnd::UserDefaults::standard().boolForKey(KXWAPSManager::FirstLaunchKey));
    // Waiting for the first report proves only that there was at least one. These 200 ms give a
    // second one time to arrive before the exact count is taken.
    ui::test::runFor(200);
    EXPECT_EQ(requestsOf("report.add"), 1) << "once";
}

#ifdef KX_WITH_WEB
TEST_F(KXAppEngineStartupTest, LaunchRegistersTheWebUserAgentWithTheApplicationsSuffix)
{
    // The suffix carries the clock's year, so the clock is fixed in 2031 to make the expected text
    // independent of the day the test runs.
    KXClock::setNowProvider([] { return QDateTime(QDate(2031, 5, 6), QTime(7, 8)); });
    launch();
    // The real clock comes back before the first assertion, so a failed ASSERT, which leaves the
    // test at once, cannot leave later tests in 2031.
    KXClock::setNowProvider({});
    auto &defaults = fnd::UserDefaults::standard();
    const QString own = ui::WebView::defaultUserAgent();
    ASSERT_FALSE(own.isEmpty());
    EXPECT_EQ(defaults.stringForKey("secretAgent"), own);
    // The year fills %1, giving "…Sdk/2031 com…", and the call with two arguments then fills the
    // two places left, the game name before the slash and the version after it.
    const QString expected =
        own + kUserAgentSuffix.arg(2031).arg(KXAppEngine::stringForSystemKey("GAME"), KXDevice::appVersion());
    EXPECT_EQ(defaults.stringForKey("UserAgent"), expected);
    EXPECT_EQ(ui::WebView::customUserAgent(), expected) << "every web view sends it";
    // The custom agent is set for all web views of the process, so it is emptied again for the
    // tests that follow.
    ui::WebView::setCustomUserAgent({});
}
#endif

TEST_F(KXAppEngineStartupTest, TheFirstLaunchRecordsItsTimeAndDeviceIdAndLaterLaunchesKeepThem)
{
    const QDateTime first(QDate(2030, 1, 2), QTime(3, 4, 5));
    KXClock::setNowProvider([&] { return first; });
    engine().firstLaunch();
    auto &defaults = fnd::UserDefaults::standard();
    // The time is stored as text, in whole seconds since the epoch, so the comparison is between
    // strings.
    EXPECT_EQ(defaults.stringForKey("announcement.now"), QString::number(first.toSecsSinceEpoch()));
    ASSERT_TRUE(waitForRequests("device.getdeviceid"));
    ASSERT_TRUE(waitForRequests("messagegroup.list"));
    // The server counts a request before the client has dealt with the answer, so having seen the
    // request is not enough; the stored id has to be waited for separately.
    ASSERT_TRUE(ui::test::runUntil([&] { return !defaults.stringForKey("device_id").isEmpty(); }, 5000));
    EXPECT_EQ(defaults.stringForKey("device_id").size(), 32);

    // Clears the request counts, so the zero expected for device.getdeviceid below concerns the
    // second launch only.
    server().reset();
    // Three days later is 259200 seconds more, so a second launch that wrote the time again would
    // show up in the comparison below.
    KXClock::setNowProvider([&] { return first.addDays(3); });
    engine().firstLaunch();
    KXClock::setNowProvider({});
    // That no id was asked for means something only once the second launch has sent its requests.
    // The message group request shows that it has got that far.
    ASSERT_TRUE(waitForRequests("messagegroup.list"));
    EXPECT_EQ(defaults.stringForKey("announcement.now"), QString::number(first.toSecsSinceEpoch()));
    EXPECT_EQ(requestsOf("device.getdeviceid"), 0) << "a stored id is not asked for again";
}

TEST_F(KXAppEngineStartupTest, AFailedDeviceIdRequestLeavesItEmptyForTheNextLaunch)
{
    // Both the status and the body are wrong for an id answer, so neither an unchecked status nor
    // an unchecked body may end up stored as the device id.
    server().setReply("device.getdeviceid", 500, "<html>down</html>", "text/html");
    engine().firstLaunch();
    ASSERT_TRUE(waitForRequests("device.getdeviceid"));
    // Nothing signals a failed answer, so the test gives it 100 ms to be handled before looking
    // for an id that must not be there.
    ui::test::runFor(100);
    EXPECT_TRUE(fnd::UserDefaults::standard().stringForKey("device_id").isEmpty());
    // The reset drops the 500 reply as well as the counts, so the next launch gets the server's
    // normal answer and can store an id.
    server().reset();
    engine().firstLaunch();
    ASSERT_TRUE(ui::test::runUntil(
        [] { return !fnd::UserDefaults::standard().stringForKey("device_id").isEmpty(); }, 5000));
}

TEST_F(KXAppEngineStartupTest, TheStoredThemeIsAppliedToTheScreenJustBuilt)
{
    // The order matters: the stored theme has to be there before the theme manager launches, and
    // the manager has to have launched before initView builds the window that shows it.
    fnd::UserDefaults::standard().setInteger(KXThemeTypeNight, KXThemeManager::ThemeTypeDefaultsKey);
    ASSERT_TRUE(theme->applicationDidFinishLaunchingWithOptions(nullptr, {}));
    engine().initView();
    ASSERT_NE(KXThemeWindow::shareInstance()->nightCoverView(), nullptr);
    EXPECT_EQ(KXThemeWindow::shareInstance()->nightCoverView()->alpha(), KXThemeWindow::NightCoverAlpha);
}

// ---- splash screen ------------------------------------------------------------------

TEST_F(KXAppEngineStartupTest, EitherSplashSwitchShowsTheSplashWhoseMissingAdvertBringsTheMainScreen)
{
    for (const char *splashSwitch : {"f_switch_self_splash_advert", "f_switch_inmobi_splash_advert"}) {
        // The third pair repeats one of the first two keys. The case needs the later value to win,
        // so that exactly one switch is on in each round.
        setRemoteSwitches({{"f_switch_self_splash_advert", "0"}, {"f_switch_inmobi_splash_advert", "0"},
                           {splashSwitch, "1"}});
        // Without this the navigation controller of the previous round would still be set, and the
        // checks below could pass without a new main screen.
        engine().setNavigationController(nullptr);
        engine().initView();
        // No advert is stored, so the splash screen says so as soon as it shows.
        ASSERT_NE(navigation(), nullptr) << splashSwitch;
        EXPECT_EQ(windowRoot(), navigation()) << splashSwitch;
        EXPECT_EQ(delegate.window(), KXThemeWindow::shareInstance()) << splashSwitch;
    }
}

TEST_F(KXAppEngineStartupTest, TheSplashOutcomesShowTheMainScreenExceptALoadedAdvert)
{
    const struct {
        const char *desc;
        // The outcomes capture nothing, so engine() has to stay callable without the test object
        // for this table to compile.
        std::function<void(SplashViewController *)> outcome;
        bool mainScreen;
    } cases[] = {
        {"no advert to show", [](SplashViewController *s) { engine().splashViewControllerDidSplashAdLoad(s, false); },
         true},
        {"an advert loaded", [](SplashViewController *s) { engine().splashViewControllerDidSplashAdLoad(s, true); },
         false},
        {"skipped or counted down", [](SplashViewController *s) { engine().splashViewControllerDidSplashAdDismiss(s); },
         true},
    };
    for (const auto &c : cases) {
        // Each case starts without a main screen, so finding one after the outcome means that this
        // outcome made it.
        engine().setNavigationController(nullptr);
        engine().showSplashController();
        auto *splash = dynamic_cast<SplashViewController *>(windowRoot());
        ASSERT_NE(splash, nullptr) << c.desc;
        EXPECT_EQ(delegate.window(), KXThemeWindow::shareInstance()) << c.desc;
        ASSERT_NE(splash->delegate(), nullptr) << c.desc;
        EXPECT_EQ(splash->delegate()->placehoderImage(), engine().placehoderImage()) << c.desc;
        c.outcome(splash);
        // One comparison covers both directions: an outcome that ends the splash must put the
        // navigation controller in the window, and a loaded advert must leave the splash screen as
        // the root.
        EXPECT_EQ(navigation() != nullptr && windowRoot() == navigation(), c.mainScreen) << c.desc;
    }
}

TEST_F(KXAppEngineStartupTest, ATappedSplashAdvertShowsTheMainScreenThenOpensWhatItsLinkAsks)
{
    const struct {
        const char *desc;
        KXAdClickKind kind;
        QString url;
        // Only an address with digits alone after /id fills this: id123456?mt=8 gives 123456 with
        // the query cut off. The letters in id12ab send the address outside instead, and an id
        // with nothing after it opens nothing.
        QString storeId;   // the store sheet shows this product
        bool opensOutside;
        bool pushesBrowser;
    } cases[] = {
        {"outside, web", KXAdClickKindOuterURL, "https://promo.example.com/a?b=1", "", true, false},
        {"outside, not web", KXAdClickKindOuterURL, "krov://topic?id=3", "", false, false},
        {"store, digits and a query", KXAdClickKindAppStore, "https://store.example.com/app/id123456?mt=8", "123456",
         false, false},
        {"store, digits", KXAdClickKindAppStore, "https://store.example.com/app/id77", "77", false, false},
        {"store, letters", KXAdClickKindAppStore, "https://store.example.com/app/id12ab?mt=8", "", true, false},
        {"store, nothing after /id", KXAdClickKindAppStore, "https://store.example.com/app/id?mt=8", "", false, false},
        {"store, no /id", KXAdClickKindAppStore, "https://store.example.com/app/x", "", false, false},
        {"in the application", KXAdClickKindInnerURL, "http://127.0.0.1:1/page.html", "", false, true},
        {"no address", KXAdClickKindInnerURL, "", "", false, false},
        {"an unknown kind", KXAdClickKind(7), "https://promo.example.com/", "", false, false},
    };
    for (const auto &c : cases) {
        opened.clear();
        // The splash becomes the window's root again although a main screen from the previous case
        // may exist, so the root check after the tap shows that the tap itself brought the main
        // screen back.
        engine().showSplashController();
        auto *splash = dynamic_cast<SplashViewController *>(windowRoot());
        ASSERT_NE(splash, nullptr) << c.desc;
        engine().splashViewControllerDidClichedAdUrl(splash, c.kind, QUrl(c.url));
        ASSERT_NE(navigation(), nullptr) << c.desc;
        EXPECT_EQ(windowRoot(), navigation()) << c.desc << ": the main screen first";

        // The whole list is compared, so an address opened twice fails as well as one that should
        // not have been opened.
        EXPECT_EQ(opened, c.opensOutside ? QList<QUrl>{QUrl(c.url)} : QList<QUrl>{}) << c.desc;
#ifdef KX_WITH_WEB
        auto *browser = dynamic_cast<WebVC *>(navigation()->topViewController());
        EXPECT_EQ(browser != nullptr, c.pushesBrowser) << c.desc;
        if (browser) {
            EXPECT_EQ(browser->url(), QUrl(c.url)) << c.desc << ": on the new navigation controller";
        }
#endif

        // The sheet may be absent, or may still be found from an earlier case after its dismissal.
        // What counts is therefore whether it is presented, not whether it exists.
        auto *sheet = dynamic_cast<ui::StoreProductSheet *>(ui::test::findViewInHost(
            &host, [](ui::View *v) { return dynamic_cast<ui::StoreProductSheet *>(v) != nullptr; }));
        EXPECT_EQ(sheet && sheet->isPresented(), !c.storeId.isEmpty()) << c.desc;
        if (sheet && sheet->isPresented()) {
            EXPECT_EQ(sheet->productIdentifier(), c.storeId) << c.desc;
            engine().productViewControllerDidFinish(sheet);
            EXPECT_FALSE(sheet->isPresented()) << c.desc << ": done dismisses it";
            ui::test::runFor(10);
        }
    }
}

// 320x568 and 375x667 share one picture, 320x480 and 414x736 each have their own, and a size
// outside the table, here 768x1024, gives a null image instead of the nearest match.
TEST_F(KXAppEngineStartupTest, TheLaunchPictureMatchesTheScreenSize)
{
    const struct {
        ui::Size size;
        const char *name;
    } cases[] = {
        {{320, 480}, "LaunchImage-700"},
        {{320, 568}, "LaunchImage-800-667h"},
        {{375, 667}, "LaunchImage-800-667h"},
        {{414, 736}, "LaunchImage-800-Portrait-736h"},
        {{768, 1024}, ""},
    };
    for (const auto &c : cases) {
        // placehoderImage() takes no size, so the host window has to exist before the call and
        // stay alive during it. It goes at the end of each round, leaving the next size on its
        // own.
        ui::HostWindow screen(c.size);
        const ui::Image picture = engine().placehoderImage();
        // An empty name in the table stands for "no picture".
        if (*c.name)
            EXPECT_EQ(picture, ui::imageNamed(c.name)) << c.size.width << "x" << c.size.height;
        else
            EXPECT_TRUE(picture.isNull()) << c.size.width << "x" << c.size.height;
    }
}

TEST_F(KXAppEngineStartupTest, TheCurrentRootIsTheWindowsRootOrWhatItPresents)
{
    // Before a launch there is no root to report, and the engine answers null, so callers have to
    // allow for that.
    EXPECT_EQ(engine().currentRootViewController(), nullptr);
    launch();
    EXPECT_EQ(engine().currentRootViewController(), navigation());
    auto *sheet = new ui::ViewController;
    navigation()->presentViewController(sheet, false);
    EXPECT_EQ(engine().currentRootViewController(), sheet);
    auto *onTop = new ui::ViewController;
    sheet->presentViewController(onTop, false);
    EXPECT_EQ(engine().currentRootViewController(), sheet) << "one level only";
}

// ---- push routes ----------------------------------------------------------------------

TEST_F(KXAppEngineStartupTest, TransparentMessagesRefreshTheMessagesOrShowAToastALittleLater)
{
    launch();
    // The client id arrives some time after the launch returns, and messages are pushed only once
    // the push client has it.
    ASSERT_TRUE(ui::test::runUntil([&] { return !push->clientId().isEmpty(); }));
    // The launch's own refresh must have reached the server before counting starts.
    ASSERT_TRUE(waitForRequests("messagegroup.list"));
    const struct {
        const char *desc;
        QByteArray payload;
        bool refreshes;
        // Empty means that no toast may appear. The table shows that a missing type, 0 and 1
        // refresh, 2 shows its msg, and other numbers or unreadable text do neither; numbers
        // written as text count like numbers.
        QString toast;
    } cases[] = {
        {"no type", R"({"msg":"x"})", true, ""},
        {"type 0", R"({"type":0})", true, ""},
        {"type 1 as text", R"({"type":"1"})", true, ""},
        {"type 2", R"({"type":2,"msg":"服务器维护通知"})", false, "服务器维护通知"},
        {"type 2 as text", R"({"type":"2","msg":"活动开始"})", false, "活动开始"},
        {"type 5", R"({"type":5,"msg":"x"})", false, ""},
        {"a negative type", R"({"type":-1,"msg":"x"})", false, ""},
        {"not json", "type=0", false, ""},
    };
    // Short-lived toasts, so that one case's toast is gone before the next.
    ui::Toast::setMinimumDisplayTime(0.05);
    // Together with the minimum above this lets a toast go within about 0.3 s, well inside the 3 s
    // each case allows for the previous one to vanish.
    ui::Toast::setMaximumDisplayTime(0.3);
    for (const auto &c : cases) {
        ASSERT_TRUE(ui::test::runUntil([] { return !ui::Toast::isVisible(); }, 3000)) << c.desc;
        // The last case's refresh answered, so it is not counted for this one.
        ASSERT_TRUE(ui::test::runUntil([] { return testsupport::networkIdle(); }, 15000)) << c.desc;
        server().reset();
        QElapsedTimer sincePush;
        sincePush.start();
        service.pushMessage(c.payload);
        // Past the second a toast waits for; a toast that is due is waited for as long as it takes.
        const int patienceMs = c.toast.isEmpty() ? 1300 : 10000;
        // When no toast is due this runs for its full 1300 ms, and the time passing without one is
        // the proof. When one is due it returns as soon as the toast shows.
        const bool shown = ui::test::runUntil([] { return ui::Toast::isVisible(); }, patienceMs);
        EXPECT_EQ(shown, !c.toast.isEmpty()) << c.desc;
        if (shown) {
            // The toast is due after a second; 950 ms leaves a little room for timer rounding and
            // still catches a toast shown at once.
            EXPECT_GE(sincePush.elapsed(), 950) << c.desc << ": a second after the message";
            EXPECT_EQ(ui::Toast::status(), c.toast) << c.desc;
            EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Info) << c.desc;
        }
        ui::test::runFor(50);
        EXPECT_EQ(requestsOf("messagegroup.list"), c.refreshes ? 1 : 0) << c.desc;
    }
}

TEST_F(KXAppEngineStartupTest, ASystemNotificationOpensTabTwoAndMarksTabThree)
{
    launch();
    ASSERT_NE(tabBar()->tableBar(), nullptr) << "the bar is built once the main screen shows";
    // Two pushed screens and a presented one give the notification something to clear: the stack
    // has to shrink from three controllers to the tab bar alone, and the presented screen has to
    // go.
    navigation()->pushViewController(new ui::ViewController, false);
    navigation()->pushViewController(new ui::ViewController, false);
    navigation()->presentViewController(new ui::ViewController, false);
    // All points start hidden, so the one found showing below was put there by the notification.
    for (YJTabBarButton *button : tabBar()->tableBar()->tabBarItems())
        ASSERT_TRUE(button->redPoint()->isHidden());

    application()->deliverRemoteNotification({{"payload", R"({"type":"1"})"}});
    EXPECT_EQ(navigation()->presentedViewController(), nullptr);
    EXPECT_EQ(navigation()->viewControllers().size(), 1u);
    EXPECT_EQ(tabBar()->selectedIndex(), 2u);
    const auto &buttons = tabBar()->tableBar()->tabBarItems();
    // Positions count from zero: the tab opened is 2, the square, while the mark goes on 3, the
    // messages. Every other point has to stay hidden.
    for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i]->redPoint()->isHidden(), i != 3) << "tab " << i;
}

TEST_F(KXAppEngineStartupTest, TheMessageTabsRedPointFollowsTheUnreadMessagesOnceSeen)
{
    // Both registrations come before the launch, because the launch builds the tabs. The message
    // screen has to be known by then for the fourth tab to be the real one, as asserted further
    // down.
    VZMessageRootVC::registerByName();
    KXAppEngineSystemMessage::registerRefresh();
    // Builds a messagegroup.list answer with two fixed groups in which only the unread counts
    // vary: groups(0, 1) means every announcement read and one reminder unread.
    const auto groups = [](int announcements, int reminders) {
        return QStringLiteral(R"({"code":200,"data":[)"
                              R"({"title":"系统公告","type":"announcement","max_id":"9","unread":"%1","content":"a"},)"
                              R"({"title":"评论提醒","type":"notification","max_id":"4","unread":"%2","content":"b"}]})")
            .arg(announcements)
            .arg(reminders)
            .toUtf8();
    };
    server().setReply("messagegroup.list", 200, groups(0, 0));
    launch();
    ASSERT_TRUE(waitForRequests("messagegroup.list"));
    // The request having reached the server does not mean its answer was handled. Waiting for the
    // engine's flag keeps the launch's own answer from changing the point during the cases.
    ASSERT_TRUE(ui::test::runUntil([&] { return engine().systemMsgGetDone(); }, 10000));
    YJTabBarButton *messages = tabBar()->tableBar()->tabBarItems().at(3);
    ASSERT_TRUE(dynamic_cast<VZMessageRootVC *>(messages->viewController())) << "the tab list names it";

    const struct {
        const char *desc;
        int announcements, reminders;
        bool shownOnceSeen;
    } cases[] = {
        {"everything read", 0, 0, false},
        {"a reminder unread", 0, 1, true},
        {"announcements unread", 3, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // Selected as a tap selects (the journeys tap); the theme window has no host here.
        tabBar()->setSelectedIndex(0);
        // The reply has to be in place before the notification and the tab selection, since either
        // may lead to the groups being asked for.
        server().setReply("messagegroup.list", 200, groups(c.announcements, c.reminders));
        application()->deliverRemoteNotification({{"payload", R"({"type":1})"}});
        EXPECT_EQ(tabBar()->selectedIndex(), 2u) << "the push opens the square";
        EXPECT_FALSE(messages->redPoint()->isHidden()) << "and marks the messages";

        // Read just before the tab is selected, so that asked + 1 can be reached only by a request
        // that arrives afterwards.
        const int asked = requestsOf("messagegroup.list");
        tabBar()->setSelectedIndex(3);
        ASSERT_EQ(tabBar()->selectedIndex(), 3u);
        ASSERT_TRUE(waitForRequests("messagegroup.list", asked + 1)) << "seeing the tab asks again";
        // The point was marked by the push, so with something unread this holds at once, while
        // with everything read it waits for the answer to hide the point. The check after a
        // further 100 ms is what catches a point that changes late.
        EXPECT_TRUE(ui::test::runUntil([&] { return messages->redPoint()->isHidden() != c.shownOnceSeen; }, 10000));
        ui::test::runFor(100);
        EXPECT_EQ(messages->redPoint()->isHidden(), !c.shownOnceSeen) << "and stays so";
    }

    // A system-message push to the running application (as the command
    // console sends it) refreshes the groups, and the point follows them.
    for (const int unread : {2, 0}) {
        server().setReply("messagegroup.list", 200, groups(0, unread));
        push::PushCommand::parse(R"(push-message {"type":1})")->deliver(&service);
        EXPECT_TRUE(ui::test::runUntil([&] { return messages->redPoint()->isHidden() == (unread == 0); }, 10000))
            << unread << " unread";
    }
}

TEST_F(KXAppEngineStartupTest, ANewsNotificationOpensTheNewsOnceAndOthersNothing)
{
    launch();
    // All cases run in one launch and nothing is popped between them, so the news expected on top
    // depends on the cases before it. Reordering the table changes what each case should find.
    for (const NewsNotificationCase &c : kNewsNotificationCases) {
        application()->deliverRemoteNotification({{"payload", c.payload}});
        auto *news = dynamic_cast<FeedInfomationVC *>(navigation()->topViewController());
        EXPECT_EQ(news ? news->feedId() : QString(), c.topNews) << c.desc;
        if (news) {
            EXPECT_FALSE(news->showThemeSwitch()) << c.desc;
        }
    }
    // Two controllers are the tab bar and a single news screen, so over the whole table no
    // notification may have stacked a second one.
    EXPECT_EQ(navigation()->viewControllers().size(), 2u);
}

TEST_F(KXAppEngineStartupTest, TheNotificationThatLaunchedTheApplicationIsRoutedOnceTheMainScreenIsUp)
{
    const QVariantMap notification{{"payload", R"({"type":4,"id":"launch-news"})"}};
    // The notification is routed within the launch call itself, so the top screen is checked
    // straight afterwards without running the event loop.
    launch({{ui::LaunchOptionsRemoteNotificationKey, notification}});
    auto *news = dynamic_cast<FeedInfomationVC *>(navigation()->topViewController());
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->feedId(), "launch-news");
}

TEST_F(KXAppEngineStartupTest, ASecondMainScreenRoutesEachPayloadOnce)
{
    launch();
    // Building the main screen again must not add a second listener for pushes, which would handle
    // each payload twice.
    engine().showMainController();
    application()->deliverRemoteNotification({{"payload", R"({"type":4,"id":"n-1"})"}});
    navigation()->popToRootViewControllerAnimated(false);
    application()->deliverRemoteNotification({{"payload", R"({"type":4,"id":"n-2"})"}});
    // The first news was popped, so two means the tab bar plus n-2. Had both main screens routed
    // the payload, there would be three.
    EXPECT_EQ(navigation()->viewControllers().size(), 2u);

    ASSERT_TRUE(ui::test::runUntil([&] { return !push->clientId().isEmpty(); }));
    // The launch's own refreshes (one a main screen) must have been answered
    // before counting starts.
    ASSERT_TRUE(waitForRequests("messagegroup.list"));
    ASSERT_TRUE(ui::test::runUntil([] { return testsupport::networkIdle(); }, 15000));
    server().reset();
    service.pushMessage(R"({"type":0})");
    // A fixed wait rather than one that ends at the first request, because a duplicate refresh
    // needs time to arrive and be counted.
    ui::test::runFor(300);
    EXPECT_EQ(requestsOf("messagegroup.list"), 1);
}
