// The paged list against the development server's sample lists: pages by
// number and last record, the load-more row, the reversed history, deleting,
// empty and failed states.
#include "ListFixture.h"
#include "PagedListScreen.h"

#include "network/KXRequestObject.h"
#include "core/UCGetMoreCell.h"
#include "core/kxrefresh.h"
#include "widgets/kxview.h"

#include "support/DevServer.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Label.h"

#include "core/QStringPrinter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using pagedlisttest::FeedScreen;
using pagedlisttest::idOf;

const QString kFeed = QStringLiteral("pagedlist.feed");
const QString kHistory = QStringLiteral("pagedlist.history");
// Only an upper limit: the waits end as soon as their condition holds.
constexpr int kServerWait_ms = 10000;

class KXModelTableViewControllerPagingTest : public pagedlisttest::ListFixture {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body, so without the
        // server no test goes on to fail in odd places.
        ASSERT_TRUE(testsupport::DevServer::shared().isRunning());
        // The server object is shared between tests; the reset drops recorded requests and set
        // replies, so that each test can count its requests from zero.
        testsupport::DevServer::shared().reset();
        ListFixture::SetUp();
        KXRequestObject::setWebUserAgentProvider([] { return QStringLiteral("TestWeb/1.0"); });
    }

    void TearDown() override
    {
        // Requests still on their way are cancelled first and the loop runs for a moment, so that
        // anything this leaves queued is handled before the base fixture cleans up.
        KXRequestObject::cancelall();
        ui::test::runFor(20);
        ListFixture::TearDown();
    }

    FeedScreen *show(FeedScreen *screen)
    {
        window.setRootViewController(screen);
        // Asking for the view loads it, and the layout gives the table its size. Nothing is
        // requested yet: a test starts the first load with headerBeginRefreshing.
        screen->view();
        window.layoutIfNeeded();
        return screen;
    }

    // Until the screen's request came back, then one layout.
    static bool settle(FeedScreen *screen)
    {
        // False means the wait ran out, so callers assert on it. The layout afterwards gives the
        // table the rows of the new page.
        const bool done = ui::test::runUntil([&] { return !screen->busy(); }, kServerWait_ms);
        screen->list->tableView()->layoutIfNeeded();
        return done;
    }

    static QList<QJsonObject> requestsFor(const QString &action)
    {
        QList<QJsonObject> found;
        for (const QJsonValue &entry : testsupport::DevServer::shared().requests()) {
            if (entry.toObject().value("action").toString() == action)
                found.append(entry.toObject());
        }
        return found;
    }

    static QString param(const QJsonObject &request, const QString &name)
    {
        // Going through a variant makes the number 2 and the text "2" compare alike. A missing
        // parameter reads as an empty text, so its absence is checked with contains instead.
        return request.value("params").toObject().value(name).toVariant().toString();
    }

    static void scrollToBottom(ui::TableView *table)
    {
        // The first layout brings the bottom up to date with new records; the second creates the
        // rows that came into view, and showing the load-more row is what asks for the next page.
        table->layoutIfNeeded();
        table->setContentOffset(ui::Point(0, table->maximumContentOffset().y));
        table->layoutIfNeeded();
    }

    static void scrollToTop(ui::TableView *table)
    {
        table->setContentOffset(ui::Point(0, 0));
        table->layoutIfNeeded();
    }
};

