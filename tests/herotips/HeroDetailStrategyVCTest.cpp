// The strategy page against the development server (hero 101 has 25 items,
// ten a page; hero 102 none): the first page when the table is made, the
// tips view for none and for failures, taps on it, pulls, paging as the last
// row comes in, and a row opening its news detail.

#include "HeroTipsFixture.h"

#include "herodb/HeroDetailStrategyVC.h"
#include "herodb/VeskoRecommendCell.h"

#include "news/FeedInfomationVC.h"
#include "core/kxrefresh.h"

#include "core/kxconfig.h"

#include "ui/controls/ImageView.h"
#include "ui/overlays/ProgressOverlay.h"
#include "ui/table/TableView.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using herotipstest::HeroTipsFixture;
using herotipstest::kHeroTipsWaitMs;

// Drives the strategy page through its requests to the development server and compares the rows,
// the tips view and the requests the server recorded. A test pushes a page, causes a request by a
// pull, a tap, a scroll or a direct call, and waits with settle() until none is running before it
// looks at the result. The server outlives a single request, so delays and replies set on it hold
// until they are changed or reset. The list of lastSort values is the main evidence: it shows
// which pages were asked for and in what order.
const QString kStrategyTestAction = QStringLiteral("topic.playlistwithimage");

class HeroDetailStrategyVCTest : public HeroTipsFixture {
protected:
    // The page for the hero, pushed; waits for its first reply.
    HeroDetailStrategyVC *pushedPage(const QString &heroId = QStringLiteral("101"))
    {
        // The hero is set before the push, because showing the page makes its table and that
        // already sends the first request, which needs the hero's id.
        auto *page = new HeroDetailStrategyVC;
        page->setData(hero(heroId));
        push(page);
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns one. A test goes on even if the first reply was late.
        EXPECT_TRUE(settle(page));
        return page;
    }

    // Every request answered, and a moment more for any stray one.
    static bool settle(HeroDetailStrategyVC *page)
    {
        // With no request running this is true at once, so whatever starts the request must come
        // before the call. A failed reply also ends its request and counts as settled.
        const bool done = ui::test::runUntil([page] { return page->runningRequests() == 0; }, kHeroTipsWaitMs);
        ui::test::runFor(30);
        // The count is read again because a request may have started during the extra 30 ms.
        return done && page->runningRequests() == 0;
    }

    // The lastSort of every strategy request so far, in order.
    static QStringList pagesAsked()
    {
        QStringList pages;
        for (const QJsonObject &request : server().requestsFor(kStrategyTestAction))
            pages << request.value("params").toObject().value("lastSort").toString();
        return pages;
    }

    static QStringList rowIds(HeroDetailStrategyVC *page)
    {
        QStringList ids;
        for (const auto &record : page->infos())
            ids << record->id;
        return ids;
    }

    // The failing reply stays in force for later requests too, until the server is reset or given
    // another one.
    static void failNextReplies() { server().setReply(kStrategyTestAction, 500, "<html>down</html>", "text/html"); }

    // Scrolls the table to its end and lays it out, so the last row comes in.
    static void scrollToEnd(HeroDetailStrategyVC *page)
    {
        ui::TableView *table = page->table();
        // The first layout brings contentSize up to date; the second, below, makes the cells for
        // the new offset, which is what lets the last row ask for more.
        table->layoutIfNeeded();
        // The lower bound of 0 matters when the rows are shorter than the table, or there are
        // none: the difference would be negative and pull the content down.
        table->setContentOffset(
            ui::Point(0, std::max(0.0, table->contentSize().height - table->bounds().height())));
        table->layoutIfNeeded();
    }

    static bool overlayShowing(HeroDetailStrategyVC *page)
    {
        // An overlay may still belong to the view after it has been hidden, so each one is asked
        // whether it is showing.
        for (ui::ProgressOverlay *overlay : ui::ProgressOverlay::overlaysFor(page->view()))
            if (overlay->isShowing())
                return true;
        return false;
    }
};

} // namespace

