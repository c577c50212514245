// The hero hub as the router opens it: made by the class name of its
// activity, the bar over three pages of the page area's size, pages moved
// only by the bar and the bar following the offset, the favourites reloaded
// on each tap of their title, and the hub with the type panel open in the
// day and the night theme.

#include "../herolist/HeroListScreenFixture.h"

#include "herodb/HeroController.h"
#include "herodb/HeroListVC.h"
#include "herodb/HeroScreens.h"
#include "herodb/JVSelector.h"
#include "herodb/SegmentView.h"
#include "inscription/HeroDiscountInfoVC.h"
#include "network/KXViewDataParse.h"

#include "account/KXLoginVC.h"
#include "core/QStringPrinter.h"
#include "core/kxconfig.h"

#include "foundation/ClassRegistry.h"
#include "ui/collection/CollectionView.h"
#include "ui/collection/CollectionViewFlowLayout.h"
#include "ui/controls/Button.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"

#include <QImage>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The activity name that the router's table turns into the class name the registry knows.
const QString kHeroHubActivity = QStringLiteral("com.mirevato.krov.ui.activity.HeroAllActivity");

// Opens the hub through the router's name on the list fixture's window and offers short ways to
// its titles, width and request counts. openHub() has to succeed before title() or width() is
// called, since both go through hub.
class HeroControllerTest : public HeroListScreenFixture {
protected:
    // Made as the guide tab makes a named screen, and pushed.
    HeroController *openHub()
    {
        // Not a fatal assertion, because those work only in functions returning void. For the same
        // reason a failed cast below adds a failure and returns null, and the tests assert on the
        // result.
        EXPECT_TRUE(HeroScreens::registerAll());
        // Held by a unique_ptr until the type is known, so an object of another class is deleted
        // on the early return. After release() the pushed screen belongs to the navigation stack.
        std::unique_ptr<ui::ViewController> made =
            fnd::ClassRegistry::create<ui::ViewController>(KXViewDataParse::changeNativeView(kHeroHubActivity));
        hub = dynamic_cast<HeroController *>(made.get());
        if (!hub) {
            ADD_FAILURE() << "the router's name makes no hub";
            return nullptr;
        }
        made.release();
        hub->setTitle("英雄");
        push(hub);
        settle();
        return hub;
    }
    void settle()
    {
        // Lays out, lets the event loop run briefly, then lays out again for whatever the loop
        // changed.
        window->layoutIfNeeded();
        ui::test::runFor(20);
        window->layoutIfNeeded();
    }
    ui::Button *title(int i) const { return hub->segmentView()->buttonArray().at(size_t(i)); }
    double width() const { return hub->view()->bounds().width(); }
    // Counts all requests for the action that the server has received so far, so a test about one
    // tap compares with a count taken before it.
    qsizetype sent(const char *action) const { return server().requestsFor(action).size(); }

    // Becomes null by itself when the navigation stack deletes the hub.
    QPointer<HeroController> hub;
};

} // namespace

TEST_F(HeroControllerTest, TheRoutersNameMakesTheHubWithItsBarOverThreePages)
{
    // A name the table does not hold comes back unchanged, so the lower-case form does not lead to
    // the hub.
    EXPECT_EQ(KXViewDataParse::changeNativeView(kHeroHubActivity.toLower()), kHeroHubActivity.toLower())
        << "letter case counts";
    ASSERT_TRUE(openHub());
    SegmentView *bar = hub->segmentView();
    EXPECT_EQ(bar->frame(), ui::Rect(0, 0, width(), 41));
    EXPECT_EQ(kxconfig::configBackground(bar), "B2");
    EXPECT_EQ(bar->titleArray(), (QStringList{"限免/折扣", "英雄列表", "我的收藏"}));
    QStringList shown;
    for (ui::Button *button : bar->buttonArray())
        shown << button->title(ui::ControlStateNormal);
    EXPECT_EQ(shown, bar->titleArray());
    EXPECT_EQ(bar->selectedIndex(), 0);

    ui::ScrollView *pages = hub->bgScrollView();
    // The pages take what the 41 points of the bar leave: a hub 600 points high has pages of 559.
    EXPECT_EQ(pages->frame(), ui::Rect(0, 41, width(), hub->view()->bounds().height() - 41));
    EXPECT_TRUE(pages->isPagingEnabled());
    // With scrolling off a swipe cannot move the pages, while code can still set the offset. The
    // bar is therefore the way between pages.
    EXPECT_FALSE(pages->isScrollEnabled());
    EXPECT_EQ(pages->contentSize(), ui::Size(3 * width(), pages->bounds().height()));
    EXPECT_EQ(pages->contentOffset(), ui::Point(0, 0));

    const auto &children = hub->childViewControllers();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_NE(dynamic_cast<HeroDiscountInfoVC *>(children.at(0)), nullptr);
    auto *all = dynamic_cast<HeroListVC *>(children.at(1));
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(all->isShowSelector());
    EXPECT_EQ(all->allHeros().size(), 12) << "the list loads with the hub";
    EXPECT_EQ(children.at(2), hub->myFavoriteHero());
    EXPECT_FALSE(hub->myFavoriteHero()->isShowSelector());
    for (size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(children.at(i)->view()->superview(), pages);
        EXPECT_EQ(children.at(i)->view()->frame(), ui::Rect(width() * double(i), 0, width(), pages->bounds().height()))
            << "page " << i;
    }

    ASSERT_TRUE(ui::test::runUntil([this] { return sent("aroundthegame.heroskindiscount") >= 1; }, 5000));
    // The wait above ends with the first skin discount request. The extra time lets a repeated
    // request arrive, so the counts of exactly 1 would catch a page that loads twice.
    ui::test::runFor(200);
    EXPECT_EQ(sent("aroundthegame.herofree"), 1);
    EXPECT_EQ(sent("aroundthegame.herodiscount"), 1);
    EXPECT_EQ(sent("aroundthegame.heroskindiscount"), 1);
    EXPECT_EQ(sent("itemfav.list"), 0) << "the favourites load only when chosen";
}

