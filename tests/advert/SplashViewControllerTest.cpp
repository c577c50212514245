// The splash screen as the window's root under the remote switches, with the
// advert store in a fresh sandbox and the development server behind the
// loader: what it shows, what its delegate hears, and what reaches the
// server's beacon addresses over several launches.
#include "AdvertStoreFixture.h"

#include "advert/AdvertManager.h"
#include "advert/SplashViewController.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"

#include "network/KXRequestObject.h"

#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controllers/Application.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <memory>
#include <optional>

namespace {

constexpr int kSplashWaitMs = 20000;

// Notes the outcomes, in order, as the engine would hear them.
class Outcomes : public SplashViewControllerDelegate {
public:
    // Asked of the delegate by the screen; the test with both switches off compares what is shown
    // with this same picture.
    ui::Image placehoderImage() override { return placeholder; }
    void splashViewControllerDidSplashAdLoad(SplashViewController *, bool loaded) override
    {
        // The bool is written as a number, so a report of no advert reads "load:0".
        heard << QString("load:%1").arg(loaded);
    }
    void splashViewControllerDidClichedAdUrl(SplashViewController *, KXAdClickKind kind, const QUrl &url) override
    {
        // The kind goes in as its number and the address follows the second colon, so a click of
        // kind 0 with an empty address reads "click:0:".
        heard << QString("click:%1:%2").arg(int(kind)).arg(url.toString());
    }
    void splashViewControllerDidSplashAdDismiss(SplashViewController *) override { heard << "dismiss"; }

    ui::Image placeholder = ui::Image::filled(Qt::darkGray, ui::Size(10, 10));
    QStringList heard;
};

// Within one test the advert store is kept from launch to launch, so what one launch leaves there
// is what the next one finds; window, host and screen are made anew each time.
class SplashViewControllerTest : public AdvertStoreFixture {
protected:
    void SetUp() override
    {
        AdvertStoreFixture::SetUp();
        // The loader is a shared instance, so without this a test could start with the state an
        // earlier one left in it.
        AdvertManager::resetSharedInstanceForTests();
    }
    void TearDown() override
    {
        // Requests still under way are given time to end before the loader and the sandbox go. The
        // result is not checked: after a timeout the teardown simply continues.
        ui::test::runUntil([] { return loaderIdle(); }, kSplashWaitMs);
        // The opener is set on the shared application and would otherwise stay in force for later
        // tests.
        ui::Application::sharedApplication()->setURLOpener({});
        // The window was built with the host's address, so it has to go first.
        window.reset();
        host.reset();
        AdvertManager::resetSharedInstanceForTests();
        KXAppEngine::loadUCMConfigDic();
        AdvertStoreFixture::TearDown();
    }

    // All three parts are needed: a finished advert request can still leave tracker calls to send,
    // and a request object can be live outside both. The loader counts as having no data request
    // when its handle is -1.
    static bool loaderIdle()
    {
        const AdvertManager &loader = AdvertManager::sharedInstance();
        return loader.getDataHandl() == -1 && loader.trackerCallsPending() == 0 &&
               KXRequestObject::shareInstance().liveCount() == 0;
    }

    // Both keys are written in one go, so a case cannot inherit the other switch from the case
    // before it. The reload comes after the write because the engine is to read the new file.
    void switches(const QString &own, const QString &network)
    {
        fnd::PropertyList::writeFile(fnd::Sandbox::caches() + "/ucm.plist",
                                     QVariantMap{{"f_switch_self_splash_advert", own},
                                                 {"f_switch_inmobi_splash_advert", network}},
                                     fnd::PropertyList::Format::Xml);
        KXAppEngine::loadUCMConfigDic();
    }

