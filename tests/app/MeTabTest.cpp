// The Me tab as the running application shows it: the fifth tab makes it
// by its registered name; signed out its header asks for a login, signed in
// it shows the user's counts and opens the follows, the fans and the own
// lists, and the bar button opens the settings.
#include "StartupFixture.h"
#include "../account/SampleLogin.h"

#include "usercenter/KXSettingVC.h"
#include "usercenter/UserCenterData.h"
#include "usercenter/MyCollectionVC.h"
#include "usercenter/UserCenterScreens.h"
#include "usercenter/UserGameBindCell.h"
#include "usercenter/UserGameBindInfoView.h"
#include "usercenter/UserLoginInfoCell.h"
#include "usercenter/UserRootVC.h"
#include "usercenter/VZCommentListVC.h"
#include "usercenter/VZFansListVC.h"

#include "account/KXAccountRequests.h"
#include "account/KXLoginVC.h"
#include "account/KXUser.h"
#include "core/YJTabBarButton.h"
#include "network/KXResponse.h"

#include "foundation/Error.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/Control.h"
#include "ui/table/TableView.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"

#include "foundation/Sandbox.h"

#include <QImage>

namespace {

// Zero-based place of the tab, used for the view controllers, the tab buttons and the selected
// index alike, so the three must keep one order.
constexpr int kMeTab = 4;
// Pixels of the rendered picture for each point of the window. The picture is rendered with it and
// window rectangles are multiplied by it, so both sides must use the same value.
constexpr double kShotScale = 2;
// Compared with the summed difference of red, green and blue, which runs from 0 to 765. A grey 27
// steps away in each channel gives 81 and counts; one 26 steps away gives 78 and does not.
constexpr int kInkDistance = 80;

// How many pixels of the shot within that window rectangle stand clearly
// apart from the background colour.
int inkIn(const QImage &shot, const ui::Rect &rect, const QColor &background)
{
    int ink = 0;
    // From window points to pixels, cut to whole numbers: x 10.3 and width 5 become 20 and 10.
    // Clipping to the picture keeps pixelColor() inside it, and a rectangle wholly outside becomes
    // empty and gives 0.
    const QRect area = QRect(int(rect.x() * kShotScale), int(rect.y() * kShotScale), int(rect.width() * kShotScale),
                             int(rect.height() * kShotScale))
                           .intersected(shot.rect());
    // QRect's bottom() and right() are the last pixels inside, hence the <=. For an empty area
    // they lie before top() and left(), so neither loop runs.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) >
                kInkDistance)
                ++ink;
        }
    return ink;
}

