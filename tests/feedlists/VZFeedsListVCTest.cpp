// The tag list against the development server, on a test host (no screen
// of the application makes one): the looping banners and their dots, the
// host's advances, a swipe past the first banner, banner taps by type, the
// progress overlay on every page, one refresh for one tag, deleted posts,
// row and author taps.
#include "FeedListsFixture.h"

#include "community/VZFeedsListCell.h"
#include "community/VZFeedsListVC.h"
#include "account/KXLoginVC.h"
#include "account/KXUser.h"
#include "core/BZInteractiveNavigationController.h"
#include "post/VZFeedDetailVC.h"
#include "usercenter/UserDetailInfoVC.h"
#include "widgets/AvatarButton.h"
#include "widgets/FantasyView.h"

#include "foundation/ClassRegistry.h"
#include "foundation/NotificationCenter.h"
#include "ui/controls/PageControl.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/TouchInput.h"

namespace {

// Records what the list reports and ignores which list sent it, so one listener should serve one
// list.
class BannerListener : public VZFeedsListVCDelegate {
public:
    void newsListBannerDidChangeIndex(VZFeedsListVC &, int page) override { pages << page; }
    void newsListWillBeginDragging(VZFeedsListVC &) override { ++drags; }
    void newsListDidEndDragging(VZFeedsListVC &) override { ++dragEnds; }
    // Kept in order and with repeats, so a test can check the exact sequence of page changes.
    QList<int> pages;
    int drags = 0;
    int dragEnds = 0;
};

class VZFeedsListVCTest : public FeedListsFixture {
protected:
    VZFeedsListVC *open(const QString &tag = "5")
    {
        VZFeedsListVC *list = host(new VZFeedsListVC(tag));
        // Rows first, then the end of the request: idle alone could pass before the first request
        // has started.
        EXPECT_TRUE(ui::test::runUntil([list] { return !list->tableController()->isEmpty(); }, 15000));
        EXPECT_TRUE(idle(list));
        // The progress overlay goes before a finger can reach the list.
        EXPECT_TRUE(ui::test::runUntil([] { return ui::Toast::kind() == ui::Toast::Kind::None; }, 10000));
        ui::test::runFor(400);
        return list;
    }
    // Counts banners from 0, while page below also counts the repeated end pages. With three
    // banners, page 1 is dot 0 and page 3 is dot 2.
    static int dot(VZFeedsListVC *list) { return list->pageControl()->currentPage(); }
    static int page(VZFeedsListVC *list) { return list->fantasyView()->currentIndex(); }
    // The post id a tap on the page opens.
    QString opened(VZFeedsListVC *list, int p)
    {
        // Calls the pager's delegate directly instead of touching the screen, so a page that is
        // not in view can be tapped as well.
        FantasyView *pager = list->fantasyView();
        pager->delegate()->fantasyViewSelectIndex(*pager, p);
        // An empty string tells the caller that no post detail opened within five seconds.
        if (!ui::test::runUntil([this] { return dynamic_cast<VZFeedDetailVC *>(top()) != nullptr; }, 5000))
            return {};
        const QString id = static_cast<VZFeedDetailVC *>(top())->feedID();
        navigation->popViewControllerAnimated(false);
        // Waits for the root to be on top again. Otherwise the next call could find this detail
        // still there and return its id.
        ui::test::runUntil([this] { return top() == root; });
        return id;
    }
};

} // namespace