TEST_F(KXModelTableViewControllerPagingTest, PagesFollowByNumberAndLastRecordUntilAShortPage)
{
    FeedScreen *screen = show(new FeedScreen());
    KXModelTableViewController *list = screen->list;
    list->headerBeginRefreshing(true);
    EXPECT_TRUE(kxrefresh::headerRefreshing(list->tableView()));
    ASSERT_TRUE(settle(screen));

    EXPECT_FALSE(kxrefresh::headerRefreshing(list->tableView())) << "the page ends the animation";
    EXPECT_FALSE(list->isLoading());
    EXPECT_TRUE(list->getDataFromTop());
    ASSERT_EQ(list->dataArray().size(), 20u);
    EXPECT_EQ(idOf(list->dataArray().front()), "47");
    EXPECT_EQ(list->listSize(), "20");
    EXPECT_TRUE(list->needMore());
    // The counter already names the page to ask for next, which is why it is 2 after page 1.
    EXPECT_EQ(list->page(), 2u);
    EXPECT_EQ(list->tableView()->numberOfRows(0), 21) << "the records and the load-more row";

    list->footerRefreshing();
    ASSERT_TRUE(settle(screen));
    EXPECT_FALSE(list->getDataFromTop());
    EXPECT_EQ(list->dataArray().size(), 40u);
    list->footerRefreshing();
    ASSERT_TRUE(settle(screen));
    ASSERT_EQ(list->dataArray().size(), 47u) << "a last page of 7";
    EXPECT_FALSE(list->needMore());
    EXPECT_EQ(list->page(), 4u);

    scrollToBottom(list->tableView());
    ASSERT_NE(list->moreCell(), nullptr);
    EXPECT_TRUE(list->moreCell()->needNoMore());
    EXPECT_EQ(list->moreCell()->label()->text(), "没有更多了.....");
    EXPECT_FALSE(screen->busy()) << "a row in the no-more state asks nothing when it shows";

    // Dragging past the end still asks; the empty answer keeps everything.
    list->scrollViewDidEndDragging(*list->tableView(), false);
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(list->dataArray().size(), 47u);
    // An empty answer does not move the counter on, so it stays at 4, the page just asked for.
    EXPECT_EQ(list->page(), 4u);
    EXPECT_FALSE(list->isLoading());
    list->tableView()->layoutIfNeeded();
    EXPECT_TRUE(list->moreCell()->needNoMore());

    const QList<QJsonObject> asked = requestsFor(kFeed);
    ASSERT_EQ(asked.size(), 4);
    const QStringList pages{param(asked[0], "page"), param(asked[1], "page"), param(asked[2], "page"),
                            param(asked[3], "page")};
    EXPECT_EQ(pages, (QStringList{"1", "2", "3", "4"}));
    EXPECT_FALSE(asked[0].value("params").toObject().contains("lastid")) << "page 1 follows no record";
    // The 47 records run from id 47 down to 1 in pages of 20, 20 and 7: the 20th has id 28, the
    // 40th id 8 and the 47th id 1.
    EXPECT_EQ(param(asked[1], "lastid"), "28") << "page 2 follows the 20th record";
    EXPECT_EQ(param(asked[2], "lastid"), "8");
    EXPECT_EQ(param(asked[3], "lastid"), "1");
}

TEST_F(KXModelTableViewControllerPagingTest, TheLoadMoreRowLoadsTheNextPageWhenItComesIntoView)
{
    FeedScreen *screen = show(new FeedScreen());
    KXModelTableViewController *list = screen->list;
    list->headerBeginRefreshing(false);
    ASSERT_TRUE(settle(screen));
    ASSERT_EQ(requestsFor(kFeed).size(), 1) << "20 rows of 60 points: the row is below the screen";

    scrollToBottom(list->tableView());
    // The layout inside scrollToBottom has already started the load, without a call to
    // footerRefreshing.
    EXPECT_TRUE(list->isLoading());
    EXPECT_TRUE(screen->busy());
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(list->dataArray().size(), 40u);
    EXPECT_EQ(param(requestsFor(kFeed).last(), "page"), "2");
}

TEST_F(KXModelTableViewControllerPagingTest, TheRowComingBackDuringALoadAsksAgainAndTheBusyHandleIgnoresIt)
{
    FeedScreen *screen = show(new FeedScreen());
    KXModelTableViewController *list = screen->list;
    list->headerBeginRefreshing(false);
    ASSERT_TRUE(settle(screen));

    // The delay keeps page 2 under way while the row leaves the view and returns; without it the
    // answer could arrive in between and the second ask would be for page 3.
    testsupport::DevServer::shared().setDelay(kFeed, 600);
    scrollToBottom(list->tableView());
    ASSERT_TRUE(screen->busy());
    scrollToTop(list->tableView());
    scrollToBottom(list->tableView());
    EXPECT_EQ(screen->ignoredAsks, 1) << "the row asked again for the same page";
    ASSERT_TRUE(settle(screen));
    testsupport::DevServer::shared().setDelay(kFeed, 0);

    EXPECT_EQ(list->dataArray().size(), 40u);
    const QList<QJsonObject> asked = requestsFor(kFeed);
    // Page 1 and a single page 2: the repeated ask reached the screen but not the server.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(param(asked[1], "page"), "2");
}