// Each test launches the application itself through openMeTab(), signing in first if it needs a
// user. After opening a screen it goes through backToTabs() before it touches the tab again.
class MeTabTest : public StartupFixture {
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        // A shared window an earlier test made without a host receives no
        // touch: this launch makes its own on this test's host.
        if (KXThemeWindow *stale = KXThemeWindow::shareInstance(); stale->host() != &host)
            delete stale;
        // Drops a user left by an earlier test. The signed-out test never signs out itself and
        // rests on this.
        KXUser::clear();
        // What AppDelegate::initialize registers for the tab.
        UserCenterScreens::registerAll();
    }
    void TearDown() override
    {
        // The user goes before the base tears down, the reverse of the order in SetUp().
        KXUser::clear();
        StartupFixture::TearDown();
    }

    // Runs before openMeTab(), so that the launch already finds the user. Callers wrap it in
    // ASSERT_NO_FATAL_FAILURE because a fatal failure inside a helper only leaves the helper, not
    // the test.
    static void signInSample() { testsupport::logInSample(); }

    // Launches, taps the 我 tab and waits until its screen is up.
    UserRootVC *openMeTab()
    {
        delegate.applicationDidFinishLaunchingWithOptions(application(), {});
        // Expectations rather than assertions, since gtest's ASSERT macros need a function
        // returning void. The failure is recorded here and the null result makes the caller's own
        // ASSERT_NE stop the test.
        EXPECT_NE(tabBar(), nullptr);
        if (!tabBar() || !tabBar()->tableBar())
            return nullptr;
        auto *me = dynamic_cast<UserRootVC *>(tabBar()->viewControllers().at(kMeTab));
        EXPECT_NE(me, nullptr) << "the 我 entry makes the Me tab";
        YJTabBarButton *tab = tabBar()->tableBar()->tabBarItems().at(kMeTab);
        // The tap waits until the main navigation is the window's root and the button is in a
        // window; before that there is nothing on screen for the touch to hit.
        EXPECT_TRUE(ui::test::runUntil([this, tab] { return windowRoot() == navigation() && tab->window(); }, 15000));
        ui::test::tap(tab);
        EXPECT_TRUE(ui::test::runUntil([] { return tabBar()->selectedIndex() == kMeTab; }, 15000));
        // The selected index can change before the screen is built, so the view and its header
        // cell are waited for as well. The null check covers a failed cast above, which does not
        // stop this function.
        EXPECT_TRUE(ui::test::runUntil([me] { return me && me->isViewLoaded() && me->headerCell(); }, 15000));
        if (me)
            me->tableView()->layoutIfNeeded();
        return me;
    }
    // True only for a login screen on top of a presented navigation controller; one presented bare
    // would not count.
    static bool loginAsked()
    {
        // Either the navigation or the tab bar may be the presenter, so both are looked at. The
        // casts give the braced list one element type, and a null holder is passed over.
        for (ui::ViewController *holder : {static_cast<ui::ViewController *>(navigation()),
                                           static_cast<ui::ViewController *>(tabBar())}) {
            auto *shown = holder ? dynamic_cast<ui::NavigationController *>(holder->presentedViewController()) : nullptr;
            if (shown && dynamic_cast<KXLoginVC *>(shown->topViewController()))
                return true;
        }
        return false;
    }
    template <class Screen>
    static Screen *waitForTop()
    {
        // The result of the wait is dropped because the cast below repeats the check: after a
        // timeout it gives null, which callers assert on.
        ui::test::runUntil([] { return dynamic_cast<Screen *>(navigation()->topViewController()) != nullptr; }, 15000);
        return dynamic_cast<Screen *>(navigation()->topViewController());
    }
    // Back on the tab, laid out again (the header is made anew on appearing).
    static void backToTabs(UserRootVC *me)
    {
        navigation()->popToRootViewControllerAnimated(false);
        // A timeout is not reported here; it shows as a failure of the caller's next step.
        ui::test::runUntil(
            [me] {
                // Laid out on every pass, because the table has to build its new header before the
                // condition can hold. A header pointer taken before this call must not be used
                // after it.
                me->tableView()->layoutIfNeeded();
                // The tab is ready for a tap only when the pushed screen is gone, the tab bar has
                // finished appearing and the new header is in a window.
                return navigation()->viewControllers().size() == 1 &&
                       tabBar()->appearance() == ui::ViewController::Appearance::Appeared && me->headerCell() &&
                       me->headerCell()->window();
            },
            15000);
    }
    // The menu row of that title, laid out; null when the tab has none.
    static ui::TableViewCell *menuRow(UserRootVC *me, const QString &title)
    {
        me->tableView()->layoutIfNeeded();
        // The place in contentArray() is also the row number in section 2, where the table keeps
        // the menu.
        for (size_t i = 0; i < me->contentArray().size(); ++i)
            if (me->contentArray()[i]->cellName == title) {
                // A row outside the visible part may have no cell yet, so it is scrolled into view
                // and laid out before its cell is asked for.
                me->tableView()->scrollToRow(ui::IndexPath::forRow(int(i), 2), ui::TableViewScrollPosition::None, false);
                me->tableView()->layoutIfNeeded();
                return me->tableView()->cellForRow(ui::IndexPath::forRow(int(i), 2));
            }
        return nullptr;
    }
    static ui::Control *settingsButton()
    {
        // Looks at the tab bar controller's own navigation item, not the Me screen's. The first
        // control wins, be it the custom view itself or a direct subview; items without a custom
        // view are skipped.
        for (const ui::BarButtonItemPtr &item : tabBar()->navigationItem()->rightBarButtonItems())
            if (ui::View *holder = item ? item->customView() : nullptr) {
                if (auto *control = dynamic_cast<ui::Control *>(holder))
                    return control;
                for (ui::View *view : holder->subviews())
                    if (auto *control = dynamic_cast<ui::Control *>(view))
                        return control;
            }
        return nullptr;
    }
};