TEST_F(HeroDetailStrategyVCTest, AsksForTheFirstPageAndShowsItsRows)
{
    HeroDetailStrategyVC *page = pushedPage();
    const QList<QJsonObject> sent = server().requestsFor(kStrategyTestAction);
    // Exactly one request: making the table and showing its first rows must not also ask for a
    // second page.
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject params = sent[0].value("params").toObject();
    EXPECT_EQ(params.value("id").toString(), "101");
    EXPECT_EQ(params.value("lastSort").toString(), "0");
    EXPECT_EQ(params.value("type").toString(), "10");

    ASSERT_EQ(page->infos().size(), 10);
    EXPECT_EQ(page->infos().first()->id, "810100") << "in reply order";
    ui::TableView *table = page->table();
    EXPECT_EQ(table->numberOfRows(0), 10);
    EXPECT_TRUE(page->tipsView()->isHidden());
    EXPECT_FALSE(overlayShowing(page));
    EXPECT_FALSE(kxrefresh::headerRefreshing(table));
    EXPECT_EQ(eventCount(HeroDetailStrategyVC::AnalyticsEvent), 1);
    EXPECT_EQ(kxconfig::configBackground(page->view()), "B3");
    EXPECT_EQ(kxconfig::configBackground(table), "B3");

    // Cells exist only for rows that have been laid out; before that cellForRow() has none to
    // give.
    table->layoutIfNeeded();
    ui::TableViewCell *first = table->cellForRow(ui::IndexPath::forRow(0, 0));
    auto *cell = dynamic_cast<VeskoRecommendCell *>(first);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->saveData(), page->infos().first());
    // Row heights are worked out from the record, so the cell's real height must agree with
    // cellHeight() for the same record.
    EXPECT_DOUBLE_EQ(first->frame().height(), VeskoRecommendCell::cellHeight(page->infos().first()));
    EXPECT_EQ(table->frame(), page->view()->bounds()) << "the table fills the page";
    EXPECT_EQ(page->tipsView()->frame(), page->view()->bounds()) << "and so does the tips view, above it";
    const std::vector<ui::View *> layers = page->view()->subviews();
    // Gives a view's place among the page's subviews. They are listed from back to front, so the
    // larger index lies on top and receives the taps.
    const auto position = [&](ui::View *v) { return std::find(layers.begin(), layers.end(), v) - layers.begin(); };
    EXPECT_GT(position(page->tipsView()), position(table));
}

TEST_F(HeroDetailStrategyVCTest, AHeroWithoutStrategyShowsTheTipsView)
{
    HeroDetailStrategyVC *page = pushedPage("102");
    EXPECT_TRUE(page->infos().isEmpty());
    EXPECT_FALSE(page->tipsView()->isHidden());
    // An empty reply and a failed one show the same view with different texts, so the text is what
    // tells the two cases apart.
    EXPECT_EQ(page->tipTextLabel()->text(), HeroDetailStrategyVC::NoStrategyText);
    EXPECT_EQ(page->tipTextLabel()->font(), ui::Font::systemFont(12));
    EXPECT_EQ(page->tipTextLabel()->textColor(), QColor(0xb8, 0xb8, 0xb8));
    auto *picture = ui::test::findViewOfType<ui::ImageView>(page->tipsView());
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->image().isNull()) << "\"空白提示-加载失败\"";
    EXPECT_FALSE(overlayShowing(page));
    // With no rows the scroll stays at offset 0 and no last row comes in, so the only request on
    // record is the one from the push.
    scrollToEnd(page);
    ui::test::runFor(30);
    EXPECT_EQ(pagesAsked(), QStringList({"0"})) << "no rows, no next page";
}

TEST_F(HeroDetailStrategyVCTest, AFailureShowsItsTextAndATapOnTheTipsAsksForTheFirstPageOnly)
{
    failNextReplies();
    HeroDetailStrategyVC *page = pushedPage();
    EXPECT_TRUE(page->infos().isEmpty());
    EXPECT_FALSE(page->tipsView()->isHidden());
    EXPECT_EQ(page->tipTextLabel()->text(), HeroDetailStrategyVC::FailedText);
    EXPECT_FALSE(overlayShowing(page));

    // Restores the normal reply and also clears the recorded requests, so the list below holds
    // just what the tap causes and not the failed first request.
    server().reset();
    ui::test::tap(page->tipsView());
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(pagesAsked(), QStringList({"0"})) << "one request, for the first page";
    EXPECT_EQ(page->infos().size(), 10);
    EXPECT_TRUE(page->tipsView()->isHidden());
}