    // One launch: a new window whose root is a new splash screen.
    SplashViewController *launch()
    {
        // Cleared before the window is built, because the screen can report while it is being
        // shown; the tests read the list as soon as launch() returns.
        outcomes.heard.clear();
        window.reset();
        host.emplace();
        window.emplace(&*host);
        auto *splash = new SplashViewController;
        // The delegate is in place before the screen becomes the root, otherwise an outcome or the
        // request for the placeholder during set-up would be missed. Use the returned pointer only
        // until the next launch() or the teardown, as both drop the window.
        splash->setDelegate(&outcomes);
        window->setRootViewController(splash);
        window->makeKeyAndVisible();
        host->show();
        return splash;
    }

    // The system opens nothing outside, and can open only what is listed.
    void openable(const QStringList &schemes)
    {
        ui::Application::sharedApplication()->setURLOpener(
            [](const QUrl &) { return true; },
            [schemes](const QUrl &url) { return schemes.contains(url.scheme()); });
    }

    QString beaconURL(const QString &rest) const { return server().baseUrl() + "/beacon/" + rest; }
    // With one show and one click report to the server's beacon addresses.
    std::shared_ptr<SelfAdvert> ownSplash(const QString &id, const QString &type, const QString &target)
    {
        auto advert = ownAdvert(id, AdvertDataManager::selfSplashPosition(), 0, now + 3600);
        advert->target_type = type;
        advert->target_content = target;
        const auto report = [this](const QString &event) {
            return QVariantList{QVariantMap{{"type", "url_get"}, {"uri", beaconURL("own/" + event)}}};
        };
        // Each event has exactly one report, so the number of hits on its address equals the
        // number of times the event was reported.
        advert->beacons = SelfAdvertBeacons::createWithDictionary(
            QVariantMap{{"show", report("show")}, {"click", report("click")}});
        return advert;
    }
    std::shared_ptr<SplashScreenDataClass> networkSplash(const QString &landing, const QString &cta)
    {
        auto splash = std::make_shared<SplashScreenDataClass>();
        splash->render_trackers = QStringList{beaconURL("adnet/show")};
        splash->click_trackers = QStringList{beaconURL("adnet/click")};
        splash->main_image = {{"url", image("green.jpg")}};
        splash->landingURL = landing;
        splash->cta = cta;
        splash->currentTime = QString::number(now);
        return splash;
    }

    static qsizetype asked(const QString &action) { return server().requestsFor(action).size(); }

    Outcomes outcomes;
    // Declared before the window, so that destruction in reverse order also drops the window
    // first.
    std::optional<ui::HostWindow> host;
    std::optional<ui::Window> window;
};

} // namespace

TEST_F(SplashViewControllerTest, WithBothSwitchesOffTheLaunchPictureStaysAndNothingIsSaidOrAsked)
{
    switches("0", "0");
    SplashViewController *splash = launch();
    // With both switches off not even "load:0" is heard, unlike a launch whose switch is on but
    // whose store is empty.
    EXPECT_TRUE(outcomes.heard.isEmpty());
    EXPECT_EQ(splash->imageView()->image().qimage(), outcomes.placeholder.qimage());
    EXPECT_EQ(splash->imageView()->frame(), splash->splashView()->bounds());
    EXPECT_TRUE(splash->prefersStatusBarHidden());

    ui::Label *label = splash->cancelLabel();
    EXPECT_TRUE(label->isHidden());
    EXPECT_TRUE(splash->cancelButton()->isHidden());
    EXPECT_EQ(label->text(), "3 跳过");
    // On the 375 wide window the label starts at 375 - 15 - 65 = 295 and ends at 360, which leaves
    // 15 to the right edge.
    EXPECT_EQ(label->frame(), ui::Rect(375 - 15 - 65, 25, 65, 30));
    EXPECT_EQ(kxconfig::configBackground(label), "B14");
    EXPECT_EQ(label->backgroundColor(), KXAppEngine::colorForColorKey("B14"));
    // Half of the label's height of 30, which makes its two ends round.
    EXPECT_DOUBLE_EQ(label->cornerRadius(), 15);
    // The button starts at 375 - 95 = 280 and runs to the right edge, so it takes touches on both
    // sides of the label as well.
    EXPECT_EQ(splash->cancelButton()->frame(), ui::Rect(375 - 95, 0, 95, 50));

    EXPECT_TRUE(loaderIdle());
    EXPECT_EQ(asked("ads.get") + asked("inmobi.adlist"), 0);
}

