/*
 * Drives the video search screen with simulated taps and a test server, and checks the keyword
 * sent, the rows, the empty and failure states and the screens opened from a row. Most tests
 * prepare a reply, call openSearch to put the screen in a navigation stack, submit, and then wait
 * on the event loop, because replies arrive later. Where no reply is prepared, the server's
 * default one fills a page of ten rows. The helpers share the search pointer, so openSearch has to
 * run before those that read it.
 */
#include "VideoListsFixture.h"

#include "video/KXVideoSearchVC.h"
#include "video/SearchKeyWord.h"
#include "video/VideoListCell.h"
#include "video/VideoTagController.h"

#include "news/FeedInfomationVC.h"
#include "post/VZFeedDetailVC.h"

#include "core/kxl3.h"
#include "ui/table/TableView.h"
#include "ui/text/Label.h"

#include <QJsonArray>

namespace videoliststest {
namespace {

// A search reply around the given hits. The page size travels as text and stays 10 unless changed,
// so three hits make a short page that ends paging.
QJsonObject hits(const QJsonArray &data, int listSize = 10)
{
    return {{"code", 200}, {"data", data}, {"list_size", QString::number(listSize)}};
}

// The type decides what a tapped row opens: "2" leads to the news detail, "1" and the empty text
// to the post detail.
QJsonObject hit(const char *id, const char *type, const char *title = "绝杀")
{
    return QJsonObject{{"id", id}, {"type", type}, {"title", title}};
}

class KXVideoSearchVCTest : public VideoListsFixture {
protected:
    // The hot word is set before the screen is shown, so that it is there when the search field is
    // first built. The kept pointer serves the other helpers.
    KXVideoSearchVC *openSearch(const QString &hotWord)
    {
        auto *made = new KXVideoSearchVC();
        made->setHotSearchWords(hotWord);
        search = showInNavigation(made);
        return search;
    }
    // The number is the exact total of requests, so one too many also fails the wait. Both
    // conditions are needed: the count alone holds while the reply is still under way, and "not
    // loading" alone holds before anything was sent.
    bool waitForSearch(int requests)
    {
        return waitFor([&] { return requestCount("supersubject.search") == requests && search->list()->isLoading() == false; });
    }
    // Reads the request at that index without checking that it exists, so call it after
    // waitForSearch.
    QString sentKeyword(int index = 0) const
    {
        return server().requestsFor("supersubject.search").at(index).value("params").toObject().value("keyword").toString();
    }
    // Asks again until the table has made the row's cell, since rows appear after a layout pass.
    // Returns null when the wait runs out, hence the checks on the result.
    ui::TableViewCell *rowCell(int row)
    {
        ui::TableViewCell *cell = nullptr;
        waitFor([&] { return (cell = search->list()->tableView()->cellForRow(ui::IndexPath::forRow(row, 0))); });
        return cell;
    }
    bool emptyStateShown() const { return search->placeHolderView() && !search->placeHolderView()->isHidden(); }

    KXVideoSearchVC *search = nullptr;
};

TEST_F(KXVideoSearchVCTest, TheHotWordIsThePlaceholderAndAnEmptySubmitSearchesItWithoutSpaces)
{
    openSearch("绝杀 集锦");
    EXPECT_EQ(search->searchField()->placeholder(), "绝杀 集锦");
    EXPECT_EQ(search->searchField()->placeholderColor(), KXAppEngine::colorForColorKey("T2"));
    EXPECT_DOUBLE_EQ(search->searchFrame()->frame().width(), screenWidth() - 110);
    ui::test::tap(search->searchButton());
    ASSERT_TRUE(waitForSearch(1));
    EXPECT_EQ(sentKeyword(), "绝杀集锦");
    EXPECT_EQ(search->searchField()->text(), "绝杀集锦");
    // "0" as lastId asks for the first page.
    const QJsonObject params = server().requestsFor("supersubject.search").front().value("params").toObject();
    EXPECT_EQ(params.value("alias").toString(), "subject_video");
    EXPECT_EQ(params.value("lastId").toString(), "0");
    ASSERT_TRUE(waitFor([&] { return search->list()->dataArray().size() == 10; }));
    EXPECT_FALSE(emptyStateShown());
    EXPECT_TRUE(search->moreAllowed()) << "a full page may have more";
}

// The hot word counts only when the field is empty: " a b " gives "ab" despite it. The tab and the
// ideographic space U+3000 stay, so this is no general whitespace trim.
TEST_F(KXVideoSearchVCTest, SubmittingOnlyTakesOutPlainSpaces)
{
    EXPECT_EQ(KXVideoSearchVC::searchText("", "绝杀 集锦"), "绝杀集锦");
    EXPECT_EQ(KXVideoSearchVC::searchText("", ""), "");
    EXPECT_EQ(KXVideoSearchVC::searchText(" a b ", "hot"), "ab");
    EXPECT_EQ(KXVideoSearchVC::searchText("a\tb\u3000c", ""), "a\tb\u3000c");
}

TEST_F(KXVideoSearchVCTest, WithoutAHotWordAnEmptySubmitSearchesTheEmptyText)
{
    openSearch("");
    EXPECT_EQ(search->searchField()->placeholder(), "");
    search->search();
    ASSERT_TRUE(waitForSearch(1));
    EXPECT_EQ(sentKeyword(), "");
}

TEST_F(KXVideoSearchVCTest, AShortFirstPageStopsPagingAndNoHitsSayNoResults)
{
    answer("supersubject.search", hits({hit("1", "1"), hit("2", "1"), hit("3", "1")}));
    openSearch("");
    search->searchField()->setText("绝杀");
    search->search();
    ASSERT_TRUE(waitFor([&] { return search->list()->dataArray().size() == 3; }));
    EXPECT_FALSE(search->moreAllowed());
    EXPECT_TRUE(search->list()->hideMoreCell());
    // Asks for page 2 directly, as scrolling to the end would. A request that must not happen
    // cannot be waited for, so the loop runs a little before the count is read again.
    search->tableVCGetDataWithLastItemPageDesc(*search->list(), search->list()->dataArray().back(), 2, false);
    ui::test::runFor(50);
    EXPECT_EQ(requestCount("supersubject.search"), 1);

    answer("supersubject.search", hits({}));
    search->searchField()->setText("没有");
    search->search();
    ASSERT_TRUE(waitFor([&] { return search->list()->isEmpty() && emptyStateShown(); }));
    EXPECT_TRUE(ui::test::findViewWithText(search->placeHolderView(), KXVideoSearchVC::NoResultText));
}

TEST_F(KXVideoSearchVCTest, NewsHitsOpenTheNewsDetailAndOtherHitsThePostDetailById)
{
    // The ids rise with the rows, so row 1 must open 12 and row 2 must open 13, which is the 11 +
    // row checked below.
    answer("supersubject.search", hits({hit("11", "2"), hit("12", "1"), hit("13", "")}));
    openSearch("");
    search->search();
    ASSERT_TRUE(waitFor([&] { return search->list()->dataArray().size() == 3; }));
    ui::test::tap(rowCell(0));
    auto *news = waitForTop<FeedInfomationVC>();
    ASSERT_TRUE(news);
    EXPECT_EQ(news->feedId(), "11");
    for (int row : {1, 2}) {
        navigation->popViewControllerAnimated(false);
        // The search screen has to be on top again before the next tap, or the tap would meet the
        // screen just left.
        ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == search; }));
        ui::test::tap(rowCell(row));
        auto *post = waitForTop<VZFeedDetailVC>();
        ASSERT_TRUE(post) << row;
        EXPECT_EQ(post->feedID(), QString::number(11 + row)) << row;
    }
}

