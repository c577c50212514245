#include "ThemeFixture.h"

#include "core/BSCollectionViewController.h"
#include "core/BSNavigationController.h"
#include "core/BSTabBarController.h"
#include "core/BSTableViewCell.h"
#include "core/BSTableViewController.h"
#include "core/BSViewController.h"
#include "core/kxl3.h"

#include "ui/Window.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/Rendering.h"

#include <functional>
#include <memory>

namespace {

using BSControllersTest = ThemeFixture;

struct Kind {
    const char *name;
    std::function<ui::ViewController *()> make;
};

const Kind kKinds[] = {
    {"screen", [] { return new BSViewController; }},
    {"table", [] { return new BSTableViewController; }},
    {"grid", [] { return new BSCollectionViewController; }},
    {"navigation", [] { return new BSNavigationController(new ui::ViewController); }},
    {"tab bar", [] { return new BSTabBarController; }},
};

} // namespace

TEST_F(BSControllersTest, EveryKindWearsB3AndItsCustomTitleInEitherTheme)
{
    for (const Kind &kind : kKinds) {
        std::unique_ptr<ui::ViewController> controller(kind.make());
        controller->setTitle("设置");
        controller->loadViewIfNeeded();
        EXPECT_EQ(controller->view()->backgroundColor(), tableColor(false, "B3")) << kind.name;
        EXPECT_EQ(kxl3::customTitle(controller.get()), "设置") << kind.name;
        manager->switchToTheme(KXThemeTypeNight);
        EXPECT_EQ(controller->view()->backgroundColor(), tableColor(true, "B3")) << kind.name;
        EXPECT_EQ(kxl3::customTitle(controller.get()), "设置") << kind.name;
        manager->switchToTheme(KXThemeTypeDay);
        EXPECT_EQ(controller->supportedInterfaceOrientations(), ui::InterfaceOrientationMaskPortrait) << kind.name;
        EXPECT_EQ(controller->preferredStatusBarStyle(), ui::StatusBarStyle::LightContent) << kind.name;
    }
}

TEST_F(BSControllersTest, GoingTakesTheProgressOverlayDownUnlessTheScreenKeepsIt)
{
    for (const Kind &kind : kKinds) {
        ui::Toast::show();
        delete kind.make();
        EXPECT_FALSE(ui::Toast::isVisible()) << kind.name;
    }
    ui::Toast::show();
    auto *keeping = new BSViewController;
    keeping->setNotAutoDismissHUD(true);
    delete keeping;
    EXPECT_TRUE(ui::Toast::isVisible()) << "a screen that leaves it to the next one";
    ui::Toast::dismiss();
}

TEST_F(BSControllersTest, TheScreensViewShowsTheBackgroundPictureOverB3)
{
    BSViewController screen;
    auto *picture = dynamic_cast<ui::ImageView *>(screen.view());
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isUserInteractionEnabled());
    const QImage day = ui::test::render(picture, 1);
    const QColor top = ui::bundleImage("大背景").qimage().pixelColor(2, 2);
    EXPECT_EQ(day.pixelColor(2, 2).rgb(), top.rgb()) << "the picture, not the plain colour";
    manager->switchToTheme(KXThemeTypeNight);
    // The night picture, decoded for the host's pixels as the screen shows it.
    EXPECT_EQ(picture->image(), ui::screenImageNamed("大背景"));
    EXPECT_EQ(picture->image().size(), ui::bundleImage("night__大背景").size());
    EXPECT_EQ(ui::test::render(picture, 1).pixelColor(2, 2).rgb(),
              ui::bundleImage("night__大背景").qimage().pixelColor(2, 2).rgb());
}

TEST_F(BSControllersTest, TheThemedCellColoursItsBackgroundsAndPressesItsArrow)
{
    BSTableViewCell cell;
    auto *arrow = new ui::ImageView(ui::Rect(300, 16, 8, 13));
    cell.contentView()->addSubview(arrow);
    cell.setArrowImageView(arrow);
    EXPECT_EQ(cell.backgroundView()->backgroundColor(), tableColor(false, "B2"));
    EXPECT_EQ(cell.selectedBackgroundView()->backgroundColor(), tableColor(false, "B8"));
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(cell.backgroundView()->backgroundColor(), tableColor(true, "B2"));
    EXPECT_EQ(cell.selectedBackgroundView()->backgroundColor(), tableColor(true, "B8"));
    EXPECT_EQ(arrow->image(), ui::imageNamed("个人中心_右箭头.png"));
    EXPECT_EQ(arrow->highlightedImage(), ui::imageNamed("个人中心_右箭头-press.png"));
    cell.setHighlighted(true);
    EXPECT_TRUE(arrow->isHighlighted());
    cell.setHighlighted(false);
    EXPECT_FALSE(arrow->isHighlighted());
}