TEST_F(SplashViewControllerTest, ASwitchedOnKindWithoutAStoredAdvertReportsNoneOnceAndLoadsOneForLater)
{
    // The last row has both switches on: own adverts are asked for, and the ad network is not
    // asked even though the own reply comes back empty.
    const struct {
        std::string desc;
        QString own, network;
        QString asked, notAsked;
    } cases[] = {
        {"own adverts", "1", "0", "ads.get", "inmobi.adlist"},
        {"ad-network adverts", "0", "1", "inmobi.adlist", "ads.get"},
        {"own adverts are asked first", "1", "1", "ads.get", "inmobi.adlist"},
    };
    for (const auto &c : cases) {
        server().reset();
        // Empty replies keep the store empty. It is not cleared between the cases, so an advert
        // loaded in one would be shown by the next, and "load:0" would not be heard.
        server().setReply("ads.get", 200, R"({"code": 200, "message": "", "data": []})");
        server().setReply("inmobi.adlist", 200, R"({"code": 200, "message": "", "data": {"ads": []}})");
        AdvertManager::resetSharedInstanceForTests();
        switches(c.own, c.network);
        launch();
        // Checked before the event loop is run for the requests, so the report has to come from
        // looking in the store and not from the server's answer.
        EXPECT_EQ(outcomes.heard, QStringList{"load:0"}) << c.desc;
        ASSERT_TRUE(ui::test::runUntil([] { return loaderIdle(); }, kSplashWaitMs)) << c.desc;
        // At least one, since the number of requests the loader makes is not what is tested here.
        EXPECT_GE(asked(c.asked), 1) << c.desc;
        EXPECT_EQ(asked(c.notAsked), 0) << c.desc;
    }
}

