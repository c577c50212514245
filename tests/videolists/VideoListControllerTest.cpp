/*
 * Drives the video list page inside a navigation controller against the fixture's local server and
 * checks its header, rows, requests and error paths. Any failing reply is set up before the page
 * is shown, because showing it starts the loading. The page asks for supersubject.info first and
 * for supersubject.list once that has succeeded; the cases wait on a condition and then read the
 * recorded requests. The static helpers for blur, fade, title colour and back pan are called
 * directly, without a page.
 */
#include "VideoListsFixture.h"

#include "../core/ColorTableBundle.h"

#include "video/VideoListCell.h"
#include "video/VideoListController.h"
#include "video/VideoTagController.h"

#include "news/FeedInfomationVC.h"

#include "core/kxl3.h"
#include "ui/controls/ImageNamed.h"
#include "ui/table/TableView.h"

#include <QJsonArray>

namespace videoliststest {
namespace {

class VideoListControllerTest : public VideoListsFixture {
protected:
    static std::shared_ptr<SubData> subject(const QString &id, const QString &name, const QString &pic)
    {
        return SubData::createWithDictionary(
            QVariantMap{{"id", id}, {"name", name}, {"exinfo", QVariantMap{{"pic", pic}}}});
    }
    VideoListController *openSubject(std::shared_ptr<SubData> data)
    {
        auto *made = new VideoListController();
        // The subject goes in before the page is shown, so that it is there when the page builds
        // its header and sends its first request.
        made->setSubData(std::move(data));
        page = showInNavigation(made);
        return page;
    }
    bool waitForRows(size_t rows)
    {
        return waitFor([&] { return page->list() && page->list()->dataArray().size() == rows; });
    }
    static QString cover() { return server().baseUrl() + "/files/images/green.jpg"; }

    // Null until openSubject sets it; waitForRows dereferences it unchecked, so it must not be
    // called earlier.
    VideoListController *page = nullptr;
};

TEST_F(VideoListControllerTest, TheHeaderShowsTheSubjectOverItsBlurredCoverAndTheFirstPageFollows)
{
    openSubject(subject("5021", "上单集锦", cover()));
    const double w = screenWidth();
    EXPECT_EQ(page->title(), "上单集锦");
    ASSERT_TRUE(waitForRows(10));
    EXPECT_EQ(page->headerView()->frame().size, ui::Size(w, 178.0 / 375 * w));
    EXPECT_EQ(page->albumDetail()->frame(), ui::Rect(0, 64.0 / 375 * w, w, 112.0 / 375 * w));
    EXPECT_EQ(page->iconView()->frame(), ui::Rect(12, 6, 96.0 / 375 * w, 96.0 / 375 * w));
    EXPECT_EQ(page->titleLabel()->text(), "《上单集锦》");
    EXPECT_EQ(page->descLabel()->text(), "上单集锦的精彩视频");
    EXPECT_EQ(page->nickname(), "上单集锦");
    ASSERT_TRUE(page->placeTitle());
    EXPECT_EQ(page->placeTitle()->text(), "上单集锦");
    ASSERT_TRUE(waitFor([&] { return !page->iconView()->isHidden() && !page->coverBackground()->image().isNull(); }));
    // A failed cover also ends with a picture here, so not being null is not enough: the image
    // must differ from the fallback.
    EXPECT_NE(page->coverBackground()->image().qimage(), ui::imageNamed(VideoListController::CoverFallback).qimage());
    const auto list = server().requestsFor("supersubject.list");
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].value("params").toObject().value("subId").toString(), "5021");
    EXPECT_EQ(list[0].value("params").toObject().value("lastId").toString(), "0");

    // Coming back from a pushed screen keeps the rows and asks for nothing.
    auto *other = new VideoTagController();
    navigation->pushViewController(other, false);
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == other; }));
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == page; }));
    // Gives a wrongly repeated request time to go out before the count is read.
    ui::test::runFor(50);
    EXPECT_EQ(requestCount("supersubject.info"), 1);
    EXPECT_EQ(page->list()->dataArray().size(), 10u);
}

TEST_F(VideoListControllerTest, ACoverThatFailsShowsTheDefaultHeaderPicture)
{
    openSubject(subject("5021", "上单集锦", server().baseUrl() + "/files/images/none.jpg"));
    // The icon is unhidden after a failed load as well, with no image in it, so its visibility
    // marks the end of the load either way.
    ASSERT_TRUE(waitFor([&] { return !page->iconView()->isHidden(); }));
    EXPECT_EQ(page->coverBackground()->image().qimage(), ui::imageNamed(VideoListController::CoverFallback).qimage());
    EXPECT_TRUE(page->iconView()->image().isNull());
}

