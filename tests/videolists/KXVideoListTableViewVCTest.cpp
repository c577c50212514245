/*
 * Checks the page that lists videos either as recommended posts, two tiles to a row, or as a grid
 * of subjects, three to a row. A test sets the server's reply where it needs its own, opens the
 * page with a subject id, and waits until the rows are in and no request is running. It then reads
 * the cells, taps them to see which page opens, or calls the paging callback directly. The list's
 * data array holds whole rows and not single posts, so the sizes awaited here are row counts.
 */
#include "VideoListsFixture.h"

#include "../core/LogCapture.h"

#include "video/KXVideoListTableViewVC.h"
#include "video/VideoListController.h"

#include "news/FeedInfomationVC.h"
#include "post/VZFeedDetailVC.h"

#include "community/model/VZFeedListData.h"
#include "core/KXRefreshHeader.h"
#include "core/kxl3.h"
#include "core/kxrefresh.h"
#include "ui/controls/ImageView.h"
#include "ui/table/TableView.h"
#include "ui/text/Label.h"

#include <QJsonArray>

#include <algorithm>
#include <vector>

namespace videoliststest {
namespace {

// The title ends in the id, so a cell's text tells which post it shows: post(5) is titled "视频5".
QJsonObject post(int id, const char *type = "1")
{
    return QJsonObject{{"id", QString::number(id)}, {"type", type}, {"title", QStringLiteral("视频%1").arg(id)}};
}

// The number of posts and the list size are given apart, because comparing them is what decides
// about paging: page(6, 10) brings 6 posts where 10 make a full page, so nothing more is asked
// for.
QJsonObject page(int count, int listSize, int firstId = 1)
{
    QJsonArray posts;
    for (int i = 0; i < count; ++i)
        posts.append(post(firstId + i));
    return {{"code", 200}, {"data", posts}, {"list_size", QString::number(listSize)}};
}

class KXVideoListTableViewVCTest : public VideoListsFixture {
protected:
    // The kind and the id are set before the page is shown, because building its view already
    // sends the first request with them.
    KXVideoListTableViewVC *openPage(bool recommend, const QString &id)
    {
        auto *made = new KXVideoListTableViewVC();
        made->setIsRecommendTable(recommend);
        made->setVideoListId(id);
        pageVC = showInNavigation(made);
        return pageVC;
    }
    KXModelTableViewController *list() const { return pageVC->tableVC(); }
    // Counts rows: 5 posts at two to a row are 3. A handle of -1 means that no request is running;
    // without that check a test could go on while a reply is still to come.
    bool waitForRecords(size_t rows)
    {
        return waitFor([&] { return list() && list()->dataArray().size() == rows && pageVC->getDataHandl() == -1; });
    }
    template <class Cell>
    Cell *cellAt(int row)
    {
        Cell *cell = nullptr;
        // A row has a cell only once the table has laid it out, so each round forces a layout
        // before asking. The assignment inside the return is meant: it keeps the cell and ends the
        // wait when it is not null. A cell of another class counts as none, and the caller gets
        // null.
        waitFor([&] {
            list()->tableView()->layoutIfNeeded();
            return (cell = dynamic_cast<Cell *>(list()->tableView()->cellForRow(ui::IndexPath::forRow(row, 0))));
        });
        return cell;
    }

