// The application-wide defaults of navigation bars, bar button items and
// tab items: what an item made afterwards shows, an item's own value over
// the default, and unset defaults giving the built-in look pixel for pixel.
#include "../TextTestSupport.h"

#include "ui/View.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controllers/TabBarItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ControlColors.h"
#include "ui/testing/Rendering.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

using namespace ui;
using text_test::colorDistance;


namespace {

const QColor kBackdrop(10, 10, 10);
const QColor kDefaultBar(0, 238, 238, 0);
const QColor kDefaultTint(250, 250, 250);
const QColor kOwnColour(220, 30, 30);
const QColor kTabNormal(77, 77, 77);
const QColor kTabSelected(18, 168, 107);
constexpr int kInkTolerance = 40;

QColor titleInk(const QImage &image)
{
    return text_test::inkColor(image, image.rect());
}

// Defaults are process-wide: each case starts and ends without any.
class BarAppearanceTest : public ::testing::Test {
protected:
    BarAppearanceTest() { clearDefaults(); }
    ~BarAppearanceTest() override { clearDefaults(); }

    static void clearDefaults()
    {
        NavigationBar::setAppearance({});
        BarButtonItem::setAppearance({});
        TabBarItem::setAppearanceTitleTextAttributes({}, ControlStateNormal);
        TabBarItem::setAppearanceTitleTextAttributes({}, ControlStateSelected);
    }

    static void setDefaults()
    {
        NavigationBar::setAppearance({.barTintColor = kDefaultBar, .tintColor = kDefaultTint});
        BarButtonItem::setAppearance({.tintColor = kDefaultTint});
        TabBarItem::setAppearanceTitleTextAttributes({.font = Font::systemFont(12), .foregroundColor = kTabNormal},
                                                     ControlStateNormal);
        TabBarItem::setAppearanceTitleTextAttributes({.font = Font::systemFont(12), .foregroundColor = kTabSelected},
                                                     ControlStateSelected);
    }

    // A bar over a dark backdrop, with a back button (below "Prev") and a
    // system button on the right.
    struct Scene {
        View backdrop{Rect(0, 0, 375, 64)};
        NavigationBar *bar = new NavigationBar(Rect(0, 20, 375, 44));
        NavigationItem below{QStringLiteral("Prev")};
        NavigationItem top{QStringLiteral("Top")};
        Button *done = new Button(Button::Type::System, Rect(0, 0, 60, 30));
        BarButtonItemPtr item;

        explicit Scene(const std::function<void(Button *)> &beforeItem = {})
        {
            backdrop.setBackgroundColor(kBackdrop);
            backdrop.addSubview(bar);
            done->setTitle(QStringLiteral("Done"), ControlStateNormal);
            if (beforeItem)
                beforeItem(done);
            item = BarButtonItem::createWithCustomView(done);
            top.setRightBarButtonItem(item);
            bar->setItems({&below, &top});
        }
        QImage image() { return test::render(&backdrop); }
        QColor backTitle() { return titleInk(test::render(bar->backButton())); }
        QColor doneTitle() { return titleInk(test::render(done)); }
    };
};

void expectInk(const QColor &shown, const QColor &expected, const char *what)
{
    ASSERT_TRUE(shown.isValid()) << what << ": nothing drawn";
    EXPECT_LE(colorDistance(shown, expected), kInkTolerance) << what << ": " << shown.name().toStdString();
}

TEST_F(BarAppearanceTest, ANewBarAndItsItemsTakeTheDefaults)
{
    setDefaults();
    Scene scene;
    EXPECT_EQ(scene.bar->barTintColor(), kDefaultBar);
    EXPECT_EQ(scene.bar->tintColor(), kDefaultTint);
    EXPECT_EQ(scene.item->tintColor(), kDefaultTint);
    EXPECT_EQ(scene.image().pixelColor(5, 30), kBackdrop) << "a clear bar over a translucent one";
    expectInk(scene.backTitle(), kDefaultTint, "back button");
    expectInk(scene.doneTitle(), kDefaultTint, "system bar button");

    scene.bar->setTranslucent(false);
    EXPECT_EQ(scene.image().pixelColor(5, 30), QColor(0, 238, 238)) << "an opaque bar shows the tint solid";
}

TEST_F(BarAppearanceTest, AnItemsOwnValueBeatsTheDefault)
{
    setDefaults();
    Scene scene([](Button *done) { done->setTitleColor(kOwnColour, ControlStateNormal); });
    expectInk(scene.doneTitle(), kOwnColour, "a button with its own title colour");

    Scene tinted;
    tinted.bar->setBarTintColor(QColor(0, 0, 200));
    tinted.bar->setTintColor(kOwnColour);
    tinted.item->setTintColor(QColor(255, 220, 0));
    EXPECT_EQ(tinted.image().pixelColor(5, 30).blue(), 200);
    expectInk(tinted.backTitle(), kOwnColour, "back button");
    expectInk(tinted.doneTitle(), QColor(255, 220, 0), "bar button");
    tinted.item->setTintColor(QColor());
    expectInk(tinted.doneTitle(), controlcolors::tint(), "an item without tint gives the system colour back");

    TabBarItem tab(QStringLiteral("Tab"), Rect(0, 0, 75, 49));
    tab.setTitleTextAttributes({.foregroundColor = kOwnColour}, ControlStateSelected);
    tab.setSelected(true);
    expectInk(titleInk(test::render(&tab)), kOwnColour, "own selected colour");
    EXPECT_EQ(tab.titleFont(ControlStateSelected), Font::systemFont(12)) << "unset own values keep the default";
}

TEST_F(BarAppearanceTest, TabItemsShowTheDefaultTitleColoursSelectedAndNot)
{
    setDefaults();
    TabBarItem tab(QStringLiteral("Tab"), Rect(0, 0, 75, 49));
    EXPECT_EQ(tab.titleLabel()->font(), Font::systemFont(12));
    expectInk(titleInk(test::render(&tab)), kTabNormal, "normal");
    tab.setSelected(true);
    expectInk(titleInk(test::render(&tab)), kTabSelected, "selected");

    clearDefaults();
    EXPECT_EQ(tab.titleForegroundColor(ControlStateSelected), kTabSelected) << "read when the item was made";
}

TEST_F(BarAppearanceTest, UnsetDefaultsGiveTheBuiltInLook)
{
    Scene plain;
    const QImage before = plain.image();
    TabBarItem plainTab(QStringLiteral("Tab"), Rect(0, 0, 75, 49));
    plainTab.setSelected(true);
    const QImage tabBefore = test::render(&plainTab);
    expectInk(plain.doneTitle(), controlcolors::tint(), "system button");
    expectInk(titleInk(tabBefore), controlcolors::tint(), "selected tab");

    setDefaults();
    clearDefaults();
    Scene again;
    TabBarItem againTab(QStringLiteral("Tab"), Rect(0, 0, 75, 49));
    againTab.setSelected(true);
    EXPECT_FALSE(again.bar->barTintColor().isValid());
    EXPECT_FALSE(again.item->tintColor().isValid());
    EXPECT_EQ(again.image(), before);
    EXPECT_EQ(test::render(&againTab), tabBefore);
}

} // namespace
