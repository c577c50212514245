// The wallpaper section against the development server: tag order and the
// title bar, the grid without tags, the paging cursor and page size, one
// page request at a time, the grid's metrics, the viewer a wallpaper opens,
// the album cell, and a failing tag request.
#include "SurroundFixture.h"

#include "guide/KXPaperAlbumCell.h"
#include "guide/KXPaperCell.h"
#include "guide/SurroundTags.h"
#include "guide/model/PaperSubData.h"

#include "comment/ZKFacebookImageViewer.h"
#include "comment/ZKFacebookImageViewerCell.h"
#include "photos/AssetsLibrary.h"
#include "ui/Screen.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "core/kxplaceholder.h"
#include "ui/scroll/RefreshFooter.h"
#include "ui/testing/TouchInput.h"

#include <QDateTime>
#include <QJsonDocument>

namespace {

// Opens the wallpaper screen in a navigation stack and compares what the grids show with the
// requests the development server recorded. A test that needs its own tag reply sets it before
// opening the screen, because opening it sends the tag request. Control then goes from the tags to
// the grids, from a grid to its page requests, and from a tapped cell to the image viewer. Waiting
// goes through waitForPapers, which also requires that no page request is still open. The tag
// parser and the album cell are tested on plain values, without a server.
class WallPaperTest : public SurroundTest {
protected:
    static bool waitForPapers(KXPaperListVC *grid, size_t count = 1)
    {
        // The collection view may not exist yet, so it is checked first. A handle of -1 means that
        // no page request is running; the entries alone would not do, since a page asked for while
        // another runs is refused.
        return ui::test::runUntil([&] {
            return grid->paperCollectionView() && grid->paperCollectionView()->dataArray().size() >= count
                && grid->getDataHandl() == -1;
        },
                                  10000);
    }
    static QString lastPaperId(KXPaperListVC *grid)
    {
        // The grid must hold at least one wallpaper, as back() on an empty list is undefined. The
        // id is the cursor the next page request has to carry.
        return std::any_cast<std::shared_ptr<WallPaperData>>(grid->paperCollectionView()->dataArray().back())->id;
    }
};

QVariantMap tag(const char *id, const char *name, const QVariant &isParent)
{
    QVariantMap entry{{"id", id}, {"name", name}};
    // An invalid QVariant leaves the key out altogether, which is how a case gets an entry without
    // is_parent.
    if (isParent.isValid())
        entry.insert("is_parent", isParent);
    return entry;
}

TEST(SurroundTagsTest, TagsWithoutParentsComeFirstInReverseThenTheRestInOrder)
{
    // The expected order is what comes of putting a tag with 0 at the front when it is met and one
    // with 1 at the end. For A1 B0 C1 D0 the list grows as A, then B A, then B A C, then D B A C.
    const struct {
        const char *desc;
        QVariant reply;
        // No value means that the reply is refused; an empty string means that it is accepted and
        // holds no tags.
        std::optional<QString> names;
    } cases[] = {
        {"A1 B0 C1 D0",
         QVariantMap{{"data", QVariantList{tag("1", "A", "1"), tag("2", "B", "0"), tag("3", "C", "1"),
                                           tag("4", "D", "0")}}},
         QString("D,B,A,C")},
        {"a missing is_parent counts as 0, a number as its value",
         QVariantMap{{"data", QVariantList{tag("1", "A", 1), tag("2", "B", QVariant()), tag("3", "C", 0)}}},
         QString("C,B,A")},
        {"an entry without name or id is left out",
         QVariantMap{{"data", QVariantList{tag("", "A", "1"), tag("2", "", "1"), tag("3", "C", "1")}}},
         QString("C")},
        {"an empty list", QVariantMap{{"data", QVariantList{}}}, QString("")},
        {"data that is no list", QVariantMap{{"data", QVariantMap{{"id", "1"}}}}, std::nullopt},
        {"a reply that is no dictionary", QVariantList{tag("1", "A", "1")}, std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<SurroundTags> tags = SurroundTags::fromReply(c.reply);
        // This has to stop the test on a mismatch, because *c.names below may be read only when
        // both sides have a value.
        ASSERT_EQ(tags.has_value(), c.names.has_value()) << c.desc;
        if (tags) {
            EXPECT_EQ(tags->names.join(','), *c.names) << c.desc;
            // Names and ids belong together by index, so an entry that is left out has to be
            // missing from both lists.
            EXPECT_EQ(tags->ids.size(), tags->names.size()) << c.desc;
        }
    }
}

TEST_F(WallPaperTest, TagsBecomeTitledGridsThatLoadWhenFirstShown)
{
    WallPaperViewController *screen = openWallpapers();
    ASSERT_NE(screen, nullptr);
    KXTitleSegmentVC *segment = segmentOf(screen);
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->titleArr(), QStringList({"活动壁纸", "英雄壁纸"}));
    const QList<QJsonObject> aliases = waitForRequests(kPageAliasApi);
    ASSERT_EQ(aliases.size(), 1);
    EXPECT_EQ(paramsOf(aliases[0]).value("alias"), "subject_wallpaper");

    auto *first = pageOf<KXPaperListVC>(screen, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->tagID(), QString("21"));
    ASSERT_TRUE(waitForPapers(first, 15));
    // With a title bar the grid gives up TaggedInset of the screen's height; the untagged grid
    // further down gives up UntaggedInset instead.
    EXPECT_EQ(first->paperCollectionView()->frame().height(),
              ui::Screen::bounds().height() - KXPaperListVC::TaggedInset);
    const QList<QJsonObject> pages = server().requestsFor(kAroundApi);
    // At least one request is required and the first one compared, so a request from another grid
    // does not matter here.
    ASSERT_GE(pages.size(), 1);
    // Comparing the whole map makes an additional parameter fail too. A lastId of "0" asks for the
    // first page.
    EXPECT_EQ(paramsOf(pages[0]), (QVariantMap{{"lastId", "0"}, {"type", "1"}, {"tagId", "21"}}));
}

TEST_F(WallPaperTest, AGridFarFromTheShownOneWaitsAndKeepsItsWallpapersWhenShownAgain)
{
    // Three tags put the last grid two places from the shown one. B has is_parent 0 and moves to
    // the front, so the grids stand for the tags 21, 2 and 22.
    server().setReply(kPageAliasApi, 200,
                      R"({"code":200,"message":"","data":[{"id":"2","name":"A","is_parent":"1"},)"
                      R"({"id":"21","name":"B","is_parent":"0"},{"id":"22","name":"C","is_parent":"1"}]})");
    WallPaperViewController *screen = openWallpapers();
    KXTitleSegmentVC *segment = segmentOf(screen);
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->titleArr(), QStringList({"B", "A", "C"}));
    auto *first = pageOf<KXPaperListVC>(screen, 0);
    auto *last = pageOf<KXPaperListVC>(screen, 2);
    ASSERT_TRUE(first && last);
    ASSERT_TRUE(waitForPapers(first, 15));
    // That something is not sent can be checked only after it has had time to happen.
    ui::test::runFor(200);
    // Reads the server's record anew on every call, so the counts before and after a page change
    // can be compared.
    const auto tagsAsked = [] {
        QStringList tags;
        for (const QJsonObject &request : server().requestsFor(kAroundApi))
            tags << paramsOf(request).value("tagId").toString();
        return tags;
    };
    EXPECT_FALSE(tagsAsked().contains("22")) << tagsAsked().join(',').toStdString();
    EXPECT_FALSE(last->isRefresh());

