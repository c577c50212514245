// The chat module's bar look: one bar's title and opacity, and the
// application look given to a bar once it is configured.
#include "im/MyUIHelper.h"

#include "ui/controllers/NavigationBar.h"
#include "ui/text/Font.h"

#include <gtest/gtest.h>

TEST(MyUIHelperTest, OneBarGetsABoldWhiteTitleAndTurnsOpaque)
{
    EXPECT_EQ(&MyUIHelper::sharedInstance(), &MyUIHelper::sharedInstance());
    ui::NavigationBar bar;
    bar.setTranslucent(true);
    MyUIHelper::configAppearenceForNavigationBar(&bar);
    EXPECT_FALSE(bar.isTranslucent());
    ASSERT_TRUE(bar.titleTextAttributes().font.has_value());
    EXPECT_TRUE(bar.titleTextAttributes().font->bold());
    EXPECT_EQ(*bar.titleTextAttributes().font, ui::Font::boldSystemFont(22));
    EXPECT_EQ(bar.titleTextAttributes().foregroundColor, QColor(Qt::white));
    MyUIHelper::configAppearenceForNavigationBar(nullptr);
}

TEST(MyUIHelperTest, TheApplicationLookReachesABarOnceConfigured)
{
    ui::NavigationBar bar;
    const QColor before = bar.barTintColor();
    if (!MyUIHelper::appAppearance().configured) {
        MyUIHelper::applyAppAppearance(&bar);
        EXPECT_EQ(bar.barTintColor(), before) << "nothing before the configuration";
    }
    MyUIHelper::configAppAppearance();
    MyUIHelper::applyAppAppearance(&bar);
    EXPECT_EQ(bar.barTintColor(), QColor(0, 238, 238, 0));
    EXPECT_EQ(bar.tintColor(), QColor(Qt::white));
    const MyUIHelper::AppAppearance &a = MyUIHelper::appAppearance();
    EXPECT_EQ(a.tabTitleSelected, QColor(18, 168, 107));
    EXPECT_EQ(a.tabTitleFont, ui::Font::systemFont(10));
    EXPECT_EQ(a.barButtonTint, QColor(Qt::white));
}
