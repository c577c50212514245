// The recommendation root against the development server: one page per tag
// with later tag replies switching, hiding and keeping pages, tab taps and
// swipes, banners before and after the pages, the banner timer, failures,
// the offline strip, the search button, and the tab bar in both themes.
#include "CommunityRootsFixture.h"

#include "community/VZRecommendListRoot.h"
#include "community/VZRecommendListVC.h"
#include "community/ZVSearchFeedsVC.h"
#include "widgets/FantasyView.h"
#include "widgets/KXScrollSegment.h"

#include "core/KXModelTableViewController.h"
#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"
#include "foundation/Reachability.h"
#include "foundation/Timer.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/PageControl.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/OutlineLabel.h"

#include "../widgets/ThemeShotFixture.h"

#include <QTemporaryDir>

namespace {

// The helpers script the server's replies and read back what the pages hold. Waits run the event
// loop under a limit of 15000, so a state that is not reached ends in a failed assertion instead
// of a hang.
class VZRecommendListRootTest : public CommunityRootsFixture {
protected:
    VZRecommendListRoot *openRoot() { return pushed(new VZRecommendListRoot); }
    // The order of the ids becomes the order of the pages. The id is repeated in the name, so a
    // test can tell from a tab's text which tag it stands for.
    static QByteArray tags(const QStringList &ids)
    {
        QJsonArray list;
        for (const QString &id : ids)
            list.append(QJsonObject{{"id", id}, {"name", "标签" + id}});
        return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", list}}).toJson(QJsonDocument::Compact);
    }
    // Builds n banners that share one picture and differ in their redirect data: n = 3 gives 801,
    // 802 and 803. Tests tell one reply from another by the number of banners, so a second reply
    // needs a different n to be noticed that way.
    static QByteArray bannerReply(int n)
    {
        QJsonArray list;
        for (int i = 1; i <= n; ++i)
            list.append(QJsonObject{{"image_url", server().baseUrl() + "/files/images/green.jpg"},
                                    {"redirect_type", "1"},
                                    {"redirect_data", QString("80%1").arg(i)}});
        const QJsonObject data{{"is_closable", "0"}, {"is_closed", "0"}, {"list", list}};
        return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", data}}).toJson(QJsonDocument::Compact);
    }
    // Waits on the number of page objects, hidden ones included. A shorter tag reply hides surplus
    // pages without removing them, so this cannot be used to wait for one.
    static bool pagesAre(VZRecommendListRoot *root, size_t n)
    {
        return ui::test::runUntil([root, n] { return root->tableViews().size() == n; }, 15000);
    }
    // A null page reads as "?", so a missing page shows up as a failed comparison and not as a
    // crash.
    static QStringList pageTags(VZRecommendListRoot *root)
    {
        QStringList ids;
        for (const auto &page : root->tableViews())
            ids << (page ? page->tagID() : "?");
        return ids;
    }
    // Gives one flag per page, in page order. Pages are dereferenced without a null check, so call
    // it once they have all been built.
    static QList<bool> scrollsToTop(VZRecommendListRoot *root)
    {
        QList<bool> flags;
        for (const auto &page : root->tableViews())
            flags << page->tableController()->tableView()->scrollsToTop();
        return flags;
    }
    // First pages asked for the tag.
    static int recommendAsks(const QString &tag)
    {
        // A request counts when its lastId is empty or absent. One that carries a lastId, asking
        // for rows further on, is left out, so the result tells how often a page was loaded from
        // the start.
        int n = 0;
        for (const QJsonObject &request : server().requestsFor("recommend.list")) {
            const QJsonObject params = paramsOf(request);
            n += params.value("tagId").toString() == tag && params.value("lastId").toString().isEmpty();
        }
        return n;
    }
    // Returns -1 for a page without a page control, which keeps "no carousel yet" apart from "on
    // the first banner", which is 0.
    static int dot(VZRecommendListVC *page) { return page->pageControl() ? page->pageControl()->currentPage() : -1; }
    // An empty page list counts as not shown. Without that, the loop would find no mismatch and
    // the wait would succeed before any page existed.
    static bool bannersShown(VZRecommendListRoot *root, int count)
    {
        return ui::test::runUntil(
            [root, count] {
                for (const auto &page : root->tableViews())
                    if (!page || int(page->bannerArray().size()) != count)
                        return false;
                return !root->tableViews().empty();
            },
            15000);
    }
};

TEST_F(VZRecommendListRootTest, OnePagePerTagAndALaterReplySwitchesHidesAndKeepsPages)
{
    // The reply has to be in place before the root is pushed, because opening the root is what
    // sends the tag request.
    server().setReply("tag.list", 200, tags({"0", "5", "7"}));
    VZRecommendListRoot *root = openRoot();
    EXPECT_EQ(root->title(), VZRecommendListRoot::TitleFormat.arg(KXAppEngine::stringForSystemKey("APP_FULL_NAME")));
    ASSERT_TRUE(pagesAre(root, 3));
    EXPECT_EQ(pageTags(root), QStringList({"0", "5", "7"}));
    ui::ScrollView *pager = root->bgScrollView();
    const double w = pager->frame().width();
    // The pager starts below the 42-point tab bar and takes the height that is left.
    EXPECT_EQ(pager->frame(), ui::Rect(0, 42, root->view()->bounds().width(), root->view()->bounds().height() - 42));
    // The content is one point wider than its pages: with a pager 375 wide, three pages give 1126.
    EXPECT_EQ(pager->contentSize(), ui::Size(3 * w + 1, 0));
    EXPECT_TRUE(pager->isPagingEnabled());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(root->tableViews()[i]->view()->frame(), ui::Rect(double(i) * w, 0, w, pager->frame().height())) << i;
    EXPECT_EQ(scrollsToTop(root), QList<bool>({true, false, false}));
    EXPECT_EQ(root->titleSegment()->btnsArray().size(), 3u);
    // 65 points for each of the three tabs plus 20 makes 215.
    EXPECT_EQ(root->titleSegment()->contentSize().width, 3 * 65 + 20);
    // All three first loads must have arrived before the tags change. The later check that tag 0
    // was still asked for once relies on this starting count.
    ASSERT_TRUE(ui::test::runUntil([] { return recommendAsks("0") == 1 && recommendAsks("5") == 1 && recommendAsks("7") == 1; },
                                   15000));

    // The stored tags would answer without asking.
    KXURLCache::clearCacheWithParam({{"api", "tag.list"}});
    // Two tags against three existing pages cover three cases: position 0 keeps its tag, position
    // 1 gets a new one, and position 2 has none left.
    server().setReply("tag.list", 200, tags({"0", "9"}));
    root->getSegmentData();
    ASSERT_TRUE(ui::test::runUntil([root] { return root->tableViews()[1]->tagID() == "9"; }, 15000));
    EXPECT_EQ(root->tableViews().size(), 3u);
    // The third page keeps its old tag 7 while hidden, so the page list can be longer than the tab
    // list.
    EXPECT_EQ(pageTags(root), QStringList({"0", "9", "7"}));
    EXPECT_FALSE(root->tableViews()[0]->view()->isHidden());
    EXPECT_FALSE(root->tableViews()[1]->view()->isHidden());
    EXPECT_TRUE(root->tableViews()[2]->view()->isHidden());
    // The content shrinks to the two pages in use, which leaves the hidden third page outside the
    // scrolling range.
    EXPECT_EQ(pager->contentSize(), ui::Size(2 * w + 1, 0));
    ASSERT_TRUE(ui::test::runUntil([] { return recommendAsks("9") == 1; }, 15000)) << "page 1 reloads for tag 9";
    // A request that should not happen cannot be waited for, so the loop runs a little longer to
    // give a mistaken reload of page 0 time to arrive.
    ui::test::runFor(100);
    EXPECT_EQ(recommendAsks("0"), 1) << "page 0 keeps its rows";
    EXPECT_EQ(root->titleSegment()->btnsArray().size(), 2u);
}

TEST_F(VZRecommendListRootTest, ATabTapJumpsToItsPageAndASwipeBackSelectsTheFirstTab)
{
    server().setReply("tag.list", 200, tags({"0", "5", "7"}));
    VZRecommendListRoot *root = openRoot();
    ASSERT_TRUE(pagesAre(root, 3));
    ui::ScrollView *pager = root->bgScrollView();
    const double w = pager->frame().width();
    // Layout is forced first so that the tabs have their final frames when the tap looks for its
    // target.
    window->layoutIfNeeded();
    ui::test::tap(root->titleSegment()->btnsArray()[2]);
    ASSERT_TRUE(ui::test::runUntil([root] { return root->titleSegment()->selectedIndex() == 2; }, 10000));
    EXPECT_EQ(pager->contentOffset(), ui::Point(2 * w, 0)) << "at once, without animation";
    EXPECT_FALSE(pager->isScrollAnimating());
    EXPECT_EQ(scrollsToTop(root), QList<bool>({false, false, true}));
    EXPECT_TRUE(recorded("event").contains("recommend_tab"));

    // Moving the offset from code leaves the selected tab alone. The selection changes when the
    // scroll callbacks below are called, and the test calls them by hand.
    pager->setContentOffset(ui::Point(0, 0));
    // The tab bar's own scrolling says nothing about the pages.
    root->scrollViewDidEndDecelerating(*root->titleSegment());
    EXPECT_EQ(root->titleSegment()->selectedIndex(), 2u);
    // The flag says the pager will go on decelerating, so the offset is not final and the tab must
    // wait for the end of the deceleration.
    root->scrollViewDidEndDragging(*pager, true);
    EXPECT_EQ(root->titleSegment()->selectedIndex(), 2u) << "still decelerating";
    root->scrollViewDidEndDecelerating(*pager);
    EXPECT_EQ(root->titleSegment()->selectedIndex(), 0u);
    EXPECT_EQ(scrollsToTop(root), QList<bool>({true, false, false}));
    // A drag that ends without deceleration gets no second callback, so the end of the drag must
    // settle the tab itself: offset w over page width w gives index 1.
    pager->setContentOffset(ui::Point(w, 0));
    root->scrollViewDidEndDragging(*pager, false);
    EXPECT_EQ(root->titleSegment()->selectedIndex(), 1u);
    EXPECT_EQ(scrollsToTop(root), QList<bool>({false, true, false}));
}

TEST_F(VZRecommendListRootTest, BannersReachThePagesWhetherTheyComeBeforeOrAfterThem)
{
    server().setReply("tag.list", 200, tags({"0", "5"}));
    server().setReply("ad.list", 200, bannerReply(3));
    // Holding back the tags makes the banners arrive while there are no pages, which is the harder
    // of the two orders.
    server().setDelay("tag.list", 3000);
    VZRecommendListRoot *root = openRoot();
    ASSERT_TRUE(ui::test::runUntil([root] { return root->bannerList() != nullptr; }, 15000));
    EXPECT_TRUE(root->tableViews().empty()) << "the banners came first";
    // The root already holds the banner list here, but haveBanner stays false until there are
    // pages to show the banners.
    EXPECT_FALSE(root->haveBanner());
    EXPECT_EQ(server().requestsFor("ad.list").size(), 1u);
    EXPECT_EQ(paramValues("ad.list", "position"), QStringList({"topic_top"}));
    ASSERT_TRUE(pagesAre(root, 2));
    ASSERT_TRUE(bannersShown(root, 3)) << "handed over as the pages were built";
    EXPECT_TRUE(root->haveBanner());
    EXPECT_NE(root->bannerLoop(), nullptr);

    server().setDelay("tag.list", 0);
    // Four banners where there were three, so the wait below cannot be satisfied by what the pages
    // already show.
    server().setReply("ad.list", 200, bannerReply(4));
    root->getAds();
    ASSERT_TRUE(bannersShown(root, 4)) << "a later reply reaches every page at once";
}

TEST_F(VZRecommendListRootTest, TheTimerMovesTheVisibleCarouselAndTheOthersFollow)
{
    server().setReply("tag.list", 200, tags({"0", "5", "7"}));
    server().setReply("ad.list", 200, bannerReply(3));
    VZRecommendListRoot *root = openRoot();
    ASSERT_TRUE(pagesAre(root, 3));
    ASSERT_TRUE(bannersShown(root, 3));
    fnd::Timer *timer = root->bannerLoop();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 10000);
    EXPECT_TRUE(timer->repeats());
    EXPECT_TRUE(timer->isActive());
    // Every carousel must start on banner 0, or finding one on banner 1 later would not prove that
    // it moved.
    for (const auto &page : root->tableViews())
        ASSERT_EQ(dot(page), 0);