    selectPage(segment, 2);
    ASSERT_TRUE(waitForPapers(last, 15));
    // isRefresh was false before the grid was first shown and is true from then on, which goes
    // with the single request for tag 22.
    EXPECT_TRUE(last->isRefresh());
    EXPECT_EQ(tagsAsked().count("22"), 1);
    // The total over all tags is kept, so a reload of any of the three grids on the way back and
    // forth would show.
    const qsizetype asked = tagsAsked().size();
    selectPage(segment, 0);
    selectPage(segment, 2);
    ui::test::runFor(200);
    EXPECT_EQ(tagsAsked().size(), asked) << "shown again, a grid keeps what it has";
    EXPECT_EQ(last->paperCollectionView()->dataArray().size(), 15u);
}

TEST_F(WallPaperTest, PagesFollowTheLastWallpaperAndStopBelowThePageSize)
{
    server().setReply(kPageAliasApi, 200, R"({"code":200,"message":"","data":[]})");
    WallPaperViewController *screen = openWallpapers();
    ASSERT_NE(screen, nullptr);
    auto *grid = pageOf<KXPaperListVC>(screen, 0);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(segmentOf(screen), nullptr) << "no tags, no title bar";
    ASSERT_TRUE(waitForPapers(grid, 15));
    EXPECT_EQ(grid->tagID(), QString(""));
    EXPECT_EQ(grid->paperCollectionView()->frame().height(),
              ui::Screen::bounds().height() - KXPaperListVC::UntaggedInset);
    EXPECT_EQ(grid->paperCollectionView()->pageSize(), 15u);

    // Pages 2 and 3 (15 and 10 of 40): each asks after the last one shown.
    QStringList cursors;
    // The totals are 15 + 15 = 30 and 30 + 10 = 40. The cursor is taken before the footer starts,
    // since afterwards the last entry belongs to the new page.
    for (size_t loaded : {30u, 40u}) {
        cursors << lastPaperId(grid);
        ui::RefreshComponent *footer = grid->paperCollectionView()->refreshFooter();
        ASSERT_NE(footer, nullptr);
        footer->beginRefreshing();
        ASSERT_TRUE(waitForPapers(grid, loaded));
    }
    const QList<QJsonObject> pages = server().requestsFor(kAroundApi);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(paramsOf(pages[0]), (QVariantMap{{"lastId", "0"}, {"type", "1"}, {"tagId", ""}}));
    EXPECT_EQ(paramsOf(pages[1]).value("lastId").toString(), cursors[0]);
    EXPECT_EQ(paramsOf(pages[2]).value("lastId").toString(), cursors[1]);
    // The two cursors lie 15 apart, which is one full page of descending ids.
    EXPECT_EQ(cursors, QStringList({"1026", "1011"}));
    auto *footer = dynamic_cast<ui::RefreshFooter *>(grid->paperCollectionView()->refreshFooter());
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->state(), ui::RefreshComponent::State::NoMoreData) << "10 is fewer than the page size";
}