TEST_F(HeroControllerTest, ATapMovesThePagesAtOnceAndTheBarFollowsWhileASwipeDoesNothing)
{
    ASSERT_TRUE(openHub());
    ui::ScrollView *pages = hub->bgScrollView();
    // On the discount page, whose lines take no touches, a swipe reaches the pages themselves.
    ui::test::pan(pages, ui::Point(width() - 20, 300), ui::Point(20, 300));
    settle();
    EXPECT_EQ(pages->contentOffset(), ui::Point(0, 0)) << "a swipe leaves the first page";
    EXPECT_EQ(hub->segmentView()->selectedIndex(), 0);
    // Goes forward, back and forward again. Nothing settles between the tap and the checks, so an
    // animated move would still be short of its goal and fail. The loop ends on page 1, where the
    // second swipe starts.
    for (int i : {1, 0, 1}) {
        ui::test::tap(title(i));
        EXPECT_EQ(pages->contentOffset(), ui::Point(width() * i, 0)) << "no animation, page " << i;
        EXPECT_EQ(hub->segmentView()->selectedIndex(), i);
        EXPECT_TRUE(title(i)->isSelected());
    }
    ui::test::pan(pages, ui::Point(width() - 20, 300), ui::Point(20, 300));
    settle();
    // Had the swipe moved the pages, the offset would be two widths here.
    EXPECT_EQ(pages->contentOffset(), ui::Point(width(), 0)) << "a swipe leaves the page";
    EXPECT_EQ(hub->segmentView()->selectedIndex(), 1);
}

TEST_F(HeroControllerTest, TheBarSelectsThePageNearestTheOffsetOfThePagesAlone)
{
    ASSERT_TRUE(openHub());
    ui::ScrollView *pages = hub->bgScrollView();
    // Offsets are in page widths and round to the nearest page, with the half going up: 0.49 stays
    // on page 0, 0.5 is already page 1, and 1.6 is page 2.
    const std::pair<double, int> cases[] = {{0, 0}, {0.49, 0}, {0.5, 1}, {1.4, 1}, {1.6, 2}, {2, 2}};
    for (const auto &[pagesAcross, index] : cases) {
        pages->setContentOffset(ui::Point(width() * pagesAcross, 0));
        EXPECT_EQ(hub->segmentView()->selectedIndex(), index) << pagesAcross;
    }
    // The hub is handed another scroll view that stands at one page width. Taken for the pages'
    // own offset it would select title 1, so the 2 left by the last case shows that it was
    // ignored.
    ui::CollectionView grid(ui::Rect(0, 0, 100, 100), new ui::CollectionViewFlowLayout());
    grid.setContentOffset(ui::Point(width() * 1, 0));
    hub->scrollViewDidScroll(grid);
    EXPECT_EQ(hub->segmentView()->selectedIndex(), 2) << "a grid's scrolling is not the pages'";
}

TEST_F(HeroControllerTest, EachTapOnTheFavouritesTitleLoadsThemAgain)
{
    // The favourites and the login are in place before the hub opens, so the tap can load them
    // straight away.
    storeFavourites({"104", "101"});
    logInSample();
    ASSERT_TRUE(openHub());
    const qsizetype before = sent("itemfav.list");
    ui::test::tap(title(2));
    ASSERT_TRUE(ui::test::runUntil([&] { return sent("itemfav.list") == before + 1; }, 5000));
    // Waits for the answer, not just the request, so the second tap does not fall into a load that
    // is still running.
    ASSERT_TRUE(ui::test::runUntil([&] { return hub->myFavoriteHero()->allHeros().size() == 2; }, 5000));
    // The title is already selected and the pages do not move, so the new load has to come from
    // the tap and not from a change of page.
    ui::test::tap(title(2));
    ASSERT_TRUE(ui::test::runUntil([&] { return sent("itemfav.list") == before + 2; }, 5000))
        << "the shown title tapped again";
    EXPECT_EQ(hub->bgScrollView()->contentOffset(), ui::Point(2 * width(), 0));
}