TEST_F(KXModelTableViewControllerPagingTest, AFullPageHoldsAtLeastListSizeRecords)
{
    // Twelve rows of 60 points: the load-more row stays below the screen, so
    // only footerRefreshing asks for more.
    QJsonArray twelve;
    for (int id = 12; id >= 1; --id)
        twelve.append(QJsonObject{{"id", QString::number(id)}, {"title", QString("第%1条").arg(id)}});
    const QString page = QString::fromUtf8(QJsonDocument(twelve).toJson(QJsonDocument::Compact));
    // With 12 records, needMore is true for a positive list size of at most 12: 5 and 12 give
    // true, while 20 gives false but still shows the row and moves to page 2. Zero, null or no
    // value leave the page at 1 without a row. A negative size has no row either, yet the page
    // moves on. footerAsks follows the row, not needMore.
    struct Case {
        const char *desc;
        QString listSize; // the JSON value, or empty for none
        QString expectedText;
        bool needMore;
        int rows;
        unsigned page;
        bool footerAsks;
    } cases[] = {
        {"no list_size", QString(), "0", false, 12, 1, false},
        {"an empty list_size", R"("")", "0", false, 12, 1, false},
        {"the text 0", R"("0")", "0", false, 12, 1, false},
        {"the number 0", "0", "0", false, 12, 1, false},
        {"null", "null", "0", false, 12, 1, false},
        {"a page short of 20", "20", "20", false, 13, 2, true},
        {"more records than list_size", "5", "5", true, 13, 2, true},
        {"a page of exactly 12", R"("12")", "12", true, 13, 2, true},
        {"a negative list_size", "-1", "-1", false, 12, 2, false},
    };
    FeedScreen *screen = show(new FeedScreen());
    KXModelTableViewController *list = screen->list;
    for (const Case &c : cases) {
        // The text goes into the body as raw JSON, so the cases can tell the text "12" from the
        // number 20.
        const QString body = c.listSize.isEmpty()
            ? QString(R"({"code":200,"message":"","data":%1})").arg(page)
            : QString(R"({"code":200,"message":"","list_size":%1,"data":%2})").arg(c.listSize, page);
        testsupport::DevServer::shared().setReply(kFeed, 200, body.toUtf8());
        // One screen serves all the cases, so each refresh has to replace the list size, page and
        // rows left by the case before; the negative size follows a case that ended with a
        // load-more row.
        list->headerBeginRefreshing(false);
        ASSERT_TRUE(settle(screen)) << c.desc;
        EXPECT_EQ(list->listSize(), c.expectedText) << c.desc;
        EXPECT_EQ(list->needMore(), c.needMore) << c.desc;
        EXPECT_EQ(list->tableView()->numberOfRows(0), c.rows) << c.desc;
        EXPECT_EQ(list->page(), c.page) << c.desc;

        // The server's log grows from case to case, so only the difference counts.
        const qsizetype before = requestsFor(kFeed).size();
        list->footerRefreshing();
        EXPECT_EQ(screen->busy(), c.footerAsks) << c.desc;
        ASSERT_TRUE(settle(screen)) << c.desc;
        EXPECT_EQ(requestsFor(kFeed).size() - before, c.footerAsks ? 1 : 0) << c.desc;
        // This holds even when nothing was asked: a load flag left on would make the list ignore
        // the next refresh.
        EXPECT_FALSE(list->isLoading()) << c.desc;
    }
}

TEST_F(KXModelTableViewControllerPagingTest, AnEmptyFirstPageEmptiesTheListAndShowsTheEmptyState)
{
    FeedScreen *screen = show(new FeedScreen());
    KXModelTableViewController *list = screen->list;
    list->headerBeginRefreshing(false);
    ASSERT_TRUE(settle(screen));
    ASSERT_FALSE(list->isEmpty());
    EXPECT_TRUE(screen->placeHolderView()->isHidden());

    // A total of 0 makes the server answer with no records. The page then goes back to 1, where
    // the full first page had moved it to 2.
    screen->extraParams.insert("total", "0");
    list->headerBeginRefreshing(true);
    ASSERT_TRUE(settle(screen));
    EXPECT_TRUE(list->isEmpty());
    EXPECT_EQ(list->tableView()->numberOfRows(0), 0);
    EXPECT_EQ(list->page(), 1u);
    EXPECT_FALSE(list->isLoading());
    EXPECT_FALSE(kxrefresh::headerRefreshing(list->tableView()));
    EXPECT_FALSE(screen->placeHolderView()->isHidden()) << "the screen shows its empty state";
}