TEST_F(VZFeedsListVCTest, ThreeBannersLoopAndTheHostAdvancesThem)
{
    VZFeedsListVC *list = open();
    BannerListener listener;
    list->setDelegate(&listener);
    list->setBannerArray(banners(3));
    ASSERT_NE(list->fantasyView(), nullptr);
    // The header's height follows the screen's width: 375 wide gives 147 high.
    ASSERT_EQ(list->tableController()->tableView()->tableHeaderView()->frame().height(),
              ui::Screen::bounds().width() * 0.392);
    // Three banners plus a repeat at each end, the last one in front and the first one behind,
    // make five pages.
    EXPECT_EQ(list->fantasyView()->dataSource()->numberOfIndexForFantasyView(*list->fantasyView()), 5);
    EXPECT_EQ(list->pageControl()->numberOfPages(), 3);
    EXPECT_EQ(page(list), 1);
    EXPECT_EQ(dot(list), 0);
    // Pages 0 to 4 show banners 3, 1, 2, 3, 1.
    const QStringList shown{opened(list, 0), opened(list, 1), opened(list, 2), opened(list, 3), opened(list, 4)};
    // Braced initialisers run from left to right, so the five taps were made in page order and
    // each had returned to the root before the next.
    EXPECT_EQ(shown, QStringList({"903", "901", "902", "903", "901"}));

    // Drops anything reported while the banners were set up, so the list compared below holds only
    // the advances.
    listener.pages.clear();
    for (const int to : {2, 3, 4}) {
        list->scrollBannerToNext();
        // Each advance is waited for, so the next call starts from the page this one reached.
        ASSERT_TRUE(ui::test::runUntil([&] { return page(list) == to; }, 10000)) << to;
    }
    EXPECT_EQ(dot(list), 0) << "page 4 repeats the first banner";
    // The test makes no fourth call: the move from page 4 to page 1 has to follow from the third
    // advance by itself.
    ASSERT_TRUE(ui::test::runUntil([&] { return page(list) == 1; }, 10000)) << "back on the first banner's own page";
    EXPECT_EQ(dot(list), 0);
    // The return to page 1 is reported here, unlike the jump to page 3 in the swipe test.
    EXPECT_EQ(listener.pages, QList<int>({2, 3, 4, 1}));
}

TEST_F(VZFeedsListVCTest, ASwipePastTheFirstBannerRestsOnTheLast)
{
    VZFeedsListVC *list = open();
    BannerListener listener;
    list->setDelegate(&listener);
    list->setBannerArray(banners(3));
    ASSERT_EQ(page(list), 1);
    listener.pages.clear();
    FantasyView *pager = list->fantasyView();
    const double w = pager->frame().width();
    // The finger moves right, from x 40 to 20 short of the far edge, which pulls in page 0 on the
    // left. That page repeats the last banner, so the pager should settle on page 3, where this
    // banner has its own page.
    ui::test::pan(pager, ui::Point(40, 60), ui::Point(w - 20, 60), 0.3, 12);
    // Waits for the second end. At the first one the banners may still be moving, and the page
    // read below would be too early.
    ASSERT_TRUE(ui::test::runUntil([&] { return listener.dragEnds >= 2; }, 15000))
        << listener.drags << " drags, " << listener.dragEnds << " ends, page " << page(list);
    EXPECT_EQ(listener.drags, 1);
    EXPECT_EQ(listener.dragEnds, 2) << "the finger lifted, then the banners came to rest";
    EXPECT_EQ(page(list), 3);
    EXPECT_EQ(dot(list), 2);
    EXPECT_FALSE(listener.pages.contains(3)) << "the jump to the last banner's own page is silent";
}

TEST_F(VZFeedsListVCTest, OneBannerOrNone)
{
    VZFeedsListVC *list = open();
    list->setBannerArray(banners(1));
    // One banner still gets its two repeats, so pages 0, 1 and 2 all show 901.
    EXPECT_EQ(list->fantasyView()->dataSource()->numberOfIndexForFantasyView(*list->fantasyView()), 3);
    EXPECT_EQ(list->pageControl()->numberOfPages(), 1);
    EXPECT_EQ(opened(list, 0), "901");
    EXPECT_EQ(opened(list, 2), "901");

    // An empty list must take away the pager, the dots and the table header together.
    list->setBannerArray({});
    EXPECT_EQ(list->fantasyView(), nullptr);
    EXPECT_EQ(list->pageControl(), nullptr);
    EXPECT_EQ(list->tableController()->tableView()->tableHeaderView(), nullptr);
    // With no pager left, these three calls must do nothing. The short run afterwards gives
    // delayed work time to show itself before the header is checked again.
    list->scrollBannerToNext();
    list->scrollBannerToIndex(2);
    list->pagechange();
    ui::test::runFor(50);
    EXPECT_EQ(list->tableController()->tableView()->tableHeaderView(), nullptr);
}

