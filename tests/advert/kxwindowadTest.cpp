/*
 * Drives the home advert layer on a real window: the remote switch adds or removes it, and taps on
 * its two buttons close it. The layer is found by its tag among the window's subviews, and its
 * buttons by their order inside it. Addresses that the application would open are collected in the
 * fixture, together with whether the layer was still on the window at that moment. A test has to
 * call show() before it touches the window.
 */
#include "advert/kxwindowad.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"

#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "support/TempSandbox.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controllers/Application.h"
#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A window on a host of the given width, the remote configuration holding
// "f_splash_ad" (or not), and every address the application would open
// outside noted instead.
class KXWindowAdTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The noting opener holds this fixture's address, so it must not stay on the shared
        // application after the test.
        ui::Application::sharedApplication()->setURLOpener({});
        KXAppEngine::loadUCMConfigDic();
    }

    void setSwitch(const std::optional<QString> &value)
    {
        QVariantMap ucm;
        // Without a value the file is written with no such key, which is how a configuration that
        // never mentions the switch is tested.
        if (value)
            ucm.insert("f_splash_ad", *value);
        fnd::PropertyList::writeFile(fnd::Sandbox::caches() + "/ucm.plist", ucm, fnd::PropertyList::Format::Xml);
        KXAppEngine::loadUCMConfigDic();
    }

    void openHere()
    {
        ui::Application::sharedApplication()->setURLOpener([this](const QUrl &url) {
            opened << url;
            // Looked up inside the opener, since after the tap it could no longer be told which
            // came first, the removal or the opening.
            layerWhenOpened = window->viewWithTag(kxwindowad::kAdvertTag) != nullptr;
            return true;
        });
    }

    // The window goes before its host.
    void show(double width)
    {
        window.reset();
        host.emplace(ui::Size(width, 667));
        window.emplace(&*host);
        window->makeKeyAndVisible();
        host->show();
    }

    int layers() const
    {
        // Counts all direct subviews with the tag; viewWithTag() gives back a single view and
        // would hide a second layer.
        int count = 0;
        for (const ui::View *view : window->subviews())
            count += view->tag() == kxwindowad::kAdvertTag;
        return count;
    }

    ui::View *layer() { return window->viewWithTag(kxwindowad::kAdvertTag); }

    // The layer's buttons: the advert first, the close button second.
    ui::Button *button(int index) { return dynamic_cast<ui::Button *>(layer()->subviews().at(index)); }

    // Declared first and so destroyed last, after the window and the host.
    testsupport::TempSandbox sandbox;
    std::optional<ui::HostWindow> host;
    std::optional<ui::Window> window;
    QList<QUrl> opened;
    // Starts as true, so a test expecting false passes only if the opener has really run.
    bool layerWhenOpened = true;
};

} // namespace

TEST_F(KXWindowAdTest, TheSwitchReadingOneShowsOneLayerAndAnythingElseRemovesIt)
{
    show(375);
    // The rows build on each other: all run on one window, and each starts with the layer that the
    // row before left or removed. Their order matters.
    const struct {
        std::string desc;
        std::optional<QString> value;
        int layers;
    } cases[] = {
        {"one", QString("1"), 1},
        {"one again adds no second layer", QString("1"), 1},
        {"zero removes it", QString("0"), 0},
        {"one with blanks and a tail reads as one", QString(" 1x"), 1},
        {"two", QString("2"), 0},
        {"one once more", QString("1"), 1},
        {"a missing key", std::nullopt, 0},
    };
    for (const auto &c : cases) {
        setSwitch(c.value);
        kxwindowad::updateSplashAd(&*window);
        EXPECT_EQ(layers(), c.layers) << c.desc;
    }
    // A null window must be accepted; the call only has to return.
    kxwindowad::updateSplashAd(nullptr);
}

TEST_F(KXWindowAdTest, TheLayerCoversTheWindowWithTheAdvertCentredAndTheCloseButtonOnItsCorner)
{
    // The advert is 288 by 340 on a 375 wide screen and grows with the width: at 414 it is about
    // 317.95 by 375.36.
    const struct {
        double screenWidth;
        ui::Size advert;
    } cases[] = {
        {375, {288, 340}},
        {414, {414 * 288 / 375.0, 414 * 340 / 375.0}},
    };
    for (const auto &c : cases) {
        show(c.screenWidth);
        kxwindowad::showAd(&*window);
        ASSERT_NE(layer(), nullptr);
        EXPECT_EQ(layer()->frame(), window->bounds());
        EXPECT_EQ(kxconfig::configBackground(layer()), "B14");
        EXPECT_EQ(layer()->backgroundColor(), KXAppEngine::colorForColorKey("B14"));
        const ui::Rect advert = button(0)->frame();
        EXPECT_NEAR(advert.width(), c.advert.width, 1e-9) << c.screenWidth;
        EXPECT_NEAR(advert.height(), c.advert.height, 1e-9) << c.screenWidth;
        EXPECT_EQ(advert.center(), layer()->bounds().center());
        EXPECT_DOUBLE_EQ(button(0)->cornerRadius(), 12);
        EXPECT_FALSE(button(0)->image(ui::ControlStateNormal).isNull()) << "the bundle's advert picture";
        // The close button is centred on the advert's top right corner. On a 375 by 667 window the
        // advert's centre is (187.5, 333.5), so the corner is at 187.5 + 144 = 331.5 and 333.5 -
        // 170 = 163.5.
        EXPECT_EQ(button(1)->center(), ui::Point(advert.maxX(), advert.minY()));
        EXPECT_FALSE(button(1)->image(ui::ControlStateNormal).isNull());
        kxwindowad::removeAd(&*window);
    }
}

TEST_F(KXWindowAdTest, ATapOnTheAdvertRemovesTheLayerBeforeTheStoreLinkOpens)
{
    openHere();
    show(375);
    kxwindowad::showAd(&*window);
    ui::test::tap(button(0));
    EXPECT_EQ(layer(), nullptr);
    const QVariantMap store = KXAppEngine::dictionaryForSystemKey("首页广告").value_or(QVariantMap());
    // Exactly one address is expected, the one configured under this system key.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(store.value("appstoreUrl").toString())});
    EXPECT_FALSE(layerWhenOpened);
}

TEST_F(KXWindowAdTest, TheCloseButtonOnlyRemovesTheLayer)
{
    openHere();
    show(375);
    kxwindowad::showAd(&*window);
    ui::test::tap(button(1));
    EXPECT_EQ(layer(), nullptr);
    EXPECT_TRUE(opened.isEmpty());
}