TEST_F(HeroDetailStrategyVCTest, PullsReplaceTheRowsAndAFailedPullKeepsThemUnderTheTips)
{
    HeroDetailStrategyVC *page = pushedPage();
    // Asks for the next page directly, without scrolling, so that this test does not depend on
    // which rows are visible.
    page->getMoreData();
    ASSERT_TRUE(settle(page));
    ASSERT_EQ(page->infos().size(), 20) << "a next page adds to the rows";

    // Starts the pull from code, as a finger on the table would, and so goes through the header's
    // own refresh action.
    kxrefresh::headerBeginRefreshing(page->table());
    ASSERT_TRUE(settle(page));
    EXPECT_TRUE(page->isRefresh());
    EXPECT_EQ(page->infos().size(), 10) << "the first page replaces the list";
    EXPECT_EQ(page->table()->numberOfRows(0), 10);
    EXPECT_FALSE(kxrefresh::headerRefreshing(page->table()));

    // A next page after the pull still joins the list.
    page->getMoreData();
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(page->infos().size(), 20);
    // The ids are saved before the failing pull, so the later comparison covers content and order
    // and not just the number of rows.
    const QStringList kept = rowIds(page);

    failNextReplies();
    kxrefresh::headerBeginRefreshing(page->table());
    ASSERT_TRUE(settle(page));
    // A failed first page must not empty the list: rows are replaced when a reply brings new ones,
    // not when the pull begins.
    EXPECT_EQ(rowIds(page), kept);
    EXPECT_EQ(page->table()->numberOfRows(0), 20);
    EXPECT_FALSE(page->tipsView()->isHidden());
    EXPECT_EQ(page->tipTextLabel()->text(), HeroDetailStrategyVC::FailedText);
    EXPECT_FALSE(kxrefresh::headerRefreshing(page->table()));
    EXPECT_FALSE(overlayShowing(page));
    // In order: the push, a next page, the pull, a next page, the failed pull. The fourth value is
    // "10" and not "20", so a pull also sets the paging position back.
    EXPECT_EQ(pagesAsked(), QStringList({"0", "10", "0", "10", "0"}));
}

TEST_F(HeroDetailStrategyVCTest, PagesAsTheLastRowComesInUntilAPageBringsNothing)
{
    HeroDetailStrategyVC *page = pushedPage();
    // A slow reply: the last row showing again meanwhile asks nothing more.
    server().setDelay(kStrategyTestAction, 300);
    scrollToEnd(page);
    ASSERT_EQ(page->runningRequests(), 1);
    // Going to the top and back makes the last row come in a second time, which would ask again if
    // the running request did not prevent it.
    page->table()->setContentOffset(ui::Point(0, 0));
    page->table()->layoutIfNeeded();
    scrollToEnd(page);
    EXPECT_EQ(page->runningRequests(), 1) << "one page at a time";
    ASSERT_TRUE(settle(page));
    server().setDelay(kStrategyTestAction, 0);
    EXPECT_EQ(page->infos().size(), 20);

    // The first round asks from 20 and gets the last five rows, the second asks from 25 and gets
    // none, and the other two must ask nothing. A short page is therefore not taken as the end; an
    // empty one is.
    for (int i = 0; i < 4; ++i) {
        scrollToEnd(page);
        ASSERT_TRUE(settle(page));
    }
    EXPECT_EQ(pagesAsked(), QStringList({"0", "10", "20", "25"}));
    EXPECT_EQ(page->infos().size(), 25);
    EXPECT_EQ(rowIds(page).last(), "810124");
    // removeDuplicates() returns how many entries it removed, so 0 means that the 25 ids all
    // differ. It works on a temporary list and leaves the page's rows alone.
    EXPECT_EQ(rowIds(page).removeDuplicates(), 0) << "no item twice";
    // The empty last page must not bring up the tips view, which is for a list without rows or a
    // failure.
    EXPECT_TRUE(page->tipsView()->isHidden());
}

TEST_F(HeroDetailStrategyVCTest, ARowOpensItsNewsDetailAndIsDeselected)
{
    HeroDetailStrategyVC *page = pushedPage();
    ui::TableView *table = page->table();
    table->layoutIfNeeded();
    // Row 2 of section 0. A row other than the first shows that the tapped index is what picks the
    // record.
    ui::TableViewCell *cell = table->cellForRow(ui::IndexPath::forRow(2, 0));
    ASSERT_TRUE(cell);
    ui::test::tap(cell);
    // Waits for any other controller on top; the cast after it then checks that it is the news
    // detail.
    ASSERT_TRUE(ui::test::runUntil([this, page] { return navigation->topViewController() != page; }));
    auto *detail = dynamic_cast<FeedInfomationVC *>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->feedId(), page->infos().at(2)->id);
    // The selection is cleared when the row opens, so no row is still marked when the user comes
    // back.
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
}