TEST_F(VZFeedsListVCTest, BannerTapsOpenByType)
{
    VZFeedsListVC *list = open();
    // Four banners fill pages 1 to 4 in this order, so page 2 is the web banner and pages 3 and 4
    // carry types 0 and 9.
    list->setBannerArray({banner("1", "7001"), banner("2", "http://127.0.0.1:1/promo"), banner("0", "7002"),
                          banner("9", "7003")});
    EXPECT_EQ(opened(list, 1), "7001");
    FantasyView *pager = list->fantasyView();
    // Taken after opened has returned to the root. Each later tap is judged by whether the stack
    // grew from this size.
    const size_t depth = navigation->viewControllers().size();
    pager->delegate()->fantasyViewSelectIndex(*pager, 2);
    // The web screen is found by its registered name and may be absent from a build, in which case
    // its checks are skipped.
    if (fnd::ClassRegistry::contains("WebVC")) {
        ASSERT_TRUE(ui::test::runUntil([&] { return navigation->viewControllers().size() == depth + 1; }, 5000));
        EXPECT_EQ(top()->title(), VZFeedsListVC::WebBannerTitle);
        // The address and the tool flag are read as named properties, so the test needs no header
        // of the web screen.
        EXPECT_EQ(top()->property("url").toUrl(), QUrl("http://127.0.0.1:1/promo"));
        EXPECT_TRUE(top()->property("isShowTool").toBool());
        navigation->popViewControllerAnimated(false);
    }
    for (const int p : {3, 4}) {
        pager->delegate()->fantasyViewSelectIndex(*pager, p);
        // Nothing is expected to happen, so there is no condition to wait for. A short run gives a
        // wrongly opened screen time to appear.
        ui::test::runFor(50);
        EXPECT_EQ(navigation->viewControllers().size(), depth) << p;
    }
}

TEST_F(VZFeedsListVCTest, EveryPageShowsTheOverlayAndOneRequestRunsAtATime)
{
    // Set before the page exists, so the first request is still waiting when the overlay is
    // checked. The page is hosted directly because open would wait until the overlay had gone.
    server().setDelay("topic.list", 800);
    VZFeedsListVC *list = host(new VZFeedsListVC("5"));
    ASSERT_TRUE(ui::test::runUntil([list] { return list->getDataHandl() != -1; }, 10000));
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Progress);
    ASSERT_TRUE(idle(list));
    EXPECT_NE(ui::Toast::kind(), ui::Toast::Kind::Progress);
    const size_t first = list->tableController()->dataArray().size();
    ASSERT_GT(first, 0u);
    // The load-more request should send this id as its last_id, so it is noted before new rows
    // arrive.
    const QString lastId = rowAt(list->tableController(), first - 1)->id;

    list->tableController()->footerRefreshing();
    // There is no wait here: the handle must already be set when footerRefreshing returns, or the
    // next ask would not meet a running request.
    ASSERT_NE(list->getDataHandl(), -1);
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Progress) << "a load-more page shows it too";
    // Asks the page itself for another page while the load-more request is still held back by the
    // delay. It has to be dropped, not queued.
    list->tableVCGetDataWithLastItemPageDesc(*list->tableController(), std::any(), 2, false);
    ASSERT_TRUE(idle(list));
    const QList<QJsonObject> asked = server().requestsFor("topic.list");
    // The two are the first page and the load-more page.
    ASSERT_EQ(asked.size(), 2) << "the ask while a page ran sent nothing";
    EXPECT_EQ(paramsOf(asked[0]).value("tag_id").toString(), "5");
    EXPECT_EQ(paramsOf(asked[1]).value("last_id").toString(), lastId);
    EXPECT_GT(list->tableController()->dataArray().size(), first);
}

TEST_F(VZFeedsListVCTest, TheSameTagTwiceStartsOneRefresh)
{
    VZFeedsListVC *list = open("5");
    // Counted after open, so the checks below do not depend on how many requests opening took.
    const int before = int(server().requestsFor("topic.list").size());
    list->setTagID("7");
    list->setTagID("7");
    ASSERT_TRUE(ui::test::runUntil([&] { return int(server().requestsFor("topic.list").size()) == before + 1; }, 10000));
    ASSERT_TRUE(idle(list));
    // The wait above ends as soon as one request has arrived. This extra run would let a late
    // second one show up in the exact count.
    ui::test::runFor(100);
    const QList<QJsonObject> asked = server().requestsFor("topic.list");
    ASSERT_EQ(int(asked.size()), before + 1);
    EXPECT_EQ(paramsOf(asked.back()).value("tag_id").toString(), "7");
    // The load has ended by now, so it is the unchanged tag that must prevent a request here, not
    // a request still running.
    list->setTagID("7");
    ui::test::runFor(100);
    EXPECT_EQ(int(server().requestsFor("topic.list").size()), before + 1);
}