TEST_F(WallPaperTest, ARefreshWhileAPageRunsSendsNothing)
{
    server().setReply(kPageAliasApi, 200, R"({"code":200,"message":"","data":[]})");
    // The delay keeps the first page request open long enough for the second one to meet it.
    server().setDelay(kAroundApi, 1500);
    WallPaperViewController *screen = openWallpapers();
    auto *grid = pageOf<KXPaperListVC>(screen, 0);
    ASSERT_NE(grid, nullptr);
    waitForRequests(kAroundApi);
    // A precondition of the test: with the handle at -1 the call below would be an ordinary
    // refresh and not a refused one.
    ASSERT_NE(grid->getDataHandl(), -1);
    int answered = 0;
    // Calls the grid's paging method directly, as the collection view would for a refresh. Both
    // blocks raise the same counter, so an answer by either one is noticed.
    grid->collectionViewPageSizePageIndexSuccessFailure(
        *grid->paperCollectionView(), 20, 0, [&](const std::vector<std::any> &) { ++answered; },
        [&](const fnd::Error &) { ++answered; });
    server().setDelay(kAroundApi, 0);
    ASSERT_TRUE(waitForPapers(grid, 15));
    // Gives a stray second request or a late answer time to show before the counts are read.
    ui::test::runFor(200);
    EXPECT_EQ(server().requestsFor(kAroundApi).size(), 1);
    EXPECT_EQ(answered, 0) << "the refused request answers neither block";
}

