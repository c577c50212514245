// The older community root against the development server: notices taken
// out of square.list pages and stacked above the posts, paging and reloads,
// the stack's rows, the screens its rows, notices and bar items open,
// publishing with and without a login, failures, the offline strip, and the
// stack in both themes.
#include "CommunityRootsFixture.h"

#include "community/NewDynamicRootVC.h"
#include "community/SquareNoticeViewCell.h"
#include "community/VZDynamicRootVC.h"
#include "community/ZVSearchFeedsVC.h"
#include "post/VZDynamicPublish.h"
#include "post/VZFeedDetailVC.h"

#include "account/KXLoginVC.h"
#include "core/KXCommons.h"
#include "core/KXModelTableViewController.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Reachability.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include "../widgets/ThemeShotFixture.h"

namespace {

// Each test gives the test server a square.list page, pushes the screen, waits until the list has
// settled, and then compares the table's rows, the notice array and the views in the table header.
// Records of type "3" must end up in the header stack and the others in the table. Pages can also
// come from the URL cache, so tests clear that entry before a load that has to reach the server.
// Requests are counted in total and not per load, which is why waits name 1, 2, 3 or a count taken
// beforehand.
class VZDynamicRootVCTest : public CommunityRootsFixture {
protected:
    VZDynamicRootVC *openRoot() { return pushed(new VZDynamicRootVC); }
    static bool idle(VZDynamicRootVC *screen)
    {
        // -1 means that no request is running. On a timeout after 15 seconds this returns false
        // and fails nothing by itself, so callers wrap it in an assertion.
        return ui::test::runUntil([screen] { return screen->getDataHandl() == -1; }, 15000);
    }
    // n records from `first` on, those at `notices` of type "3".
    static QJsonArray records(int first, int n, const QList<int> &notices)
    {
        // The notices are given as positions, not ids: records(100, 20, {3, 11}) makes 103 and 111
        // the notices.
        QJsonArray list;
        for (int i = 0; i < n; ++i)
            list.append(post(QString::number(first + i), QString("帖子%1").arg(first + i), notices.contains(i) ? "3" : "1"));
        return list;
    }
    static QList<SquareNoticeViewCell *> stack(VZDynamicRootVC *screen)
    {
        QList<SquareNoticeViewCell *> rows;
        // A table without a header gives an empty list, so callers check the size before they
        // index into it.
        if (ui::View *header = screen->tableController()->tableView()->tableHeaderView())
            for (SquareNoticeViewCell *row : ui::test::findViewsOfType<SquareNoticeViewCell>(header))
                rows << row;
        return rows;
    }
    static QStringList noticeIds(VZDynamicRootVC *screen)
    {
        // Reads the screen's own array, while stack() reads the views, so a test can tell a wrong
        // model from a stack that was not rebuilt.
        QStringList ids;
        for (const auto &notice : screen->noticeArray())
            ids << notice->id;
        return ids;
    }
    bool loaded(VZDynamicRootVC *screen, int requests)
    {
        // The request is awaited before the idle state, since a screen that has not asked yet is
        // idle too. The number is a lower bound on all requests so far.
        return ui::test::runUntil(
                   [requests] { return int(server().requestsFor("square.list").size()) >= requests; }, 15000) &&
               idle(screen);
    }
};

TEST_F(VZDynamicRootVCTest, NoticesLeaveThePageForTheStackAndEndPaging)
{
    struct Case {
        const char *desc;
        int records;
        QList<int> notices;
        // Rows left in the table once the notices are out: 20 - 2 = 18, and 3 - 3 = 0.
        size_t rows;
    };
    const Case cases[] = {
        {"twenty records, two notices", 20, {3, 11}, 18},
        {"only notices", 3, {0, 1, 2}, 0},
    };
    for (const Case &c : cases) {
        // Each case starts from a reset server and an emptied cache, so that the first recorded
        // request and the page shown belong to this case.
        server().reset();
        KXURLCache::clearCacheWithParam({{"api", "square.list"}});
        // The number passed with the page equals the records sent, so taking notices out leaves
        // fewer rows than it names: 18 against 20. That ends the paging, whereas 19 rows against
        // "19" in a later test keep it going.
        server().setReply("square.list", 200, page(records(100, c.records, c.notices), QString::number(c.records)));
        VZDynamicRootVC *screen = openRoot();
        ASSERT_TRUE(loaded(screen, 1)) << c.desc;
        EXPECT_EQ(screen->title(), "广场");
        EXPECT_EQ(screen->tagId(), "0");
        const QJsonObject asked = paramsOf(server().requestsFor("square.list").front());
        EXPECT_EQ(asked.value("tagId").toString(), "0") << c.desc;
        EXPECT_EQ(asked.value("lastId").toString(), "") << c.desc;
        EXPECT_EQ(screen->tableController()->dataArray().size(), c.rows) << c.desc;
        EXPECT_EQ(screen->noticeArray().size(), size_t(c.notices.size())) << c.desc;
        EXPECT_FALSE(screen->tableController()->needMore()) << c.desc << ": a short page ends the list";
        const QList<SquareNoticeViewCell *> rows = stack(screen);
        ASSERT_EQ(rows.size(), c.notices.size()) << c.desc;
        for (int i = 0; i < rows.size(); ++i) {
            // Ids start at 100, so the notices at positions 3 and 11 must appear as 103 and 111,
            // in the page's order.
            EXPECT_EQ(rows[i]->data()->id, QString::number(100 + c.notices[i])) << c.desc << " notice " << i;
            EXPECT_EQ(rows[i]->index(), i);
        }
        for (const auto &row : screen->tableController()->dataArray())
            EXPECT_NE(VZFeedListData::fromItem(row)->type, "3") << c.desc;
        // Lets go of the screen and gives the event loop a turn, so that the next round starts
        // with a new one.
        window->setRootViewController(nullptr);
        ui::test::runFor(0);
    }
}

TEST_F(VZDynamicRootVCTest, TheStackIsFortyARowAndTwelveMoreWithTheGapUnderTheLastRow)
{
    const double w = ui::Screen::bounds().width();
    // With one notice the first row is also the last; three add rows that have another below them.
    for (const int n : {1, 3}) {
        KXURLCache::clearCacheWithParam({{"api", "square.list"}});
        QList<int> notices;
        for (int i = 0; i < n; ++i)
            notices << i;
        server().setReply("square.list", 200, page(records(300, 10, notices)));
        VZDynamicRootVC *screen = openRoot();
        // Being idle is not enough, as it can hold before the page has arrived, so this waits for
        // the notices themselves. The server is not reset between rounds, so a request count would
        // not help.
        ASSERT_TRUE(idle(screen) && ui::test::runUntil([screen] { return !screen->noticeArray().empty(); }, 15000));
        ui::View *header = screen->tableController()->tableView()->tableHeaderView();
        ASSERT_NE(header, nullptr);
        // One notice gives 40 + 12 = 52 and three give 120 + 12 = 132.
        EXPECT_EQ(header->frame(), ui::Rect(0, 0, w, 40.0 * n + 12)) << n;
        const QList<SquareNoticeViewCell *> rows = stack(screen);
        ASSERT_EQ(rows.size(), n);
        for (int i = 0; i < n; ++i) {
            const bool last = i == n - 1;
            // The extra 12 points belong to the last row and not to the header around it: three
            // rows start at 0, 40 and 80 and are 40, 40 and 52 high.
            EXPECT_EQ(rows[i]->frame(), ui::Rect(0, 40.0 * i, w, last ? 52 : 40)) << n << " row " << i;
            EXPECT_EQ(rows[i]->showSeparateLine(), !last);
            EXPECT_EQ(rows[i]->separaterLine()->isHidden(), last);
            // The title starts after a left margin, the 17-point mark and a space, and stops short
            // of the right edge. At a width of 375 that is x = 42.0125 and a width of 313.
            EXPECT_EQ(rows[i]->titleLabel()->frame(), ui::Rect(0.04 * w + 17 + 0.0267 * w, 13,
                                                              w - (0.04 * w + 17 + 0.0267 * w) - 0.0533 * w, 15));
        }
        // The gap is looked for by its frame inside the last row, from y = 40 to 50 of the row's
        // 52 points.
        ui::View *gap = ui::test::findView(rows.last(), [&](ui::View *v) {
            return v->frame() == ui::Rect(0, 40, w, 10);
        });
        EXPECT_NE(gap, nullptr) << n << ": the 10-point gap below the last row";
        window->setRootViewController(nullptr);
        ui::test::runFor(0);
    }
}

TEST_F(VZDynamicRootVCTest, ALaterPagesNoticeJoinsBelowAndATopReloadStartsAfresh)
{
    // One notice among 20 records leaves 19 rows, as many as the "19" names, so the list still
    // expects more and the footer can be used.
    server().setReply("square.list", 200, page(records(100, 20, {0}), "19"));
    VZDynamicRootVC *screen = openRoot();
    ASSERT_TRUE(loaded(screen, 1));
    ASSERT_TRUE(screen->tableController()->needMore());
    EXPECT_EQ(noticeIds(screen), QStringList({"100"}));

    server().setReply("square.list", 200, page(records(200, 20, {5}), "19"));
    screen->tableController()->footerRefreshing();
    ASSERT_TRUE(loaded(screen, 2));
    // The next page is asked for from the last record received, 100 + 19 = 119.
    EXPECT_EQ(paramsOf(server().requestsFor("square.list").last()).value("lastId").toString(), "119");
    EXPECT_EQ(noticeIds(screen), QStringList({"100", "205"}));
    EXPECT_EQ(stack(screen).size(), 2) << "the stack is built again";
    // 19 rows of each page, 38 together; the two notices are not counted.
    EXPECT_EQ(screen->tableController()->dataArray().size(), 38u);

    // Without this the reload could be answered from the cached page and the third request would
    // never come.
    KXURLCache::clearCacheWithParam({{"api", "square.list"}});
    server().setReply("square.list", 200, page(records(400, 20, {2}), "19"));
    screen->tableController()->headerBeginRefreshing(false);
    ASSERT_TRUE(loaded(screen, 3));
    EXPECT_EQ(noticeIds(screen), QStringList({"402"}));
    EXPECT_EQ(stack(screen).size(), 1);
    // A reload from the top replaces rows and notices alike, so this is 19 and not 57.
    EXPECT_EQ(screen->tableController()->dataArray().size(), 19u);
}

TEST_F(VZDynamicRootVCTest, ReadNoticesTakeT1AndANoticeOpensItsPostAndARowTheSquare)
{
    // Marked before the screen opens, so that the notice already counts as read when its page is
    // loaded.
    KXCommons::setHaveRead("101");
    server().setReply("square.list", 200, page(records(100, 20, {0, 1})));
    VZDynamicRootVC *screen = openRoot();
    ASSERT_TRUE(loaded(screen, 1));
    const QList<SquareNoticeViewCell *> rows = stack(screen);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->titleLabel()->text(), "帖子100");
    EXPECT_EQ(rows[0]->titleLabel()->textColor(), KXAppEngine::colorForColorKey("T3"));
    EXPECT_EQ(rows[1]->titleLabel()->textColor(), KXAppEngine::colorForColorKey("T1")) << "read";
    EXPECT_TRUE(rows[1]->data()->isRead);