    KXVideoListTableViewVC *pageVC = nullptr;
};

TEST_F(KXVideoListTableViewVCTest, FivePostsMakeThreeRowsAndTheLastShowsOneTile)
{
    answer("supersubject.list", page(5, 10));
    // Has to exist before the page opens, since the first request goes out while the page is being
    // built.
    LogCapture log;
    openPage(true, "501");
    ASSERT_TRUE(waitForRecords(3));
    EXPECT_FALSE(log.all().contains("参数有误")) << "the first page asks with \"\", no missing parameter";
    // This is the number of tiles in a row, not the number of rows, which is 3 here.
    EXPECT_EQ(pageVC->lineCount(), 2);
    auto *last = cellAt<KXVideoListRecommendCell>(2);
    ASSERT_TRUE(last);
    // A row that is not full keeps both tiles and hides the spare one, so the array's size says
    // nothing about how many posts it shows.
    ASSERT_EQ(last->itemArray().size(), 2u);
    EXPECT_FALSE(last->itemArray()[0]->isHidden());
    EXPECT_EQ(last->itemArray()[0]->titleText(), "视频5");
    EXPECT_TRUE(last->itemArray()[1]->isHidden());
    const auto request = server().requestsFor("supersubject.list").front();
    EXPECT_EQ(request.value("params").toObject().value("subId").toString(), "501");
    EXPECT_EQ(request.value("params").toObject().value("lastId").toString(), "");
}

TEST_F(KXVideoListTableViewVCTest, TilesAndGridItemsSitWhereTheRowLayoutPutsThem)
{
    const double w = screenWidth();
    const double tile = (w - 40) / 2;
    // On a screen 375 wide a tile is (375 - 40) / 2 = 167.5, so the tiles start at 15 and 192.5
    // and the second ends at 360, leaving 15 on the right as on the left.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(KXVideoListRecommendCell::itemFrame(i), ui::Rect(15 + i * (tile + 10), 10, tile, tile * 155 / 167)) << i;
    // The 10 added is the gap above the tiles, the same 10 as in their y. Grid items start at y 0,
    // so their row height adds nothing.
    EXPECT_DOUBLE_EQ(KXVideoListRecommendCell::cellHeight({}), tile * 155 / 167 + 10);
    const double item = (w - 60) / 3;
    // At a width of 375 an item is (375 - 60) / 3 = 105 wide and 144 high, and the three start at
    // 15, 135 and 255.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(KXVideoListItemCell::itemFrame(i), ui::Rect(15 + i * (item + 15), 0, item, item * 144 / 105)) << i;
    EXPECT_DOUBLE_EQ(KXVideoListItemCell::cellHeight({}), item * 144 / 105);

    openPage(false, "502");
    ASSERT_TRUE(waitForRecords(3));
    auto *cell = cellAt<KXVideoListItemCell>(0);
    ASSERT_TRUE(cell);
    for (int i = 0; i < 3; ++i) {
        KXVideoListItemView *view = cell->itemArray()[size_t(i)];
        EXPECT_EQ(view->frame(), KXVideoListItemCell::itemFrame(i)) << i;
        EXPECT_EQ(view->itemImageView()->frame(), ui::Rect(0, 0, item, item)) << i;
        // The strip lies over the lowest 20 points of the square picture: with an item of 105 it
        // runs from 85 to 105, and the title starts at 115.
        EXPECT_EQ(view->updateStrip()->frame(), ui::Rect(0, item - 20, item, 20)) << i;
        EXPECT_DOUBLE_EQ(view->itemBottomTitle()->frame().y(), item + 10) << i;
    }
}

TEST_F(KXVideoListTableViewVCTest, SevenSubjectsMakeRowsOfThreeThreeAndOneWithTheirUpdateDates)
{
    openPage(false, "502");
    ASSERT_TRUE(waitForRecords(3));
    const size_t sizes[] = {3, 3, 1};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::any_cast<KXVideoListItemCell::Row>(list()->dataArray()[i]).size(), sizes[i]) << i;
    EXPECT_TRUE(list()->hideMoreCell()) << "a grid has one page";
    auto *first = cellAt<KXVideoListItemCell>(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->itemArray()[0]->itemBottomTitle()->text(), "上单集锦");
    // The expected day is worked out in local time. This second is midnight UTC on 1 June 2024,
    // which is still 31 May in zones behind UTC, so a fixed date would fail there.
    const QDate day = QDateTime::fromSecsSinceEpoch(1717200000).toLocalTime().date();
    EXPECT_EQ(first->itemArray()[0]->itemUpdateDateLabel()->text(),
              QStringLiteral("更新%1月%2日").arg(day.month()).arg(day.day()));
    auto *last = cellAt<KXVideoListItemCell>(2);
    ASSERT_TRUE(last);
    const QDate epoch = QDateTime::fromSecsSinceEpoch(0).toLocalTime().date();
    EXPECT_EQ(last->itemArray()[0]->itemUpdateDateLabel()->text(),
              QStringLiteral("更新%1月%2日").arg(epoch.month()).arg(epoch.day()))
        << "an empty update time is the start of 1970";
    EXPECT_TRUE(last->itemArray()[1]->isHidden());
    EXPECT_TRUE(last->itemArray()[2]->isHidden());