    // The second page is the visible one.
    root->scrollSegmentDidSelectedIndex(*root->titleSegment(), 1);
    // Firing by hand avoids waiting out the interval of 10000.
    timer->fire();
    ASSERT_TRUE(ui::test::runUntil([root] { return dot(root->tableViews()[1]) == 1; }, 15000));
    ASSERT_TRUE(ui::test::runUntil(
        [root] { return dot(root->tableViews()[0]) == 1 && dot(root->tableViews()[2]) == 1; }, 15000))
        << "the other carousels follow to the same banner";

    // A drag on a carousel stops the timer until it ends.
    root->newsListWillBeginDragging(*root->tableViews()[1]);
    EXPECT_EQ(root->bannerLoop(), nullptr);
    root->newsListDidEndDragging(*root->tableViews()[1]);
    ASSERT_NE(root->bannerLoop(), nullptr);
    EXPECT_TRUE(root->bannerLoop()->isActive());

    // Leaving stops it; coming back asks again and starts it when the banners come.
    const qsizetype adAsks = server().requestsFor("ad.list").size();
    const qsizetype tagAsks = server().requestsFor("tag.list").size();
    auto *other = new ui::ViewController;
    navigation->pushViewController(other, false);
    ASSERT_TRUE(appeared(other));
    EXPECT_EQ(root->bannerLoop(), nullptr);
    // With the tags still stored, the return would be answered without a request and the tag count
    // would not rise.
    KXURLCache::clearCacheWithParam({{"api", "tag.list"}});
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(appeared(root));
    // The request count rises when the server receives the request, which is before the root has
    // handled the reply. Waiting for the handle to go back to -1 as well makes it valid to check
    // the timer right after.
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return server().requestsFor("ad.list").size() == adAsks + 1 && root->getAdsHandl() == -1; }, 15000));
    EXPECT_EQ(server().requestsFor("tag.list").size(), tagAsks + 1);
    ASSERT_NE(root->bannerLoop(), nullptr);
    // The carousels stood on banner 1 before leaving. The new reply again has three banners, so
    // the return to 0 is the visible sign that it was taken in.
    ASSERT_TRUE(ui::test::runUntil(
        [root] {
            for (const auto &page : root->tableViews())
                if (dot(page) != 0)
                    return false;
            return true;
        },
        15000))
        << "the new banners start every carousel on the first";
}

