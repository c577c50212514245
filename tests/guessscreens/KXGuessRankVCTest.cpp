// The overall TOP100 container: its title and analytics, the two tabs that
// scroll to their page at once, and the tab following the scroll position.
#include "GuessScreenFixture.h"

#include "guess/screens/KXGuessRank4ProfitVC.h"
#include "guess/screens/KXGuessRank4WinVC.h"
#include "guess/screens/KXGuessRankVC.h"

#include "core/KXAppEngine.h"
#include "core/KXThemeManager.h"

#include "../core/QStringPrinter.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/scroll/ScrollView.h"

namespace {

using guessscreenstest::GuessScreenFixture;

class KXGuessRankVCTest : public GuessScreenFixture {
protected:
    // Hands the new screen to push() before returning it, so a test gets a screen that has already
    // been pushed and can read its scroll view and tabs straight away.
    KXGuessRankVC *open()
    {
        auto *screen = new KXGuessRankVC();
        push(screen);
        return screen;
    }
};

} // namespace

TEST_F(KXGuessRankVCTest, ItOpensOnTheProfitPageAndRecordsTheVisit)
{
    KXGuessRankVC *screen = open();
    EXPECT_EQ(screen->title(), "竞猜总排行(TOP100)");
    EXPECT_EQ(eventCount("my_Guess", "total_rank"), 1);
    ASSERT_NE(screen->scrollView(), nullptr);
    EXPECT_EQ(screen->scrollView()->contentOffset().x, 0);
    EXPECT_TRUE(screen->rankButton1()->isSelected());
    EXPECT_FALSE(screen->rankButton2()->isSelected());
    // Both pages load their first page side by side.
    ASSERT_TRUE(waitRequests("bet.rank4score", 1));
    // The ASSERTs end the test here if either page does not send its request; the layout below is
    // read only after both boards have been waited for.
    ASSERT_TRUE(waitRequests("bet.rank4win", 1));
    EXPECT_TRUE(waitIdle(screen->profitPage()->board()));
    EXPECT_TRUE(waitIdle(screen->winPage()->board()));
    // The layout is checked relative to the scroll view's own width: at 375 wide the win page
    // starts at x = 375 and the content is 750 wide.
    const double w = screen->scrollView()->frame().width();
    EXPECT_EQ(screen->profitPage()->view()->frame().x(), 0);
    EXPECT_EQ(screen->winPage()->view()->frame().x(), w);
    EXPECT_EQ(screen->scrollView()->contentSize().width, 2 * w);
    // The tabs' pictures, stretched by 1 pt top and bottom and 10 pt at the sides.
    const struct {
        ui::Button *tab;
        unsigned state;
        QString picture;
    } tabs[] = {{screen->rankButton1(), ui::ControlStateNormal, "排行榜-tabble-左"},
                {screen->rankButton1(), ui::ControlStateSelected, "排行榜-tabble-左点击"},
                {screen->rankButton2(), ui::ControlStateNormal, "排行榜-tabble-右"},
                {screen->rankButton2(), ui::ControlStateSelected, "排行榜-tabble-右点击"}};
    for (const auto &t : tabs) {
        SCOPED_TRACE(t.picture.toStdString());
        const ui::Image picture = t.tab->backgroundImage(t.state);
        // Two null pictures would compare equal in the next check, so a missing one has to stop
        // the test first.
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.qimage(), ui::imageNamed(t.picture).qimage());
        EXPECT_EQ(picture.capInsets().top, 1);
        EXPECT_EQ(picture.capInsets().left, 10);
        EXPECT_EQ(picture.capInsets().bottom, 1);
        EXPECT_EQ(picture.capInsets().right, 10);
    }
}

TEST_F(KXGuessRankVCTest, TheTabsScrollToTheirPageAtOnce)
{
    KXGuessRankVC *screen = open();
    const double w = screen->scrollView()->frame().width();
    // Animations run their course here, so an animated scroll would not be there yet.
    ui::Animation::setCompleteImmediately(false);
    screen->rankButton2()->sendActionsForControlEvents(ui::TouchUpInside);
    // The offset is read with no event loop run in between, so only a jump made inside the tab's
    // own action can pass.
    EXPECT_EQ(screen->scrollView()->contentOffset().x, w) << "no animation: there at once";
    EXPECT_TRUE(screen->rankButton2()->isSelected());
    EXPECT_FALSE(screen->rankButton1()->isSelected());
    screen->rankButton1()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(screen->scrollView()->contentOffset().x, 0);
    EXPECT_TRUE(screen->rankButton1()->isSelected());
    EXPECT_FALSE(screen->rankButton2()->isSelected());
    // The setting is static and would otherwise carry over into later tests. The checks above are
    // EXPECTs, which continue after a failure, so this line is still reached.
    ui::Animation::setCompleteImmediately(true);
}

TEST_F(KXGuessRankVCTest, TheSelectedTabFollowsTheScrollPosition)
{
    KXGuessRankVC *screen = open();
    const double w = screen->scrollView()->frame().width();
    // The switch lies at exactly half a page and belongs to the win side: with a width of 375, x =
    // 187.5 selects the win tab and 187 does not. The last case comes back from the full page, so
    // the profit tab has to be selected again and not just left as it was.
    const struct {
        double x;
        bool win;
    } cases[] = {{0, false}, {w / 2 - 0.5, false}, {w / 2, true}, {w, true}, {w / 2 - 1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        // Moves the offset without touching a tab, so the selection can only come from the
        // screen's reaction to the scroll.
        screen->scrollView()->setContentOffset(ui::Point(c.x, 0));
        EXPECT_EQ(screen->rankButton2()->isSelected(), c.win);
        EXPECT_EQ(screen->rankButton1()->isSelected(), !c.win);
    }
}

TEST_F(KXGuessRankVCTest, ThePlainButtonColourIsKeyedInBothThemes)
{
    for (const int themeType : {KXThemeTypeDay, KXThemeTypeNight}) {
        SCOPED_TRACE(themeType);
        theme->switchToTheme(themeType);
        const QColor plain = KXAppEngine::colorForColorKey("BT2");
        // An unknown key could give an invalid colour for both names, and two invalid colours are
        // equal; this keeps the comparison below meaningful.
        ASSERT_TRUE(plain.isValid()) << "BT2 is in the table";
        EXPECT_EQ(plain, KXAppEngine::colorForColorKey("BT2_normal"));
    }
    // The loop ended on the night theme, so this reads the night colour.
    EXPECT_NE(KXAppEngine::colorForColorKey("BT2"), QColor()) << "night";
    // The day colour is copied into a value before switching back, because the same key is looked
    // up again under the other theme.
    theme->switchToTheme(KXThemeTypeDay);
    const QColor day = KXAppEngine::colorForColorKey("BT2");
    theme->switchToTheme(KXThemeTypeNight);
    EXPECT_NE(KXAppEngine::colorForColorKey("BT2"), day) << "the night table has its own";
}