TEST_F(VideoListControllerTest, TheHeaderBackgroundIsTheCoversMiddleHalfBlurredAndDarkened)
{
    // Red quarters above and below a grey middle: the crop leaves no red.
    QImage fixture(100, 200, QImage::Format_ARGB32);
    fixture.fill(Qt::red);
    for (int y = 50; y < 150; ++y)
        for (int x = 0; x < 100; ++x)
            fixture.setPixelColor(x, y, QColor(128, 128, 128));
    const ui::Image blurred = VideoListController::headerBackground(ui::Image(fixture, 2));
    ASSERT_FALSE(blurred.isNull());
    const QImage pixels = blurred.qimage();
    // The crop keeps the full width and half the height: a fixture of 100 by 200 must give a
    // square, since 2 * height = 200 * width / 100.
    EXPECT_EQ(pixels.height() * 2, fixture.height() * pixels.width() / fixture.width());
    // Grey keeps no colour to saturate; black at 40 % leaves 60 % of it.
    for (const QPoint p : {QPoint(pixels.width() / 2, 0), QPoint(pixels.width() / 2, pixels.height() / 2),
                           QPoint(0, pixels.height() - 1)}) {
        // 128 * 0.6 is 76.8, so about 77 in each channel. Red bleeding in from outside the crop
        // would show first at the top and bottom edge, where two of the points lie.
        const QColor c = pixels.pixelColor(p);
        EXPECT_NEAR(c.red(), 77, 6) << p.x() << "," << p.y();
        EXPECT_NEAR(c.green(), 77, 6) << p.x() << "," << p.y();
        EXPECT_NEAR(c.blue(), 77, 6) << p.x() << "," << p.y();
    }
}

TEST_F(VideoListControllerTest, TheStandInBarFadesInOverTheHeader)
{
    struct Case {
        const char *desc;
        double offset;
        double opacity;
    };
    // The fade runs over 178 - 64 = 114 points of scrolling. An offset of 57 gives 0.5, while 11.4
    // still gives 0 and not 0.1, so small offsets leave the bar invisible. Outside the range the
    // result is clamped: -20 gives 0 and 228 gives 1.
    const double header = 178, bar = 64, range = header - bar;
    for (const Case c : {Case{"half", range / 2, 0.5}, Case{"a tenth", range / 10, 0}, Case{"pulled down", -20, 0},
                         Case{"beyond", range * 2, 1}, Case{"at the top", 0, 0}})
        EXPECT_DOUBLE_EQ(VideoListController::placeholderOpacity(c.offset, header, bar), c.opacity) << c.desc;
}

TEST_F(VideoListControllerTest, TheStandInTitleTakesT11AsAGradientOrAsOnePlainColour)
{
    {
        ColorTableBundle bundle({{"T11", "ffffff-ffe0d2"}});
        ui::OutlineLabel label;
        VideoListController::applyTitleColor(&label);
        // The two halves land in reverse: the part after the dash is the start colour, the part
        // before it the end colour.
        EXPECT_EQ(label.gradientStartColor(), QColor("#ffe0d2"));
        EXPECT_EQ(label.gradientEndColor(), QColor("#ffffff"));
        EXPECT_NEAR(label.textShadowColor().alphaF(), 0.3, 0.01);
        EXPECT_EQ(label.textShadowOffset(), ui::Size(0, 1.5));
    }
    {
        ColorTableBundle bundle({{"T11", "336699"}});
        ui::OutlineLabel label;
        VideoListController::applyTitleColor(&label);
        EXPECT_FALSE(label.hasGradient());
        EXPECT_EQ(label.textColor(), QColor("#336699"));
    }
}

TEST_F(VideoListControllerTest, AFailedHeaderShowsItsErrorAndAsksForNoPosts)
{
    failWith500("supersubject.info");
    // An earlier toast would satisfy the wait below at once, so it is cleared before the page
    // opens.
    clearToast();
    openSubject(subject("5021", "上单集锦", cover()));
    ASSERT_TRUE(waitFor([] { return !lastToast().isEmpty(); }));
    ui::test::runFor(50);
    EXPECT_EQ(requestCount("supersubject.list"), 0);
    EXPECT_TRUE(page->list()->isEmpty());
}