    window->layoutIfNeeded();
    // Press and release are separate steps because the highlight exists only between them. Point
    // (100, 20) is in the middle of the first 40-point row.
    ui::test::press(rows[0], ui::Point(100, 20));
    EXPECT_FALSE(rows[0]->higlightView()->isHidden()) << "lit while the finger is down";
    ui::test::release(rows[0], ui::Point(100, 20));
    EXPECT_TRUE(rows[0]->higlightView()->isHidden());
    auto *detail = dynamic_cast<VZFeedDetailVC *>(top());
    ASSERT_NE(detail, nullptr) << "the notice's post";
    ASSERT_TRUE(appeared(detail));
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(appeared(screen));

    // Calls the table's delegate method directly, without a cell; the record is passed as the
    // item.
    screen->tableVCDidSelectRowAtIndexPathCellItem(*screen->tableController(), ui::IndexPath::forRow(0, 0), nullptr,
                                                   screen->tableController()->dataArray().front());
    EXPECT_NE(dynamic_cast<NewDynamicRootVC *>(top()), nullptr) << "a post row opens the square";
}

TEST_F(VZDynamicRootVCTest, PublishingAsksForALoginFirstAndAPublishReloadsFromTheTop)
{
    VZDynamicRootVC *screen = openRoot();
    ASSERT_TRUE(loaded(screen, 1));

    // Cancelled: nothing opens.
    screen->publishDynm();
    ASSERT_TRUE(ui::test::runUntil([this] { return navigation->presentedViewController() != nullptr; }, 15000));
    bool gone = false;
    navigation->dismissViewControllerAnimated(false, [&gone] { gone = true; });
    ASSERT_TRUE(ui::test::runUntil([&gone] { return gone; }));
    // Gives an editor that might open late the time to show up before the top screen is checked.
    ui::test::runFor(50);
    EXPECT_EQ(top(), screen);

    // Logged in through the login screen: the editor goes in without animation.
    screen->publishDynm();
    ASSERT_TRUE(ui::test::runUntil([this] { return navigation->presentedViewController() != nullptr; }, 15000));
    // The login screen is presented inside a navigation controller of its own, so it has to be
    // taken from there.
    auto *loginNavigation = dynamic_cast<ui::NavigationController *>(navigation->presentedViewController());
    ASSERT_NE(loginNavigation, nullptr);
    auto *login = dynamic_cast<KXLoginVC *>(loginNavigation->topViewController());
    ASSERT_NE(login, nullptr);
    // The account must be logged in before the result callback reports success, as the login
    // screen's own order would be.
    logIn();
    login->result()(true);
    auto *editor = dynamic_cast<VZDynamicPublish *>(top());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(recorded("event").contains("square_publish"));
    ASSERT_TRUE(editor->sendSuccessBlock());
    // The login is still presented over the editor at this point and has to go before the editor
    // can appear.
    navigation->dismissViewControllerAnimated(false, {});
    ASSERT_TRUE(appeared(editor));

    // A publish starts the list again from the top, as the editor leaves.
    ASSERT_TRUE(idle(screen));
    // How many loads have happened by now is not fixed, so the reload is recognised as one request
    // more than this count.
    const int before = int(server().requestsFor("square.list").size());
    KXURLCache::clearCacheWithParam({{"api", "square.list"}});
    // Runs the block the screen gave to its editor, which stands for a finished publish without
    // sending one.
    editor->sendSuccessBlock()();
    navigation->popToViewController(screen, false);
    ASSERT_TRUE(appeared(screen));
    ASSERT_TRUE(loaded(screen, before + 1));
    EXPECT_EQ(paramsOf(server().requestsFor("square.list").last()).value("lastId").toString(), "");

    // Logged in already: the editor opens at once.
    screen->publishDynm();
    EXPECT_NE(dynamic_cast<VZDynamicPublish *>(top()), nullptr);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

TEST_F(VZDynamicRootVCTest, AFailedFirstPageOffersAReloadThatAsksFromZeroAndKeepsTheNotices)
{
    server().setReply("square.list", 500, "down");
    VZDynamicRootVC *screen = openRoot();
    // Having the button is not enough; it must also be in a view. The same test is used the other
    // way round at the end, where it has no superview.
    ASSERT_TRUE(ui::test::runUntil([screen] { return screen->noDataButton() && screen->noDataButton()->superview(); },
                                   15000));
    EXPECT_TRUE(screen->tableController()->isEmpty());

    server().setReply("square.list", 200, page(records(100, 20, {1})));
    window->layoutIfNeeded();
    ui::test::tap(screen->noDataButton());
    ASSERT_TRUE(loaded(screen, 2));
    // The reload button sends lastId "0", unlike the empty lastId of the first request on opening.
    EXPECT_EQ(paramsOf(server().requestsFor("square.list").last()).value("lastId").toString(), "0");
    EXPECT_EQ(screen->tableController()->dataArray().size(), 19u);
    EXPECT_EQ(noticeIds(screen), QStringList({"101"}));

    // With rows shown a failure only says so; the rows stay.
    server().setReply("square.list", 500, "down again");
    // Clears any message left by the first failure, so that the error awaited below can come only
    // from this one.
    ui::Toast::dismiss();
    screen->tableController()->footerRefreshing();
    ASSERT_TRUE(ui::test::runUntil([] { return ui::Toast::kind() == ui::Toast::Kind::Error; }, 15000));
    EXPECT_EQ(screen->tableController()->dataArray().size(), 19u);
    EXPECT_EQ(screen->noDataButton()->superview(), nullptr);
}

TEST_F(VZDynamicRootVCTest, BarItemsOfflineStripAndDeletions)
{
    server().setReply("square.list", 200, page(records(100, 20, {0})));
    VZDynamicRootVC *screen = openRoot();
    ASSERT_TRUE(loaded(screen, 1));
    EXPECT_EQ(screen->navigationItem()->leftBarButtonItems().size(), 2u);
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItems().size(), 2u);
    screen->gotoSearch();
    EXPECT_NE(dynamic_cast<ZVSearchFeedsVC *>(top()), nullptr);
    EXPECT_TRUE(recorded("event").contains("square_search"));
    ASSERT_TRUE(appeared(top()));
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(appeared(screen));

    // The status is changed on the shared object, so it is set back to WiFi below; the strip is
    // expected at once, without a wait.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    ASSERT_NE(screen->topHud(), nullptr);
    EXPECT_NE(ui::test::findViewWithText(screen->topHud(), "网络已断开，请连接后重试"), nullptr);
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    // The strip may be gone in three ways: released, hidden or taken out of its parent.
    EXPECT_TRUE(!screen->topHud() || screen->topHud()->isHidden() || !screen->topHud()->superview());

    // Only the id is filled in, so the row to remove has to be found by it. Record 105 is one of
    // the 19 rows, which leaves 18.
    auto deleted = VZFeedListData::create();
    deleted->id = "105";
    fnd::NotificationCenter::defaultCenter().post(VZDynamicRootVC::DeletedNotification, QVariant::fromValue(deleted));
    EXPECT_EQ(screen->tableController()->dataArray().size(), 18u);
    deleted->id = "100"; // a notice: notices are not searched
    fnd::NotificationCenter::defaultCenter().post(VZDynamicRootVC::DeletedNotification, QVariant::fromValue(deleted));
    EXPECT_EQ(screen->tableController()->dataArray().size(), 18u);
    EXPECT_EQ(noticeIds(screen), QStringList({"100"}));
    // A notification without a record must be ignored and leave the rows alone.
    fnd::NotificationCenter::defaultCenter().post(VZDynamicRootVC::DeletedNotification);
    EXPECT_EQ(screen->tableController()->dataArray().size(), 18u);
}