TEST_F(VZRecommendListRootTest, AFailedFirstTagRequestOffersAReloadAndALaterOneOnlyAToast)
{
    server().setReply("tag.list", 500, "down");
    VZRecommendListRoot *root = openRoot();
    // Existing is not enough: the button has to be attached to a view to be on offer, so its
    // superview is tested too.
    ASSERT_TRUE(ui::test::runUntil([root] { return root->noDataButton() && root->noDataButton()->superview(); }, 15000));
    EXPECT_TRUE(root->tableViews().empty());

    // The good reply must be set before the tap, since the tap sends the tag request again.
    server().setReply("tag.list", 200, tags({"0", "5", "7"}));
    window->layoutIfNeeded();
    ui::test::tap(root->noDataButton());
    ASSERT_TRUE(pagesAre(root, 3));
    // The button object outlives its use and is merely detached, which is why the test looks at
    // its superview and not for a null pointer.
    EXPECT_EQ(root->noDataButton()->superview(), nullptr);

    KXURLCache::clearCacheWithParam({{"api", "tag.list"}});
    server().setReply("tag.list", 500, "down again");
    // Clears any toast still showing, so an error toast seen below must come from this second
    // failure.
    ui::Toast::dismiss();
    root->getSegmentData();
    ASSERT_TRUE(ui::test::runUntil([] { return ui::Toast::kind() == ui::Toast::Kind::Error; }, 15000));
    EXPECT_EQ(root->noDataButton()->superview(), nullptr);
    EXPECT_EQ(root->tableViews().size(), 3u);
    EXPECT_EQ(root->titleSegment()->btnsArray().size(), 3u) << "the tabs stay";
}