TEST_F(KXVideoSearchVCTest, RowsMarkTheSearchTextWhateverItsCase)
{
    openSearch("");
    search->searchField()->setText("PENTAKILL");
    search->search();
    ASSERT_TRUE(waitFor([&] { return !search->list()->isEmpty(); }));
    auto *row = dynamic_cast<VideoListCell *>(rowCell(0));
    ASSERT_TRUE(row);
    // The row keeps the text in lower case, yet the mark must start where "PentaKill" stands in
    // the title as written.
    EXPECT_EQ(row->searchString(), "pentakill");
    EXPECT_EQ(VideoListCell::highlightStart(row->titleLabel()->text(), row->searchString()),
              row->titleLabel()->text().indexOf("PentaKill"));
    const ui::TextAttributes marked =
        row->titleLabel()->attributedText().attributesAt(int(row->titleLabel()->text().indexOf("PentaKill")));
    EXPECT_EQ(marked.foregroundColor, KXAppEngine::colorForColorKey("T7"));
}

TEST_F(KXVideoSearchVCTest, TheKeyboardComesUpOnTheFirstAppearanceOnly)
{
    openSearch("绝杀 集锦");
    ASSERT_TRUE(waitFor([&] { return search->searchField()->isFirstResponder(); }));
    ASSERT_TRUE(waitFor([&] { return search->editingCover() != nullptr; }));
    EXPECT_EQ(search->editingCover()->tag(), KXVideoSearchVC::EditingCoverTag);
    EXPECT_EQ(search->editingCover()->frame(), search->view()->bounds());
    ui::test::tap(search->editingCover());
    ASSERT_TRUE(waitFor([&] { return !search->searchField()->isFirstResponder() && !search->editingCover(); }));

    // Covering the screen and coming back makes it appear a second time, which must leave the
    // keyboard down.
    auto *other = new VideoTagController();
    navigation->pushViewController(other, false);
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == other; }));
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == search; }));
    ui::test::runFor(50);
    EXPECT_FALSE(search->searchField()->isFirstResponder());
    EXPECT_FALSE(search->isFirstAppearance());
}

TEST_F(KXVideoSearchVCTest, AFailureWithHitsSaysWhyAndWithoutOffersTheSamePageAgain)
{
    failWith500("supersubject.search");
    openSearch("");
    search->search();
    ui::Button *reload = nullptr;
    ASSERT_TRUE(waitFor([&] { return (reload = kxl3::NoDataButton(search)) && !reload->isHidden(); }));
    // Lifts the failure so that the retry succeeds, and drops the earlier requests so that front()
    // is the retry.
    server().reset();
    ui::test::tap(reload);
    ASSERT_TRUE(waitFor([&] { return search->list()->dataArray().size() == 10; }));
    EXPECT_EQ(server().requestsFor("supersubject.search").front().value("params").toObject().value("lastId").toString(),
              "0");

    failWith500("supersubject.search");
    // An older toast would end the wait below at once.
    clearToast();
    // With rows on screen a failed page 2 shows a toast and leaves the ten rows as they were.
    search->tableVCGetDataWithLastItemPageDesc(*search->list(), search->list()->dataArray().back(), 2, false);
    ASSERT_TRUE(waitFor([] { return !lastToast().isEmpty(); }));
    EXPECT_EQ(search->list()->dataArray().size(), 10u);
}

} // namespace
} // namespace videoliststest