TEST_F(KXModelTableViewControllerPagingTest, APullWhileALoadRunsIsIgnoredAndTheReplyEndsTheAnimation)
{
    FeedScreen *screen = show(new FeedScreen());
    KXModelTableViewController *list = screen->list;
    testsupport::DevServer::shared().setDelay(kFeed, 400);
    list->headerBeginRefreshing(false);
    ASSERT_TRUE(list->isLoading());
    // The list turns the pull down because it is loading, but the animation does start; the reply
    // to the running load must end it, as no other reply will come.
    list->headerBeginRefreshing(true);
    EXPECT_TRUE(kxrefresh::headerRefreshing(list->tableView()));
    EXPECT_EQ(screen->ignoredAsks, 0) << "the list itself ignores the pull";

    ASSERT_TRUE(settle(screen));
    EXPECT_FALSE(kxrefresh::headerRefreshing(list->tableView()));
    EXPECT_EQ(requestsFor(kFeed).size(), 1);
}

TEST_F(KXModelTableViewControllerPagingTest, AReversedHistoryPagesOlderEntriesOnTopUntilTheOldest)
{
    FeedScreen *screen = show(new FeedScreen(kHistory, true));
    KXModelTableViewController *list = screen->list;
    ASSERT_TRUE(list->desc());
    list->headerBeginRefreshing(false);
    ASSERT_TRUE(settle(screen));

    ASSERT_EQ(list->dataArray().size(), 20u);
    // The first page shows 11 to 30 with the newest last, so the view has to open at the bottom.
    EXPECT_EQ(idOf(list->dataArray().front()), "11");
    EXPECT_EQ(idOf(list->dataArray().back()), "30");
    EXPECT_EQ(list->tableView()->numberOfRows(0), 20) << "never a load-more row";
    EXPECT_EQ(list->tableView()->contentOffset().y, list->tableView()->maximumContentOffset().y)
        << "the history opens at its newest entry";
    EXPECT_NE(list->tableView()->refreshHeader(), nullptr);

    // In this mode the same call loads older entries: 1 to 10 go in front, which moves 11 to index
    // 10. Ten is short of a page of 20, so the refresh header goes away.
    list->headerBeginRefreshing(false);
    ASSERT_TRUE(settle(screen));
    ASSERT_EQ(list->dataArray().size(), 30u);
    EXPECT_EQ(idOf(list->dataArray().front()), "1");
    EXPECT_EQ(idOf(list->dataArray()[10]), "11") << "the older page went on top, in its order";
    EXPECT_EQ(list->tableView()->refreshHeader(), nullptr) << "a short page means there is nothing older";

    const QList<QJsonObject> asked = requestsFor(kHistory);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(param(asked[0], "page"), "1");
    EXPECT_EQ(param(asked[1], "page"), "2") << "a top load in reversed mode keeps the page counter";
    EXPECT_EQ(param(asked[1], "before"), "11") << "and follows the first record shown";
}

TEST_F(KXModelTableViewControllerPagingTest, AHiddenLoadMoreRowKeepsItsHeightAndStillLoads)
{
    FeedScreen *screen = show(new FeedScreen());
    KXModelTableViewController *list = screen->list;
    list->setHideMoreCell(true);
    list->headerBeginRefreshing(false);
    ASSERT_TRUE(settle(screen));

    scrollToBottom(list->tableView());
    ASSERT_NE(list->moreCell(), nullptr);
    EXPECT_TRUE(list->moreCell()->isHidden());
    // Records take rows 0 to 19, so row 20 is the load-more row. Because its height stays,
    // scrolling to the bottom can still bring it into view and start the load.
    EXPECT_EQ(list->tableView()->rectForRow(ui::IndexPath::forRow(20, 0)).height(), UCGetMoreCell::Height);
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(list->dataArray().size(), 40u);
}

