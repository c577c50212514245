// The chat module's bar look: one bar's title and opacity, and the
// application-wide look that bars, bar buttons and tab items made after
// configAppAppearance show.
#include "im/MyUIHelper.h"

#include "ui/View.h"
#include "ui/controllers/Application.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/ControllerTypes.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controllers/TabBarItem.h"
#include "ui/controls/Button.h"
#include "ui/testing/Rendering.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const QColor kTabSelected(18, 168, 107);
const QColor kTabNormal(77, 77, 77);
// Differs from the bar's tint, so a pixel tells whether the bar lets the view behind it through.
const QColor kBehindBar(40, 40, 40);
// The colour a title would take without the configured look, used below as the one that must not
// appear.
const QColor kSystemTint(0, 122, 255);
// Applies to each channel, for smoothed strokes. It must stay small enough to part the compared
// colours: green 168 for a selected tab accepts 128 to 208, while 77 for a normal one accepts 37
// to 117, so no pixel counts for both.
constexpr int kInkTolerance = 40;

// Opaque pixels of a view's rendering (its title's strokes over a clear
// background) within the tolerance of a colour.
int inkNear(ui::View *view, const QColor &colour)
{
    const QImage image = ui::test::render(view);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Nearly opaque pixels alone count, since the faint edges of a stroke would blur the
            // comparison. The whole condition adds 1 or 0.
            n += c.alpha() >= 200 && std::abs(c.red() - colour.red()) <= kInkTolerance
                 && std::abs(c.green() - colour.green()) <= kInkTolerance
                 && std::abs(c.blue() - colour.blue()) <= kInkTolerance;
        }
    return n;
}

// The title is drawn in the colour, and in no pixel of the other one.
void expectInk(ui::View *view, const QColor &expected, const QColor &notThis, const char *what)
{
    EXPECT_GT(inkNear(view, expected), 0) << what;
    EXPECT_EQ(inkNear(view, notThis), 0) << what;
}

// The look is process-wide: every case ends without it.
class MyUIHelperTest : public ::testing::Test {
protected:
    // Empty attributes take the look away again, for the tab items in both states, so later tests
    // in the process don't inherit it.
    ~MyUIHelperTest() override
    {
        ui::NavigationBar::setAppearance({});
        ui::BarButtonItem::setAppearance({});
        ui::TabBarItem::setAppearanceTitleTextAttributes({}, ui::ControlStateNormal);
        ui::TabBarItem::setAppearanceTitleTextAttributes({}, ui::ControlStateSelected);
    }
};

TEST_F(MyUIHelperTest, OneBarGetsABoldWhiteTitleAndTurnsOpaque)
{
    EXPECT_EQ(&MyUIHelper::sharedInstance(), &MyUIHelper::sharedInstance());
    ui::NavigationBar bar;
    // Made translucent first, so the check below shows a change and not the initial state.
    bar.setTranslucent(true);
    MyUIHelper::configAppearenceForNavigationBar(&bar);
    EXPECT_FALSE(bar.isTranslucent());
    // The font is optional, so its presence is made certain before the lines below dereference it.
    ASSERT_TRUE(bar.titleTextAttributes().font.has_value());
    EXPECT_TRUE(bar.titleTextAttributes().font->bold());
    EXPECT_EQ(*bar.titleTextAttributes().font, ui::Font::boldSystemFont(22));
    EXPECT_EQ(bar.titleTextAttributes().foregroundColor, QColor(Qt::white));
    // Without a bar the call has to return quietly; reaching the end of the test is the check.
    MyUIHelper::configAppearenceForNavigationBar(nullptr);
}

// The look is configured first and the bar, button and tab are made afterwards, as it is taken up
// by what is created later.
TEST_F(MyUIHelperTest, BarsMadeAfterTheApplicationLookShowIt)
{
    ui::Application *application = ui::Application::sharedApplication();
    const ui::StatusBarStyle before = application->statusBarStyle();
    // Starts from the other style so the switch to light content is visible. The earlier style is
    // put back below because the application object is shared.
    application->setStatusBarStyle(ui::StatusBarStyle::Default);
    MyUIHelper::configAppAppearance();
    EXPECT_EQ(application->statusBarStyle(), ui::StatusBarStyle::LightContent);
    application->setStatusBarStyle(before);

    ui::View behind(ui::Rect(0, 0, 375, 64));
    behind.setBackgroundColor(kBehindBar);
    auto *bar = new ui::NavigationBar(ui::Rect(0, 20, 375, 44));
    behind.addSubview(bar);
    // Two items are needed: the back button appears only when another item lies below the top one.
    ui::NavigationItem below(QStringLiteral("消息"));
    ui::NavigationItem top(QStringLiteral("好友"));
    // A system button draws its title in the tint colour, so white strokes show that the bar's
    // look has reached it.
    auto *done = new ui::Button(ui::Button::Type::System, ui::Rect(0, 0, 60, 30));
    done->setTitle(QStringLiteral("完成"), ui::ControlStateNormal);
    const ui::BarButtonItemPtr item = ui::BarButtonItem::createWithCustomView(done);
    top.setRightBarButtonItem(item);
    bar->setItems({&below, &top});

    EXPECT_EQ(bar->barTintColor(), QColor(0, 238, 238, 0));
    // The pixel at (5, 30) lies inside the bar, which spans y 20 to 64, and away from its titles.
    // Alpha 0 in the tint lets the dark view behind show there.
    EXPECT_EQ(ui::test::render(&behind).pixelColor(5, 30), kBehindBar) << "the bar is clear";
    expectInk(bar->backButton(), Qt::white, kSystemTint, "back button");
    expectInk(done, Qt::white, kSystemTint, "bar button");
    MyUIHelper::configAppearenceForNavigationBar(bar);
    // The same pixel after the bar turned opaque: the tint's red, green and blue now appear in
    // full, although its alpha was 0.
    EXPECT_EQ(ui::test::render(&behind).pixelColor(5, 30), QColor(0, 238, 238)) << "opaque: the tint shows";

    ui::TabBarItem tab(QStringLiteral("消息"), ui::Rect(0, 0, 75, 49));
    EXPECT_EQ(tab.titleLabel()->font(), ui::Font::systemFont(10));
    expectInk(&tab, kTabNormal, kTabSelected, "tab title");
    // Selecting the same item must swap the two colours, so each is checked once as expected and
    // once as absent.
    tab.setSelected(true);
    expectInk(&tab, kTabSelected, kTabNormal, "selected tab title");
}

} // namespace