TEST_F(VideoListControllerTest, FailedPostsWithoutRowsOfferAReloadOfHeaderAndFirstPage)
{
    failWith500("supersubject.list");
    openSubject(subject("5021", "上单集锦", cover()));
    ui::Button *reload = nullptr;
    ASSERT_TRUE(waitFor([&] { return (reload = kxl3::NoDataButton(page)) && !reload->isHidden(); }));
    // Drops the 500 reply before the tap. The count of one info request below also needs the first
    // opening's requests gone from the record.
    server().reset();
    ui::test::tap(reload);
    ASSERT_TRUE(waitForRows(10));
    EXPECT_EQ(requestCount("supersubject.info"), 1);
    EXPECT_EQ(server().requestsFor("supersubject.list").front().value("params").toObject().value("lastId").toString(), "0");
}

TEST_F(VideoListControllerTest, ALaterPageThatFailsKeepsTheRowsAndSaysWhy)
{
    openSubject(subject("5021", "上单集锦", cover()));
    ASSERT_TRUE(waitForRows(10));
    failWith500("supersubject.list");
    clearToast();
    // Asks for page 2 directly instead of scrolling; the id of the last row passed here becomes
    // the request's lastId.
    page->tableVCGetDataWithLastItemPageDesc(*page->list(), page->list()->dataArray().back(), 2, false);
    ASSERT_TRUE(waitFor([] { return !lastToast().isEmpty(); }));
    EXPECT_EQ(page->list()->dataArray().size(), 10u);
    EXPECT_FALSE(kxl3::NoDataButton(page) && !kxl3::NoDataButton(page)->isHidden());
    // The first page's request is in the record too, so the latest one is read. 502110 is the id
    // of the tenth row of subject 5021.
    EXPECT_EQ(server().requestsFor("supersubject.list").back().value("params").toObject().value("lastId").toString(),
              "502110");
}

TEST_F(VideoListControllerTest, ANewsRowOpensTheNewsDetailByItsId)
{
    openSubject(subject("5021", "上单集锦", cover()));
    ASSERT_TRUE(waitForRows(10));
    ui::TableViewCell *cell = nullptr;
    // The cell exists only once the table has laid out its row, so the lookup repeats until it
    // gives one. Row 2 is the third post, hence the id 502103.
    ASSERT_TRUE(waitFor([&] { return (cell = page->list()->tableView()->cellForRow(ui::IndexPath::forRow(2, 0))); }));
    ui::test::tap(cell);
    auto *news = waitForTop<FeedInfomationVC>();
    ASSERT_TRUE(news);
    EXPECT_EQ(news->feedId(), "502103");
}

TEST_F(VideoListControllerTest, TheTagScreenOpensAListWithoutASubject)
{
    auto *tags = showInNavigation(new VideoTagController());
    EXPECT_EQ(tags->title(), "精彩绝杀");
    ASSERT_TRUE(tags->tagButton());
    EXPECT_EQ(tags->tagButton()->frame(), ui::Rect(100, 100, 100, 100));
    ui::test::tap(tags->tagButton());
    auto *list = waitForTop<VideoListController>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->videoTagTitle(), "精彩绝杀");
    EXPECT_FALSE(list->subData());
    ASSERT_TRUE(waitFor([] { return requestCount("supersubject.list") == 1; }));
    // A missing key reads as an empty text as well, so this accepts a subId that is empty or left
    // out.
    EXPECT_EQ(server().requestsFor("supersubject.info").front().value("params").toObject().value("subId").toString(), "");
    EXPECT_EQ(server().requestsFor("supersubject.list").front().value("params").toObject().value("subId").toString(), "");
}

TEST_F(VideoListControllerTest, TheBackPanPlacesPagesDrawnUnderAClearBar)
{
    const ui::Rect screen = ui::Screen::bounds();
    ui::ViewController clear, plain;
    clear.view()->setTag(VideoListController::ClearBarPageTag);
    plain.view()->setFrame(ui::Rect(0, 0, screen.width(), screen.height()));
    // In both calls the second controller is the one placed. Without the tag it starts below the
    // 64 point bar and loses that height; with the tag it gets the whole screen. On a screen 667
    // high that is 603 against 667.
    VideoListController::panBackRule(&clear, &plain);
    EXPECT_EQ(plain.view()->frame(), ui::Rect(0, 64, screen.width(), screen.height() - 64));
    clear.view()->setFrame(ui::Rect(0, 64, screen.width(), screen.height() - 64));
    VideoListController::panBackRule(&plain, &clear);
    EXPECT_EQ(clear.view()->frame(), ui::Rect(0, 0, screen.width(), screen.height()));
}

} // namespace
} // namespace videoliststest