TEST_F(MeTabTest, SignedOutTappingTheHeaderAsksForALogin)
{
    UserRootVC *me = openMeTab();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->title(), "我");
    ASSERT_FALSE(me->headerCell()->unLoginBgView()->isHidden());
    // No login may be up before the tap, or the wait below would prove nothing about it.
    EXPECT_FALSE(loginAsked());
    ui::test::tap(me->headerCell());
    ASSERT_TRUE(ui::test::runUntil([] { return loginAsked(); }, 15000));
    EXPECT_EQ(navigation()->viewControllers().size(), 1u) << "nothing opens behind the login";
}

TEST_F(MeTabTest, TheTabShowsItsRowsByTheSampleSwitchesAndAPictureOfIt)
{
    ASSERT_NO_FATAL_FAILURE(signInSample());
    UserRootVC *me = openMeTab();
    ASSERT_NE(me, nullptr);
    // The comments and the favourites always; the others as the sample's
    // remote switches say.
    ASSERT_TRUE(ui::test::runUntil([me] { return me->contentArray().size() >= 2; }, 15000));
    // The titles are copied because the rows are rebuilt as answers arrive; later steps look the
    // rows up by title.
    QStringList titles;
    for (const auto &row : me->contentArray())
        titles << row->cellName;
    EXPECT_TRUE(titles.contains(UserRootVC::CommentsRow));
    EXPECT_TRUE(titles.contains(UserRootVC::FavouritesRow));
    EXPECT_EQ(me->tableView()->numberOfRows(2), int(titles.size()));
    for (int i = 0; i < int(titles.size()) && i < 3; ++i)
        EXPECT_NE(menuRow(me, titles[i]), nullptr) << titles[i].toStdString();
    ASSERT_NE(dynamic_cast<UserGameBindCell *>(menuRow(me, titles.first())), nullptr)
        << "the sample's binding row comes first";

    // The sample user's bound role, once its answer has come: the card's
    // level and arrow stand inside the window, the level text ends before
    // the window's edge.
    // Each answer rebuilds the rows: the card is looked up again after any wait.
    const auto boundCard = [&]() -> UserGameBindInfoView * {
        auto *bound = dynamic_cast<UserGameBindCell *>(menuRow(me, titles.first()));
        UserGameBindInfoView *card = bound ? bound->gameBindView() : nullptr;
        // An empty level text means the role's answer has not reached the card yet, so such a card
        // counts as none.
        return card && !card->roleLevel()->text().isEmpty() ? card : nullptr;
    };
    EXPECT_TRUE(ui::test::runUntil([&] { return boundCard() != nullptr; }, 15000));
    // Lets late answers and layout settle. They may replace the cell, hence the fresh lookup below
    // instead of a pointer kept from the wait.
    ui::test::runFor(200);
    UserGameBindInfoView *card = boundCard();
    ASSERT_NE(card, nullptr) << "the sample user has a bound role";
    const QImage shot = ui::test::renderHost(&host, kShotScale);
    ASSERT_FALSE(shot.isNull());
    // Back to window points, so a picture 750 pixels wide gives 375 and compares directly with the
    // converted rectangles.
    const double width = shot.width() / kShotScale;
    const ui::Rect level = card->roleLevel()->convertRectToView(card->roleLevel()->bounds(), nullptr);
    const ui::Rect arrow = card->arrowImageView()->convertRectToView(card->arrowImageView()->bounds(), nullptr);
    EXPECT_NEAR(card->convertRectToView(card->bounds(), nullptr).maxX(), width, 0.5);
    EXPECT_LE(level.maxX(), arrow.x());
    EXPECT_LE(arrow.maxX(), width);
    const ui::Rect cardRect = card->convertRectToView(card->bounds(), nullptr);
    // The background is sampled three points inside the card's lower right corner. Taking the
    // smaller of the card's edge and the window's keeps the sample in the picture: with both at
    // 375, x is 372 * 2 = 744 of 750 pixels.
    const QColor background =
        shot.pixelColor(int((std::min(cardRect.maxX(), width) - 3) * kShotScale), int((cardRect.maxY() - 3) * kShotScale));
    // Ten pixels are only 2.5 square points at this scale: enough to tell something drawn from
    // nothing, without fixing its look.
    EXPECT_GT(inkIn(shot, arrow, background), 10) << "the arrow is drawn at the row's right end";
    EXPECT_GT(inkIn(shot, level, background), 10) << "the level is drawn";
    // A strip two points wide, four pixels in the picture, along the window's right edge at the
    // level's height.
    const ui::Rect edge(width - 2, level.y(), 2, level.height());
    EXPECT_EQ(inkIn(shot, edge, background), 0) << "nothing of the level reaches the window's edge";
    const QString file = fnd::Sandbox::root() + "/me-tab-app.png";
    EXPECT_TRUE(ui::test::savePng(shot, file));
    // The variable names a folder that receives a second copy of the picture.
    if (qEnvironmentVariableIsSet("WIDGET_SHOTS"))
        ui::test::savePng(shot, qEnvironmentVariable("WIDGET_SHOTS") + "/me-tab-app.png");
}

