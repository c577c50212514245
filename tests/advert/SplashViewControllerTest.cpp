#include "advert/SplashViewController.h"

#include "core/KXAppEngine.h"

#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "support/TempSandbox.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Notes the outcomes, in order, as the engine would hear them.
class Outcomes : public SplashViewControllerDelegate {
public:
    ui::Image placehoderImage() override { return placeholder; }
    void splashViewControllerDidSplashAdLoad(SplashViewController *, bool loaded) override
    {
        heard << QString("load:%1").arg(loaded);
    }
    void splashViewControllerDidClichedAdUrl(SplashViewController *, KXAdClickKind kind, const QUrl &url) override
    {
        heard << QString("click:%1:%2").arg(int(kind)).arg(url.toString());
    }
    void splashViewControllerDidSplashAdDismiss(SplashViewController *) override { heard << "dismiss"; }

    ui::Image placeholder = ui::Image::filled(Qt::darkGray, ui::Size(10, 10));
    QStringList heard;
};

// The splash screen as the window's root, under the remote switches given.
class SplashViewControllerTest : public ::testing::Test {
protected:
    void TearDown() override { KXAppEngine::loadUCMConfigDic(); }

    void switches(const QString &own, const QString &network)
    {
        fnd::PropertyList::writeFile(fnd::Sandbox::caches() + "/ucm.plist",
                                     QVariantMap{{"f_switch_self_splash_advert", own},
                                                 {"f_switch_inmobi_splash_advert", network}},
                                     fnd::PropertyList::Format::Xml);
        KXAppEngine::loadUCMConfigDic();
    }

    SplashViewController *present()
    {
        auto *splash = new SplashViewController;
        splash->setDelegate(&outcomes);
        window.setRootViewController(splash);
        window.makeKeyAndVisible();
        host.show();
        return splash;
    }

    testsupport::TempSandbox sandbox;
    Outcomes outcomes;
    ui::HostWindow host;
    ui::Window window{&host};
};

} // namespace

TEST_F(SplashViewControllerTest, WithBothSwitchesOffTheLaunchPictureStaysAndNothingIsSaid)
{
    switches("0", "0");
    SplashViewController *splash = present();
    EXPECT_TRUE(outcomes.heard.isEmpty());
    EXPECT_EQ(splash->imageView()->image().qimage(), outcomes.placeholder.qimage());
    EXPECT_EQ(splash->imageView()->frame(), splash->splashView()->bounds());
    EXPECT_TRUE(splash->prefersStatusBarHidden());

    ui::Label *label = splash->cancelLabel();
    EXPECT_TRUE(label->isHidden());
    EXPECT_TRUE(splash->cancelButton()->isHidden());
    EXPECT_EQ(label->text(), "3 跳过");
    EXPECT_EQ(label->frame(), ui::Rect(375 - 15 - 65, 25, 65, 30));
    EXPECT_EQ(label->backgroundColor(), KXAppEngine::colorForColorKey("B14"));
    EXPECT_DOUBLE_EQ(label->cornerRadius(), 15);
    EXPECT_EQ(splash->cancelButton()->frame(), ui::Rect(375 - 95, 0, 95, 50));
}

TEST_F(SplashViewControllerTest, ASwitchedOnKindWithoutAStoredAdvertReportsNoneOnce)
{
    const struct {
        std::string desc;
        QString own, network;
    } cases[] = {
        {"own adverts", "1", "0"},
        {"ad-network adverts", "0", "1"},
        {"own adverts are asked first", "1", "1"},
    };
    for (const auto &c : cases) {
        switches(c.own, c.network);
        outcomes.heard.clear();
        present();
        EXPECT_EQ(outcomes.heard, QStringList{"load:0"}) << c.desc;
    }
}

TEST_F(SplashViewControllerTest, TheCountDownTicksThreeTimesThenDismisses)
{
    switches("0", "0");
    SplashViewController *splash = present();
    const ui::Image advert = ui::Image::filled(Qt::red, ui::Size(10, 10));
    splash->beginCountDown(advert, SplashViewController::Click{KXAdClickKindOuterURL, QUrl("http://a.example/x")});
    EXPECT_EQ(splash->imageView()->image().qimage(), advert.qimage());
    EXPECT_FALSE(splash->cancelLabel()->isHidden());
    EXPECT_FALSE(splash->cancelButton()->isHidden());
    EXPECT_TRUE(splash->isCountingDown());
    EXPECT_EQ(splash->cancelLabel()->text(), "3 跳过");

    QStringList labels;
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_TRUE(outcomes.heard.isEmpty()) << "no outcome before tick " << tick + 1;
        splash->updateTimer();
        labels << splash->cancelLabel()->text();
    }
    EXPECT_EQ(labels, QStringList({"2 跳过", "1 跳过", "0 跳过"}));
    EXPECT_EQ(outcomes.heard, QStringList{"dismiss"});
    EXPECT_FALSE(splash->isCountingDown());
}

TEST_F(SplashViewControllerTest, ATapStopsTheCountDownAndReportsTheClickAlone)
{
    switches("0", "0");
    SplashViewController *splash = present();
    splash->beginCountDown({}, SplashViewController::Click{KXAdClickKindAppStore, QUrl("http://store.example/id42")});
    ui::test::tap(splash->imageView());
    EXPECT_EQ(outcomes.heard, QStringList{"click:1:http://store.example/id42"});
    EXPECT_FALSE(splash->isCountingDown()) << "no dismissal can follow";
}

TEST_F(SplashViewControllerTest, ATapThatAsksForNothingLeavesTheSkipButtonToEndIt)
{
    switches("0", "0");
    SplashViewController *splash = present();
    splash->beginCountDown({}, std::nullopt);
    ui::test::tap(splash->imageView());
    EXPECT_TRUE(outcomes.heard.isEmpty());
    EXPECT_FALSE(splash->isCountingDown());

    ui::test::tap(splash->cancelButton());
    EXPECT_EQ(outcomes.heard, QStringList{"dismiss"});
}