TEST_F(WallPaperTest, ThreeWallpapersARowAndTheViewerStartsAtTheTappedOne)
{
    server().setReply(kPageAliasApi, 200, R"({"code":200,"message":"","data":[]})");
    WallPaperViewController *screen = openWallpapers();
    auto *grid = pageOf<KXPaperListVC>(screen, 0);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(waitForPapers(grid, 15));
    KXRefreshCollectionView *papers = grid->paperCollectionView();
    papers->setFrame(ui::Rect(0, 0, 320, papers->frame().height()));
    papers->layoutIfNeeded();
    // At a width of 320 four gaps of 5 leave 300 points, so an item is 100 wide and the columns
    // start at 5, 110 and 215. Item 3 wraps to the second row at 5 + 211 + 5 = 221.
    const struct {
        int item;
        double x, y;
    } cases[] = {{0, 5, 5}, {1, 110, 5}, {2, 215, 5}, {3, 5, 221}};
    for (const auto &c : cases) {
        ui::CollectionViewCell *cell = papers->cellForItem(ui::IndexPath::forItem(c.item, 0));
        ASSERT_NE(cell, nullptr) << c.item;
        EXPECT_EQ(cell->frame(), ui::Rect(c.x, c.y, 100, 211)) << c.item;
    }

    auto *fifth = dynamic_cast<KXPaperCell *>(papers->cellForItem(ui::IndexPath::forItem(4, 0)));
    ASSERT_NE(fifth, nullptr);
    // Filled again, as a reused cell is: still one viewer tap, for the row it shows now.
    fifth->setupPaperCellWith(papers->dataArray(), ui::IndexPath::forItem(4, 0));
    EXPECT_EQ(fifth->paperView()->gestureRecognizers().size(), 1u);
    ui::test::tap(fifth->paperView());
    ZKFacebookImageViewer *viewer = nullptr;
    ASSERT_TRUE(ui::test::runUntil([&] {
        // The condition assigns viewer for each child and returns on the first match, so a later
        // child cannot overwrite it with null.
        for (ui::ViewController *child : navigation->childViewControllers())
            if ((viewer = dynamic_cast<ZKFacebookImageViewer *>(child)))
                return true;
        return false;
    },
                                   5000));
    // initialIndex counts from 0 and currentPage from 1, so 4 and 5 both mean the fifth wallpaper.
    EXPECT_EQ(viewer->initialIndex(), 4);
    int viewers = 0;
    for (ui::ViewController *child : navigation->childViewControllers())
        viewers += dynamic_cast<ZKFacebookImageViewer *>(child) != nullptr;
    EXPECT_EQ(viewers, 1) << "one tap, one viewer";
    ASSERT_TRUE(ui::test::runUntil([&] { return viewer->isViewLoaded(); }, 5000));
    // The result of the wait is not asserted, because the expectation below prints the page
    // actually reached.
    ui::test::runUntil([&] { return viewer->currentPage() == 5; }, 5000);
    EXPECT_EQ(viewer->currentPage(), 5);
    ZKFacebookImageViewerDatasource *source = viewer->imageDatasource();
    // The tapped cell itself is the viewer's image source: the count and the addresses come from
    // the list the cell was filled with.
    ASSERT_EQ(source, fifth);
    EXPECT_EQ(source->numberImagesForImageViewer(*viewer), 15);
    EXPECT_EQ(source->imageURLAtIndex(14, *viewer).toString(), server().baseUrl() + "/files/images/green.jpg");
    // The 15 wallpapers have the indexes 0 to 14. Index 15 is one past the end and still has to
    // give the placeholder.
    EXPECT_EQ(source->imageDefaultAtIndex(15, *viewer), kxplaceholder::imageWithType(10));
}

TEST_F(WallPaperTest, TheViewerSavesTheShownWallpaperOrSaysWhyNot)
{
    server().setReply(kPageAliasApi, 200, R"({"code":200,"message":"","data":[]})");
    WallPaperViewController *screen = openWallpapers();
    auto *grid = pageOf<KXPaperListVC>(screen, 0);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(waitForPapers(grid, 15));
    const fnd::Error failure(photos::AssetsLibrary::ErrorDomain, photos::AssetsLibrary::WriteFailedError, "disk full");
    // The denied case and the other failure get the same error object. The authorization status
    // alone decides whether the text asks for access or just reports the failure.
    const struct {
        const char *desc;
        photos::AuthorizationStatus status;
        bool fails;
        QString text;
        int written;
    } cases[] = {
        {"saved", photos::AuthorizationStatus::Authorized, false, "已保存至手机相册", 1},
        {"denied", photos::AuthorizationStatus::Denied, true, "保存失败请开启访问权限", 0},
        {"another failure", photos::AuthorizationStatus::Authorized, true, "保存失败", 0},
    };
    const QString roll = fnd::Sandbox::documents() + "/PhotoLibrary/Camera Roll";
    for (const auto &c : cases) {
        // The folder is emptied in each round so that c.written counts this round's files alone.
        QDir(roll).removeRecursively();
        photos::AssetsLibrary::setAuthorizationStatus(c.status);
        // No value clears the failure a previous round has set.
        photos::AssetsLibrary::setSaveFailure(c.fails ? std::optional<fnd::Error>(failure) : std::nullopt);
        auto *cell = dynamic_cast<KXPaperCell *>(grid->paperCollectionView()->cellForItem(ui::IndexPath::forItem(1, 0)));
        ASSERT_NE(cell, nullptr) << c.desc;
        ui::test::tap(cell->paperView());
        ZKFacebookImageViewer *viewer = nullptr;
        // Waits for the viewer's view as well, because its table and its save button are used
        // next.
        ASSERT_TRUE(ui::test::runUntil([&] {
            for (ui::ViewController *child : navigation->childViewControllers())
                if ((viewer = dynamic_cast<ZKFacebookImageViewer *>(child)) && viewer->isViewLoaded())
                    return true;
            return false;
        },
                                       5000))
            << c.desc;
        // The picture has to be loaded, past its opening animation and not null before saving is
        // tried. The table is laid out in each pass so that its visible cells are up to date.
        ASSERT_TRUE(ui::test::runUntil([&] {
            viewer->tableView()->layoutIfNeeded();
            for (ui::TableViewCell *page : viewer->tableView()->visibleCells())
                if (auto *shown = dynamic_cast<ZKFacebookImageViewerCell *>(page))
                    if (shown->isLoaded() && !shown->isAnimating() && shown->imageView()
                        && !shown->imageView()->image().isNull())
                        return true;
            return false;
        },
                                       10000))
            << c.desc;
        // A toast left from before would satisfy the wait below at once, and its old text would be
        // compared.
        ui::Toast::dismiss();
        ui::test::tap(viewer->saveBTN());
        ASSERT_TRUE(ui::test::runUntil([] { return ui::Toast::isVisible(); }, 5000)) << c.desc;
        EXPECT_EQ(ui::Toast::status(), c.text) << c.desc;
        EXPECT_EQ(int(QDir(roll).entryList(QDir::Files).size()), c.written) << c.desc;
        ui::Toast::dismiss();
        // The pointer turns null if the viewer is deleted, so the wait below covers both a deleted
        // viewer and one merely removed from the navigation. The next round must not find this
        // viewer again.
        QPointer<ZKFacebookImageViewer> open(viewer);
        for (ui::TableViewCell *page : viewer->tableView()->visibleCells())
            if (auto *shown = dynamic_cast<ZKFacebookImageViewerCell *>(page))
                shown->dismissViewController();
        ASSERT_TRUE(ui::test::runUntil([&] {
            if (!open)
                return true;
            for (ui::ViewController *child : navigation->childViewControllers())
                if (child == open)
                    return false;
            return true;
        },
                                       5000))
            << c.desc;
    }
    // Both settings are static and outlive the test, so they go back to a working album for the
    // tests that follow.
    photos::AssetsLibrary::setSaveFailure(std::nullopt);
    photos::AssetsLibrary::setAuthorizationStatus(photos::AuthorizationStatus::Authorized);
}