TEST_F(VZRecommendListRootTest, LosingTheNetworkShowsTheStripAndRegainingItRemovesIt)
{
    VZRecommendListRoot *root = openRoot();
    // The strip is checked straight after the status is forced, so the root has to react within
    // this call and not on a later turn of the event loop.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    ASSERT_NE(root->topHud(), nullptr);
    EXPECT_FALSE(root->topHud()->isHidden());
    EXPECT_NE(ui::test::findViewWithText(root->topHud(), VZRecommendListRoot::OfflineText), nullptr);
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    // The strip may be released, hidden or detached, and each counts as gone. The null test comes
    // first because the other two dereference it.
    EXPECT_TRUE(!root->topHud() || root->topHud()->isHidden() || !root->topHud()->superview());
}

TEST_F(VZRecommendListRootTest, TheSearchButtonPushesTheSearchOnce)
{
    VZRecommendListRoot *root = openRoot();
    ASSERT_TRUE(root->leftBtn());
    ui::View *button = root->leftBtn()->customView();
    ASSERT_NE(button, nullptr);
    window->layoutIfNeeded();
    ASSERT_NE(button->window(), nullptr) << "the button shows in the bar";
    ui::test::tap(button);
    // The search is already on top when the tap returns, before it has finished appearing. That
    // gap is when a second tap could push another one.
    ASSERT_NE(dynamic_cast<ZVSearchFeedsVC *>(top()), nullptr);
    EXPECT_FALSE(button->isUserInteractionEnabled()) << "no touches until the root shows again";
    ui::test::tap(button);
    // Three controllers are the one at the bottom of the stack, the root and a single search.
    EXPECT_EQ(navigation->viewControllers().size(), 3u) << "one search pushed";
    EXPECT_EQ(recorded("event").count("recommend_search"), 1);
    // The search must have appeared fully before it is popped, so that the root goes through a
    // real return, which is what enables the button again.
    ASSERT_TRUE(appeared(top()));
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(appeared(root));
    EXPECT_TRUE(button->isUserInteractionEnabled());
}