TEST_F(HeroControllerTest, SignedOutTheFavouritesTitleAsksForTheLogin)
{
    ASSERT_TRUE(openHub());
    ui::test::tap(title(2));
    // The login comes as a presented navigation stack, so the screen to look for is the one on top
    // of that stack.
    ASSERT_TRUE(ui::test::runUntil([this] {
        auto *dialog = dynamic_cast<ui::NavigationController *>(navigation->presentedViewController());
        return dialog && dynamic_cast<KXLoginVC *>(dialog->topViewController());
    }));
    EXPECT_EQ(sent("itemfav.list"), 0);
}

TEST_F(HeroControllerTest, TheHubWithTheTypePanelOpenInBothThemes)
{
    ASSERT_TRUE(openHub());
    ui::test::tap(title(1));
    auto *all = dynamic_cast<HeroListVC *>(hub->childViewControllers().at(1));
    ASSERT_NE(all, nullptr);
    JVSelector *bar = all->selector();
    ui::test::tap(bar->allParrentBtns().front());
    settle();
    ASSERT_EQ(bar->optionButtons().size(), 7u) << "全部 and the pack's six types";
    // All rectangles are converted to window coordinates to match the picture of the whole window.
    // They are taken once, before the themes change, so the layout has to stay the same in both.
    const ui::Rect chosen = bar->optionButtons().front()->convertRectToView(bar->optionButtons().front()->bounds(), window);
    const ui::Rect cover = bar->coverView()->convertRectToView(bar->coverView()->bounds(), window);
    const ui::Rect segment = hub->segmentView()->convertRectToView(hub->segmentView()->bounds(), window);
    const ui::Rect unselected = title(0)->convertRectToView(title(0)->bounds(), window);
    // Makes sure the cover is really spread out, since it is sampled 4 points inside its corner.
    ASSERT_GT(cover.height(), 100);

    for (bool night : {false, true}) {
        theme->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        settle();
        const QImage shot = phoneShot(night ? "hero-hub-type-panel-night" : "hero-hub-type-panel-day");
        ASSERT_FALSE(shot.isNull());
        // Points are used as pixels without a factor, so this picture has one pixel per point.
        const auto at = [&](double x, double y) { return shot.pixelColor(int(x), int(y)); };
        // The bar takes the cover's colour once, when it is built (by day here):
        // it dims what lies under it by its opacity.
        bar->coverView()->setHidden(true);
        // The same scene without the cover gives the colours that lie beneath it, from which the
        // expected dimmed colour is worked out.
        const QImage under = ui::test::renderHost(host.get());
        bar->coverView()->setHidden(false);
        // The day colour is used in both rounds, because the cover does not follow the switch to
        // night.
        const QColor coverKey = tableColor(false, "B14");
        // Ordinary blending for each channel: what lies below counts 1 - a, the cover counts a.
        // With a at 0.5, a white channel under black comes out at 0.5. What lies below was read
        // from a rendered picture, so only the cover's key goes through onScreen().
        const auto dimmed = [&](double x, double y) {
            const QColor below = under.pixelColor(int(x), int(y));
            const QColor over = onScreen(coverKey, night);
            const double a = coverKey.alphaF();
            return QColor::fromRgbF(float(below.redF() * (1 - a) + over.redF() * a),
                                    float(below.greenF() * (1 - a) + over.greenF() * a),
                                    float(below.blueF() * (1 - a) + over.blueF() * a));
        };
        const double hubBottom = hub->view()->convertRectToView(hub->view()->bounds(), window).maxY();
        EXPECT_TRUE(near(at(cover.minX() + 4, cover.maxY() - 4), dimmed(cover.minX() + 4, cover.maxY() - 4), 24))
            << "the cover down to the page's bottom, night " << night;
        EXPECT_TRUE(near(at(2, hubBottom - 2), dimmed(2, hubBottom - 2), 24))
            << "the cover reaches the hub's bottom, night " << night;
        // Counts the pixels near the border's colour within the button. More than 20 are enough,
        // as smoothed corners and the text inside do not match it.
        int border = 0;
        for (int x = int(chosen.minX()); x < int(chosen.maxX()); ++x)
            for (int y = int(chosen.minY()); y < int(chosen.maxY()); ++y)
                border += bool(near(at(x, y), onScreen(QColor("#2669bf"), night), 30));
        EXPECT_GT(border, 20) << "全部 pre-selected with its border, night " << night;
        // Sampled near the corner of title 0, which is not selected after the tap on title 1, so
        // the bar's own background shows there.
        EXPECT_TRUE(near(at(unselected.minX() + 3, segment.minY() + 3), keyOnScreen("B2", night), 16))
            << "the segment bar in B2, night " << night;
    }
    // The loop ends in the night theme, so day is put back before the test finishes.
    theme->switchToTheme(KXThemeTypeDay);
}