TEST_F(KXModelTableViewControllerPagingTest, SwipeDeleteRemovesTheRowOnlyWhenTheScreenAgrees)
{
    FeedScreen *screen = show(new FeedScreen());
    KXModelTableViewController *list = screen->list;
    ui::TableView *table = list->tableView();
    list->headerBeginRefreshing(false);
    ASSERT_TRUE(settle(screen));

    const ui::Rect second = table->rectForRow(ui::IndexPath::forRow(1, 0));
    // The finger goes 180 points to the left along the middle of the row, which opens its delete
    // button.
    ui::test::pan(table, ui::Point(300, second.midY()), ui::Point(120, second.midY()), 0.2);
    ui::View *button = ui::test::findViewWithText(table, "删除");
    ASSERT_NE(button, nullptr) << "record rows may be swiped";
    ui::test::tap(button);
    // The row goes at once, without waiting for the server; 46 was at index 1, so 45 moves up to
    // it. The request is waited for separately.
    ASSERT_EQ(list->dataArray().size(), 19u);
    EXPECT_EQ(idOf(list->dataArray()[1]), "45");
    ASSERT_TRUE(ui::test::runUntil([] { return !requestsFor("pagedlist.delete").isEmpty(); }, kServerWait_ms));
    EXPECT_EQ(param(requestsFor("pagedlist.delete").first(), "id"), "46");

    // Refusing does not hide the button; it takes effect when the button is tapped.
    screen->allowDelete = false;
    const ui::Rect first = table->rectForRow(ui::IndexPath::forRow(0, 0));
    ui::test::pan(table, ui::Point(300, first.midY()), ui::Point(120, first.midY()), 0.2);
    button = ui::test::findViewWithText(table, "删除");
    ASSERT_NE(button, nullptr);
    ui::test::tap(button);
    EXPECT_EQ(list->dataArray().size(), 19u) << "a refused delete keeps the row";

    ui::test::runFor(50);
    // A new load fetches the list from the server, so 45 at index 1 shows that the delete happened
    // there and not just on screen.
    list->headerBeginRefreshing(false);
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(idOf(list->dataArray()[1]), "45") << "the server forgot the deleted record too";
}

TEST_F(KXModelTableViewControllerPagingTest, ATapOnARecordRowTellsTheScreen)
{
    FeedScreen *screen = show(new FeedScreen());
    KXModelTableViewController *list = screen->list;
    list->headerBeginRefreshing(false);
    ASSERT_TRUE(settle(screen));
    ui::TableView *table = list->tableView();
    ui::test::tap(table, table->rectForRow(ui::IndexPath::forRow(2, 0)).center());
    // Ids start at 47 and fall, so the row with index 2 holds 45.
    EXPECT_EQ(screen->selected, std::vector<QString>{"45"});
    EXPECT_FALSE(table->indexPathForSelectedRow()) << "the tap deselects the row";
}

TEST_F(KXModelTableViewControllerPagingTest, AFailedFirstLoadShowsTheLoadFailedPageWhoseTapLoadsAgain)
{
    FeedScreen *screen = show(new FeedScreen());
    KXModelTableViewController *list = screen->list;
    testsupport::DevServer::shared().setReply(kFeed, 500, "<html>busy</html>", "text/html");
    list->headerBeginRefreshing(true);
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(screen->failures, 1);
    EXPECT_FALSE(list->isLoading());
    EXPECT_FALSE(kxrefresh::headerRefreshing(list->tableView()));
    ui::View *failed = list->view()->viewWithTag(kxview::LoadFailedViewTag);
    ASSERT_NE(failed, nullptr);

    // The reset brings the sample list back before the tap, or the second load would meet the same
    // failure.
    testsupport::DevServer::shared().reset();
    ui::test::tap(failed);
    EXPECT_EQ(list->view()->viewWithTag(kxview::LoadFailedViewTag), nullptr);
    // Waits for records rather than for an idle screen, since the screen could count as idle
    // before the new load has begun.
    ASSERT_TRUE(ui::test::runUntil([&] { return !list->isEmpty(); }, kServerWait_ms));
    EXPECT_EQ(list->dataArray().size(), 20u);
}

} // namespace