    // A further page is never asked for; the list's loading mark ends.
    pageVC->tableVCGetDataWithLastItemPageDesc(*list(), list()->dataArray().back(), 2, false);
    // Gives a request sent by mistake time to reach the server before the count is read. The 1 is
    // the page's first load.
    ui::test::runFor(50);
    EXPECT_EQ(requestCount("supersubject.getsub"), 1);
    EXPECT_FALSE(list()->isLoading());
}

TEST_F(KXVideoListTableViewVCTest, AShortFirstPageStopsPagingUntilThePullAsksForPageOneAgain)
{
    answer("supersubject.list", page(6, 10));
    openPage(true, "501");
    ASSERT_TRUE(waitForRecords(3));
    EXPECT_TRUE(list()->hideMoreCell());
    EXPECT_FALSE(pageVC->shouldLoadMore());
    pageVC->tableVCGetDataWithLastItemPageDesc(*list(), list()->dataArray().back(), 2, false);
    ui::test::runFor(50);
    EXPECT_EQ(requestCount("supersubject.list"), 1);

    // Asking for page 1 lifts the stop at once: the two checks below run without waiting for the
    // reply.
    pageVC->tableVCGetDataWithLastItemPageDesc(*list(), {}, 1, false);
    EXPECT_FALSE(list()->hideMoreCell());
    EXPECT_TRUE(pageVC->shouldLoadMore());
    EXPECT_TRUE(waitFor([] { return requestCount("supersubject.list") == 2; }));

    // The pull itself: the list's own header asks for page 1 again.
    ASSERT_TRUE(waitFor([&] { return pageVC->getDataHandl() == -1 && !list()->isLoading(); }));
    // The earlier request is over by now, so the third one can only come from the header's own
    // refresh.
    ASSERT_TRUE(dynamic_cast<KXRefreshHeader *>(list()->tableView()->refreshHeader()));
    kxrefresh::headerBeginRefreshing(list()->tableView());
    EXPECT_TRUE(waitFor([] { return requestCount("supersubject.list") == 3; }));
}

TEST_F(KXVideoListTableViewVCTest, FullPagesFollowTheLastPostAndAFailedPageKeepsTheRows)
{
    openPage(true, "501");
    ASSERT_TRUE(waitForRecords(5));
    EXPECT_TRUE(pageVC->shouldLoadMore());
    EXPECT_FALSE(list()->hideMoreCell());

    // Set only after the first page has loaded, so that just the further page fails.
    failWith500("supersubject.list");
    pageVC->tableVCGetDataWithLastItemPageDesc(*list(), list()->dataArray().back(), 2, false);
    // Both conditions are needed: the count rises as soon as the server is asked, while the handle
    // returns to -1 only when the page has dealt with the failure.
    EXPECT_TRUE(waitFor([&] { return requestCount("supersubject.list") == 2 && pageVC->getDataHandl() == -1; }));
    ui::test::runFor(50);
    EXPECT_EQ(list()->dataArray().size(), 5u);
    EXPECT_FALSE(list()->isLoading());
    EXPECT_FALSE(kxl3::NoDataButton(pageVC)) << "no message on a page";
    // The id comes from the last post inside the last row, so the row has to be opened up to find
    // it.
    EXPECT_EQ(server().requestsFor("supersubject.list").back().value("params").toObject().value("lastId").toString(),
              "1010");
}

TEST_F(KXVideoListTableViewVCTest, TilesOpenTheNewsOrThePostAndGridItemsTheSubjectPage)
{
    openPage(true, "501");
    ASSERT_TRUE(waitForRecords(5));
    // Row 1 holds posts 3 and 4; post 3 is the news item 1003.
    auto *row = cellAt<KXVideoListRecommendCell>(1);
    ASSERT_TRUE(row);
    ui::test::tap(row->itemArray()[0]->backgroundButton());
    auto *news = waitForTop<FeedInfomationVC>();
    ASSERT_TRUE(news);
    EXPECT_EQ(news->feedId(), "1003");
    navigation->popViewControllerAnimated(false);
    // The list page must be on top again before the next tap, and the row's cell is still the one
    // found above.
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == pageVC; }));

    ui::test::tap(row->itemArray()[1]->backgroundButton());
    auto *postDetail = waitForTop<VZFeedDetailVC>();
    ASSERT_TRUE(postDetail);
    ASSERT_TRUE(postDetail->feedData()) << "handed the record itself";
    EXPECT_EQ(postDetail->feedData()->id, "1004");
    EXPECT_EQ(postDetail->feedID(), "1004");
}