TEST_F(VZRecommendListRootTest, TheSelectedTabTakesTheGradientOfT13OrItsOnlyColour)
{
    server().setReply("tag.list", 200, tags({"0", "5"}));
    VZRecommendListRoot *root = openRoot();
    ASSERT_TRUE(pagesAre(root, 2));
    ui::View *item = root->titleSegment()->btnsArray()[0];
    auto *label = dynamic_cast<ui::OutlineLabel *>(item->viewWithTag(VZRecommendListRoot::LabelTag));
    auto *image = dynamic_cast<ui::ImageView *>(item->viewWithTag(VZRecommendListRoot::ImageTag));
    ASSERT_NE(label, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(label->text(), "标签0");
    // Vertically, 3 + 36 + 3 fills the 42 points of the bar.
    EXPECT_EQ(image->frame(), ui::Rect(9, 3, 62, 36)) << "centred on the 42-point bar";
    EXPECT_EQ(label->frame(), image->frame());
    const QList<QColor> t13 = KXAppEngine::arrayForColorKey("T13");
    // A gradient needs two colours. The first and last of the list are its ends, and any in
    // between are not looked at here.
    ASSERT_GE(t13.size(), 2);
    EXPECT_EQ(label->gradientStartColor(), t13.front());
    EXPECT_EQ(label->gradientEndColor(), t13.back());
    EXPECT_EQ(label->textColor(), QColor(Qt::white));
    EXPECT_EQ(image->image(), ui::imageNamed("动态_标签按钮_选中"));
    auto *other = dynamic_cast<ui::OutlineLabel *>(root->titleSegment()->btnsArray()[1]->viewWithTag(3000));
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->hasGradient());
    EXPECT_EQ(other->textColor(), KXAppEngine::colorForColorKey("T12"));

    // A colour table that gives T13 one colour: the text takes it plainly.
    QTemporaryDir bundle;
    // The bundle path and the colour table are global, so the old path is kept to restore both
    // before the temporary folder is deleted at the end of the test.
    const QString previous = fnd::Bundle::path();
    // Starts from the real table and replaces T13 alone, so other colour keys still resolve while
    // the temporary bundle is in use.
    QVariantMap colors = fnd::PropertyList::readFile(fnd::Bundle::resource("KXColorConfiger.plist")).value_or(QVariant()).toMap();
    colors["T13"] = "ffcc00";
    // The file keeps its original name, since the loader looks it up by that name under the bundle
    // path. This assertion comes before the path is switched, so stopping here leaves the global
    // state untouched.
    ASSERT_TRUE(fnd::PropertyList::writeFile(bundle.path() + "/KXColorConfiger.plist", colors,
                                             fnd::PropertyList::Format::Xml));
    fnd::Bundle::setPath(bundle.path());
    KXAppEngine::loadColorConfigDic();
    // Reloading the table does not repaint existing tabs. Sending the selected state again makes
    // the root colour this item from the new table.
    root->scrollSegmentItemViewChangeToStates(*root->titleSegment(), item, KXScrollSegmentItemStateSelected);
    EXPECT_FALSE(label->hasGradient());
    EXPECT_EQ(label->textColor(), QColor("#ffcc00"));
    fnd::Bundle::setPath(previous);
    KXAppEngine::loadColorConfigDic();
}