TEST_F(MeTabTest, SignedInTheHeaderShowsTheCountsAndTheRowsAndTheBarButtonOpenTheirScreens)
{
    ASSERT_NO_FATAL_FAILURE(signInSample());
    UserRootVC *me = openMeTab();
    ASSERT_NE(me, nullptr);
    // Good only until the first backToTabs(), after which the header is asked for again.
    UserLoginInfoCell *header = me->headerCell();
    ASSERT_FALSE(header->loginBgView()->isHidden());
    // With an empty count the title comparison below would pass on the label alone.
    ASSERT_FALSE(KXUser::me()->attentions.isEmpty());
    EXPECT_EQ(header->attentionsButton()->currentTitle(), "关注  " + KXUser::me()->attentions);
    EXPECT_EQ(header->fansButton()->currentTitle(), "粉丝  " + KXUser::me()->fans);

    ui::test::tap(header->attentionsButton());
    auto *follows = waitForTop<VZFansListVC>();
    ASSERT_NE(follows, nullptr);
    // Follows and fans share one screen class, so only the list type tells which button was
    // obeyed.
    EXPECT_EQ(follows->fansListType(), VZFansListVC::MyAttentions);
    backToTabs(me);

    ui::test::tap(me->headerCell()->fansButton());
    auto *fans = waitForTop<VZFansListVC>();
    ASSERT_NE(fans, nullptr);
    EXPECT_EQ(fans->fansListType(), VZFansListVC::MyFans);
    backToTabs(me);

    ui::test::tap(menuRow(me, UserRootVC::CommentsRow));
    auto *comments = waitForTop<VZCommentListVC>();
    ASSERT_NE(comments, nullptr);
    EXPECT_EQ(comments->type(), 0);
    backToTabs(me);

    ui::test::tap(menuRow(me, UserRootVC::FavouritesRow));
    ASSERT_NE(waitForTop<MyCollectionVC>(), nullptr);
    backToTabs(me);

    ui::Control *settings = nullptr;
    // The button is looked up on each pass, so the one tapped is the one that was found in a
    // window and enabled.
    ASSERT_TRUE(ui::test::runUntil(
        [&] {
            settings = settingsButton();
            return settings && settings->window() && settings->isEnabled();
        },
        15000))
        << "the tab bar shows the Me tab's settings button";
    ui::test::tap(settings);
    KXSettingVC *shown = waitForTop<KXSettingVC>();
    ASSERT_NE(shown, nullptr);
    // The signed-in user's settings: the account section first, the logout button below.
    ASSERT_FALSE(shown->dataArray.isEmpty());
    // The array holds sections, each a list of rows: this is the first row of the first section.
    EXPECT_EQ(shown->dataArray.first().first(), "个人资料");
    EXPECT_NE(shown->logoutButton(), nullptr);
}

} // namespace