TEST_F(SplashViewControllerTest, AStoredAdvertShowsItsCachedPictureAndTheCountDownDismissesAfterTheThirdTick)
{
    switches("1", "0");
    auto advert = ownSplash("own-1", "inner_url", image("page.html"));
    AdvertDataManager::saveSelfSplashAdvertData(advert);
    // The picture counts as already loaded, so the pixel below can be checked right after the
    // launch without waiting for the server.
    markCached(image("green.jpg"));
    SplashViewController *splash = launch();

    ASSERT_NE(splash->selfSplashData(), nullptr);
    EXPECT_EQ(splash->selfSplashData()->int_id, "own-1");
    EXPECT_TRUE(AdvertDataManager::getSavedSelfSplashAdvertArray().isEmpty()) << "shown once: out of its archive";
    EXPECT_EQ(splash->imageView()->image().qimage().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_FALSE(splash->cancelLabel()->isHidden());
    EXPECT_FALSE(splash->cancelButton()->isHidden());
    EXPECT_TRUE(splash->isCountingDown());
    EXPECT_EQ(splash->cancelLabel()->text(), "3 跳过");

    QStringList labels;
    for (int tick = 0; tick < 3; ++tick) {
        // Empty before the first tick too: an advert that is shown from the store is not announced
        // with a "load:1".
        EXPECT_TRUE(outcomes.heard.isEmpty()) << "no outcome before tick " << tick + 1;
        // The ticks are called by hand and the event loop is not run in between, so no real timer
        // tick can add to them. The label goes from 3 to 2, 1 and 0, and the third call both
        // writes the 0 and dismisses.
        splash->updateTimer();
        labels << splash->cancelLabel()->text();
    }
    EXPECT_EQ(labels, QStringList({"2 跳过", "1 跳过", "0 跳过"}));
    EXPECT_EQ(outcomes.heard, QStringList{"dismiss"});
    EXPECT_FALSE(splash->isCountingDown());
}

TEST_F(SplashViewControllerTest, ATapAsksForWhatTheAdvertsTargetSays)
{
    const QString store = "https://store.example/app/id42";
    const QString web = "https://web.example/page";
    const QString game = "krovgame://open";
    // The same unopenable link ends in three ways: an own download asks for nothing (an empty
    // list), an own outer page is still sent out as kind 2, and a network install falls back to
    // kind 0. An own advert of an unlisted type gives kind 0 without its target.
    const struct {
        std::string desc;
        bool own;
        QString typeOrCta, target;
        QStringList heard;
    } cases[] = {
        {"own download to a store page", true, "download", store, {"click:1:" + store}},
        {"own download the system can open", true, "download", web, {"click:2:" + web}},
        {"own download the system cannot open", true, "download", game, {}},
        {"own inner page", true, "inner_url", web, {"click:0:" + web}},
        {"own outer page", true, "outter_url", game, {"click:2:" + game}},
        {"own of another type", true, "video", web, {"click:0:"}},
        {"network store page", false, "browse", store, {"click:1:" + store}},
        {"network install of an openable page", false, "install", web, {"click:2:" + web}},
        {"network install of an unopenable page", false, "install", game, {"click:0:" + game}},
        {"network openable page of another action", false, "browse", web, {"click:0:" + web}},
    };
    markCached(image("green.jpg"));
    openable({"https"});
    for (const auto &c : cases) {
        switches(c.own ? "1" : "0", c.own ? "0" : "1");
        // The launch also loads an advert for later. An empty reply keeps that one out of the
        // store, where a following case would find it. Both replies are set in each round, after
        // the reset that closed the round before.
        server().setReply("ads.get", 200, R"({"code": 200, "message": "", "data": []})");
        server().setReply("inmobi.adlist", 200, R"({"code": 200, "message": "", "data": {"ads": []}})");
        if (c.own)
            AdvertDataManager::saveSelfSplashAdvertData(ownSplash("tap", c.typeOrCta, c.target));
        else
            AdvertDataManager::saveSplashData(networkSplash(c.target, c.typeOrCta));
        SplashViewController *splash = launch();
        // Shows that the stored advert is really on the screen; without it the tap below would
        // prove nothing.
        ASSERT_TRUE(splash->isCountingDown()) << c.desc;
        ui::test::tap(splash->imageView());
        EXPECT_EQ(outcomes.heard, c.heard) << c.desc;
        // The tap stops the count-down even in the row where the delegate hears nothing.
        EXPECT_FALSE(splash->isCountingDown()) << c.desc << ": no dismissal can follow";
        const QString kind = c.own ? "/beacon/own/" : "/beacon/adnet/";
        ASSERT_TRUE(ui::test::runUntil([&] { return hitsOn(kind + "click").size() == 1; }, kSplashWaitMs))
            << c.desc << ": its click is reported, whatever the tap asks for";
        ASSERT_TRUE(ui::test::runUntil([&] { return hitsOn(kind + "show").size() == 1; }, kSplashWaitMs))
            << c.desc;
        // Requests must have ended before the reset, or a late one would be counted in the next
        // case, which expects exactly one hit on the same address.
        ASSERT_TRUE(ui::test::runUntil([] { return loaderIdle(); }, kSplashWaitMs)) << c.desc;
        server().reset();
    }
}

TEST_F(SplashViewControllerTest, ATapThatAsksForNothingLeavesTheSkipButtonToEndIt)
{
    switches("1", "0");
    // No scheme is openable, so the download link below leads nowhere and the tap tells the
    // delegate nothing.
    openable({});
    markCached(image("green.jpg"));
    AdvertDataManager::saveSelfSplashAdvertData(ownSplash("nothing", "download", "krovgame://open"));
    SplashViewController *splash = launch();
    ui::test::tap(splash->imageView());
    EXPECT_TRUE(outcomes.heard.isEmpty());
    EXPECT_FALSE(splash->isCountingDown());

    // The tap has stopped the count-down, so the dismissal heard here can only come from the
    // button, and it must come once.
    ui::test::tap(splash->cancelButton());
    EXPECT_EQ(outcomes.heard, QStringList{"dismiss"});
}

TEST_F(SplashViewControllerTest, AnAdvertWithoutAPictureEndsTheScreenAsIfNoneWereStored)
{
    switches("1", "0");
    auto advert = ownSplash("bare", "inner_url", "https://web.example/");
    // The launch below still finds an empty store: this advert is handed to the screen directly
    // and is never saved.
    advert->materials = {};
    SplashViewController *splash = launch();
    // The launch has already reported its own "load:0". It is cleared so that the one expected
    // below must come from addSelfSplash().
    outcomes.heard.clear();
    splash->addSelfSplash(advert);
    EXPECT_EQ(outcomes.heard, QStringList{"load:0"});
    EXPECT_FALSE(splash->isCountingDown());
}

// Each launch loads the advert of the next one; the server has one advert of
// each kind to give, then none.
TEST_F(SplashViewControllerTest, AStoredAdvertIsShownOnOneLaunchAndItsImpressionReachesTheServerOnce)
{
    const struct {
        std::string desc;
        QString own, network;
        QString action, emptyData, impression;
        std::function<bool()> stored;
    } cases[] = {
        {"own advert", "1", "0", "ads.get", "[]", "/beacon/own/show",
         [] { return AdvertDataManager::getValidSelfSplashAdvert() != nullptr; }},
        {"ad-network advert", "0", "1", "inmobi.adlist", R"({"ads": []})", "/beacon/adnet/show",
         [] { return AdvertDataManager::getValidSplash() != nullptr; }},
    };
    for (const auto &c : cases) {
        server().reset();
        AdvertManager::resetSharedInstanceForTests();
        switches(c.own, c.network);
        launch();
        EXPECT_EQ(outcomes.heard, QStringList{"load:0"}) << c.desc << ": the first launch has none yet";
        // Waits for the store itself, because the loader going idle would not show that an advert
        // was kept.
        ASSERT_TRUE(ui::test::runUntil(c.stored, kSplashWaitMs)) << c.desc << ": loaded with its picture";
        ASSERT_TRUE(ui::test::runUntil([] { return loaderIdle(); }, kSplashWaitMs)) << c.desc;
        // Changed only after the first launch has its advert; set earlier, there would be nothing
        // to show later. For the ad network the body becomes {"code": 200, "message": "", "data":
        // {"ads": []}}.
        server().setReply(c.action, 200, R"({"code": 200, "message": "", "data": )" + c.emptyData.toUtf8() + "}");

        QList<bool> shown;
        // The first of the three launches shows the stored advert and uses it up. Its own loading
        // gets the empty reply, so the second and third find nothing: true, false, false.
        for (int again = 0; again < 3; ++again) {
            SplashViewController *splash = launch();
            shown << splash->isCountingDown();
            // Each launch's loading ends before the next begins, so an advert wrongly stored or
            // kept would show up in the following round.
            ASSERT_TRUE(ui::test::runUntil([] { return loaderIdle(); }, kSplashWaitMs)) << c.desc;
        }
        EXPECT_EQ(shown, QList<bool>({true, false, false})) << c.desc;
        ASSERT_TRUE(ui::test::runUntil([&] { return !hitsOn(c.impression).isEmpty(); }, kSplashWaitMs)) << c.desc;
        // Counted after all three launches, so a repeated report from a launch without an advert
        // would be caught as well.
        EXPECT_EQ(hitsOn(c.impression).size(), 1) << c.desc;
    }
}