TEST_F(WallPaperTest, AFailedTagRequestToastsItsTextAndLeavesTheScreenEmpty)
{
    // The HTTP status is 200 and the failure sits in the body's code, so this takes the path of a
    // refused request and not that of a broken connection.
    server().setReply(kPageAliasApi, 200, R"({"code":500,"message":"标签出错了"})");
    WallPaperViewController *screen = openWallpapers();
    ASSERT_TRUE(ui::test::runUntil([] { return ui::Toast::isVisible(); }, 10000));
    EXPECT_EQ(ui::Toast::status(), "标签出错了");
    // Without tags no grid is made, and without a grid nobody asks for wallpapers.
    EXPECT_TRUE(screen->childViewControllers().empty());
    EXPECT_TRUE(server().requestsFor(kAroundApi).isEmpty());
}

TEST(KXPaperAlbumCellTest, TheCoverCarriesTheUpdateDayAndTheTitleSitsBelow)
{
    // Midnight in local time is the first second of the day, which makes the step back by one
    // second below cross a day and a month.
    const QDateTime marchFirst(QDate(2026, 3, 1), QTime(0, 0));
    const auto album = PaperSubData::createWithDictionary(
        QVariantMap{{"name", "英雄壁纸"},
                    {"exinfo", QVariantMap{{"pic", ""}, {"update_time", QString::number(marchFirst.toSecsSinceEpoch())}}}});
    KXPaperAlbumCell cell(ui::Rect(0, 0, 100, 136));
    cell.setupAlbumCellWith({std::any(album)}, ui::IndexPath::forItem(0, 0));
    EXPECT_EQ(cell.timeLabel()->text(), "更新3月1日");
    EXPECT_EQ(cell.titleLabel()->text(), "英雄壁纸");
    // The cover is a square as wide as the cell. The day covers its lowest 20 points, from 80 to
    // 100, and the title gets the remaining 136 - 100 = 36.
    EXPECT_EQ(cell.itemView()->frame(), ui::Rect(0, 0, 100, 100));
    EXPECT_EQ(cell.timeLabel()->frame(), ui::Rect(0, 80, 100, 20));
    EXPECT_EQ(cell.titleLabel()->frame(), ui::Rect(0, 100, 100, 36));
    // One second before 1 March 2026 is 28 February, as 2026 is no leap year. Month and day carry
    // no leading zeros.
    EXPECT_EQ(KXPaperAlbumCell::updateText(QString::number(marchFirst.addSecs(-1).toSecsSinceEpoch())),
              "更新2月28日");
}

} // namespace