TEST_F(VZRecommendListRootTest, TheTabBarInBothThemes)
{
    const QString folder = sandbox.root() + "/shots";
    server().setReply("tag.list", 200, tags({"0", "5", "7"}));
    for (const bool night : {false, true}) {
        manager->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        const std::string theme = night ? "night" : "day";
        // The first pass leaves its tag reply stored. Clearing it makes the second root ask the
        // server as well.
        KXURLCache::clearCacheWithParam({{"api", "tag.list"}});
        VZRecommendListRoot *root = openRoot();
        ASSERT_TRUE(pagesAre(root, 3)) << theme;
        EXPECT_EQ(root->titleSegment()->frame(), ui::Rect(0, 0, ui::Screen::bounds().width(), 42));
        EXPECT_EQ(root->titleSegmentBgView()->frame(), root->titleSegment()->frame());
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(root->titleSegment()->btnsArray()[i]->frame(), ui::Rect(65.0 * double(i), 0, 65, 42)) << i;
        window->layoutIfNeeded();
        ui::View *bar = root->view();
        const QImage whole = ui::test::render(bar, 2);
        // The rendering has two pixels to a point, so the 42-point bar is the top 84 rows.
        const QImage shot = widgetshots::keepShot(whole.copy(0, 0, whole.width(), 84), folder, "recommend-tabs", night);
        const auto c = [&](const QString &k) { return testcolors::bundleTableColor(night, k); };
        // Areas are given in points and counted in pixels at scale 2, so one square point
        // contributes four pixels.
        const auto count = [&](const ui::Rect &area, const QColor &want, int tolerance) {
            return widgetshots::countPixels(shot, area, 2,
                                            [&](const QColor &p) { return widgetshots::isDrawnAs(p, want, tolerance); });
        };
        // The strip: B4 under its picture, stretched over the whole bar.
        const QImage background = ui::test::render(root->titleSegmentBgView(), 2);
        const QImage strip = ui::imageNamed(night ? "night__标签背景B4" : "标签背景B4").qimage();
        const QColor stripColour = strip.pixelColor(strip.width() / 2, strip.height() / 2);
        const double w = ui::Screen::bounds().width();
        // Every pixel inside a 4-point margin has to match. For a screen 375 wide that is 734 by
        // 68, or 49912 pixels.
        EXPECT_EQ(widgetshots::countPixels(background, ui::Rect(4, 4, w - 8, 34), 2,
                                           [&](const QColor &p) { return widgetshots::isDrawnAs(p, stripColour, 6); }),
                  int((w - 8) * 2 * 34 * 2))
            << theme << ": the strip's picture";
        // If the picture's colour equalled B4, the count above would also pass with the picture
        // missing.
        EXPECT_NE(stripColour, c("B4")) << "the picture covers its B4 background";
        // The selected pill behind gradient text, the others' text in T12.
        const QImage pill = ui::imageNamed(night ? "night__动态_标签按钮_选中" : "动态_标签按钮_选中").qimage();
        // The area is the pill's frame of 9, 3, 62, 36 drawn in by 3 points on each side. The
        // title covers part of the pill, so the count has a floor of 200 and not an exact value.
        EXPECT_GT(count(ui::Rect(12, 6, 56, 30), pill.pixelColor(pill.width() / 2, 4), 10), 200) << theme;
        const QList<QColor> t13 = KXAppEngine::arrayForColorKey("T13");
        // Only pixels near either end of the gradient are counted. Blended colours in the middle
        // may match neither, hence the wide tolerance and low floor.
        EXPECT_GT(count(ui::Rect(12, 6, 56, 30), t13.front(), 40) + count(ui::Rect(12, 6, 56, 30), t13.back(), 40), 20)
            << theme << ": the selected title";
        // The same inset area, moved right by one tab width of 65, falls on the second tab, which
        // is not selected.
        EXPECT_GT(count(ui::Rect(65 + 12, 6, 56, 30), c("T12"), 40), 20) << theme << ": another title in T12";
        // The window lets go of its controller and the event loop gets one turn before the theme
        // changes for the next pass.
        window->setRootViewController(nullptr);
        ui::test::runFor(0);
    }
    manager->switchToTheme(KXThemeTypeDay);
}

} // namespace