TEST_F(VZFeedsListVCTest, FailuresDeletionsAndTaps)
{
    VZFeedsListVC *list = open();
    KXModelTableViewController *rows = list->tableController();
    const size_t count = rows->dataArray().size();
    const auto gone = rowAt(rows, 0);
    // A fresh record with nothing but the id filled in: rows have to be matched by id, not by
    // object.
    auto deleted = std::make_shared<VZFeedListData>();
    deleted->id = gone->id;
    fnd::NotificationCenter::defaultCenter().post(VZFeedsListVC::DeletedNotification,
                                                              QVariant::fromValue(deleted));
    ASSERT_TRUE(ui::test::runUntil([&] { return rows->dataArray().size() == count - 1; }, 5000));
    EXPECT_NE(rowAt(rows, 0)->id, gone->id);
    fnd::NotificationCenter::defaultCenter().post(VZFeedsListVC::DeletedNotification, QVariant());
    ui::test::runFor(50);
    EXPECT_EQ(rows->dataArray().size(), count - 1) << "no object, nothing removed";

    // A row tap opens the post detail on the parent's navigation controller.
    const auto first = rowAt(rows, 0);
    // The record travels in the last argument, so the tap can be made without a cell.
    list->tableVCDidSelectRowAtIndexPathCellItem(*rows, ui::IndexPath::forRow(0, 0), nullptr, std::any(first));
    ASSERT_TRUE(ui::test::runUntil([this] { return dynamic_cast<VZFeedDetailVC *>(top()) != nullptr; }, 5000));
    EXPECT_TRUE(recorded("event").contains(VZFeedsListVC::RowEvent));
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([this] { return top() == root; }));

    // The author's picture of a drawn row opens the author's page.
    rows->tableView()->layoutIfNeeded();
    auto *cell = dynamic_cast<VZFeedsListCell *>(rows->tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(cell, nullptr);
    ui::test::tap(cell->avatarButton());
    ASSERT_TRUE(ui::test::runUntil([this] { return dynamic_cast<UserDetailInfoVC *>(top()) != nullptr; }, 5000));
    navigation->popViewControllerAnimated(false);

    // A failed page keeps the rows and tells why.
    server().setReply("topic.list", 500, "down");
    rows->footerRefreshing();
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Error);
    // The count is still one short of the start because of the deletion above. The failure itself
    // must take nothing away.
    EXPECT_EQ(rows->dataArray().size(), count - 1);
}

TEST_F(VZFeedsListVCTest, ADeleteTapSignedOutAsksForALoginAndDeletesNothing)
{
    // Signed out before the page is built, so its rows are loaded and drawn in that state too.
    KXUser::clear();
    VZFeedsListVC *list = open();
    KXModelTableViewController *rows = list->tableController();
    rows->tableView()->layoutIfNeeded();
    auto *cell = dynamic_cast<VZFeedsListCell *>(rows->tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(cell, nullptr);
    QStringList handed;
    cell->setDeleteBlock([&](const std::shared_ptr<VZFeedListData> &post) { handed << post->id; });
    cell->garbage()->sendActionsForControlEvents(ui::TouchUpInside);
    // The login screen is presented over the stack, not pushed, inside a navigation controller of
    // its own. The check therefore looks at the presented controller first and then at that one's
    // top.
    ASSERT_TRUE(ui::test::runUntil([this] {
        auto *shown = dynamic_cast<BZInteractiveNavigationController *>(navigation->presentedViewController());
        return shown && dynamic_cast<KXLoginVC *>(shown->topViewController());
    }, 10000));
    // Read only after the login screen has shown, when the tap has certainly been handled.
    EXPECT_TRUE(handed.isEmpty()) << "the post goes to the delete callback only once signed in";
}