TEST_F(VZDynamicRootVCTest, TheNoticeStackInBothThemes)
{
    const QString folder = sandbox.root() + "/shots";
    for (const bool night : {false, true}) {
        // Switched before the screen is opened, so the stack is built in the theme under test.
        manager->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        const std::string theme = night ? "night" : "day";
        KXURLCache::clearCacheWithParam({{"api", "square.list"}});
        server().setReply("square.list", 200, page(records(100, 20, {0, 1})));
        VZDynamicRootVC *screen = openRoot();
        ASSERT_TRUE(loaded(screen, 1)) << theme;
        ui::View *header = screen->tableController()->tableView()->tableHeaderView();
        ASSERT_NE(header, nullptr);
        window->layoutIfNeeded();
        const QImage shot = widgetshots::keepShot(ui::test::render(header, 2), folder, "notice-stack", night);
        // Two notices make 2 * 40 + 12 = 92 points, drawn at 2 pixels a point.
        ASSERT_EQ(shot.height(), 92 * 2) << theme;
        const auto c = [&](const QString &k) { return testcolors::bundleTableColor(night, k); };
        const auto count = [&](const ui::Rect &area, const QColor &want, int tolerance) {
            return widgetshots::countPixels(shot, area, 2,
                                            [&](const QColor &p) { return widgetshots::isDrawnAs(p, want, tolerance); });
        };
        const double w = ui::Screen::bounds().width();
        // This strip lies at the right edge of the first row, clear of its title, so the row's
        // ground should fill most of it.
        EXPECT_GT(count(ui::Rect(w - 20, 2, 18, 30), c("B2"), 4), 500) << theme << ": the rows on B2";
        // The last row starts at 40 and its gap at 80, so 84 to 90 lies within the gap. The area
        // has w * 2 * 12 pixels, and more than half of them must match.
        EXPECT_GT(count(ui::Rect(0, 84, w, 6), c("B3"), 4), int(w * 2 * 6)) << theme << ": the gap in B3";
        EXPECT_GT(count(ui::Rect(50, 12, 100, 18), c("T3"), 40), 20) << theme << ": an unread title in T3";
        // The expected colour is read from the theme's own picture, so the check follows the image
        // and no colour is fixed here.
        const QImage mark = ui::imageNamed(night ? "night__广场-公告" : "广场-公告").qimage();
        EXPECT_GT(count(ui::Rect(0.04 * w, 12, 17, 17), mark.pixelColor(6, 10), 10), 40) << theme << ": the mark";
        window->setRootViewController(nullptr);
        ui::test::runFor(0);
    }
    // Leaves the day theme set, whichever theme the loop ended with.
    manager->switchToTheme(KXThemeTypeDay);
}

} // namespace