TEST_F(KXVideoListTableViewVCTest, ARowScrolledIntoAReusedCellOpensThePostItNowShows)
{
    answer("supersubject.list", page(30, 30));
    openPage(true, "501");
    ASSERT_TRUE(waitForRecords(15));
    ASSERT_TRUE(cellAt<KXVideoListRecommendCell>(0));
    // Kept only to compare addresses after the scroll. Without the check that row 14 sits in one
    // of these cells, the test would also pass with a new cell and prove nothing about reuse.
    const std::vector<ui::TableViewCell *> firstCells = list()->tableView()->visibleCells();
    list()->tableView()->scrollToRow(ui::IndexPath::forRow(14, 0), ui::TableViewScrollPosition::Bottom, false);
    // Row 14 holds posts 29 and 30.
    auto *row = cellAt<KXVideoListRecommendCell>(14);
    ASSERT_TRUE(row);
    ASSERT_TRUE(std::find(firstCells.begin(), firstCells.end(), row) != firstCells.end()) << "a cell of the first rows";
    ui::test::tap(row->itemArray()[1]->backgroundButton());
    auto *postDetail = waitForTop<VZFeedDetailVC>();
    ASSERT_TRUE(postDetail);
    EXPECT_EQ(postDetail->feedID(), "30");
}

TEST_F(KXVideoListTableViewVCTest, AGridItemOpensTheSubjectPageWithItsSubject)
{
    openPage(false, "502");
    ASSERT_TRUE(waitForRecords(3));
    auto *row = cellAt<KXVideoListItemCell>(0);
    ASSERT_TRUE(row);
    ui::test::tap(row->itemArray()[1]->bgButton());
    auto *subject = waitForTop<VideoListController>();
    ASSERT_TRUE(subject);
    ASSERT_TRUE(subject->subData());
    EXPECT_EQ(subject->subData()->id, "5022");
}

TEST_F(KXVideoListTableViewVCTest, ALateReplyToAPageThatHasGoneChangesNothing)
{
    // The reply takes longer than the page lives: the block below destroys the page while its
    // request is running, and the 600 ms afterwards go past the moment the reply arrives.
    server().setDelay("supersubject.list", 300);
    {
        auto page = std::make_unique<KXVideoListTableViewVC>();
        page->setIsRecommendTable(true);
        page->setVideoListId("501");
        page->view();
        // Makes sure a request really was running when the page went away.
        EXPECT_NE(page->getDataHandl(), -1);
    }
    EXPECT_TRUE(waitFor([] { return requestCount("supersubject.list") == 1; }));
    ui::test::runFor(600);
    server().setDelay("supersubject.list", 0);
    SUCCEED() << "the reply found no page and nothing broke";
}

TEST_F(KXVideoListTableViewVCTest, RowsAreCutInOrderAndFlattenedBack)
{
    std::vector<KXVidioListRecommentItemView::Record> posts;
    for (int i = 0; i < 5; ++i) {
        posts.push_back(std::make_shared<KXVideoListModelData>());
        posts.back()->id = QString::number(i);
    }
    // Five posts cut by two give {0, 1}, {2, 3} and {4}; flattening has to bring back 0 to 4 in
    // the same order.
    const std::vector<std::any> rows = KXVideoListTableViewVC::makeDataArray(posts, 2);
    ASSERT_EQ(rows.size(), 3u);
    const auto flat = KXVideoListTableViewVC::seperateDataArray(rows);
    ASSERT_EQ(flat.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(flat[size_t(i)]->id, QString::number(i));
    // A row length of 0 gives no rows at all.
    EXPECT_TRUE(KXVideoListTableViewVC::makeDataArray(posts, 0).empty());
}

} // namespace
} // namespace videoliststest
