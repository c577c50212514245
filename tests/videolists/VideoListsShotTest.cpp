// The video home, its two kinds of page, a subject page and the search drawn
// in the day and the night theme at 375 x 667, saved and read back.
#include "VideoListsFixture.h"
#include "../widgets/ThemeShotFixture.h"

#include "video/KXVideoSearchVC.h"
#include "video/VideoListCell.h"
#include "video/VideoListController.h"

#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"

#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controls/ImageView.h"
#include "ui/table/TableView.h"
#include "ui/testing/Rendering.h"
#include "ui/text/Label.h"

#include <QEvent>

#include <memory>

namespace videoliststest {
namespace {

constexpr double kShotScale = 2;

// Runs each case once per theme, with the theme as the parameter. Positions are points in window
// coordinates; at, countIn and notDrawnAs turn them into pixels of the shot, two per point.
class VideoListsShotTest : public VideoListsFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(VideoListsFixture::SetUp());
        // Switched before a case builds its screens, so that they are drawn in this theme from the
        // start.
        theme->switchToTheme(GetParam());
    }
    void TearDown() override
    {
        // Day goes back while the base fixture is still up, so that no night theme is left for the
        // next test.
        theme->switchToTheme(KXThemeTypeDay);
        VideoListsFixture::TearDown();
    }
    bool night() const { return GetParam() == KXThemeTypeNight; }
    QImage keep(const QString &name)
    {
        ui::test::runFor(30);
        return widgetshots::keepShot(ui::test::render(navigation->view(), kShotScale), m_sandbox.root() + "/shots",
                                     name, night());
    }
    // Looked up on each call and not stored, because the colour depends on the current theme; a
    // case that switches themes can go on using it.
    static QColor key(const char *name) { return KXAppEngine::colorForColorKey(QString::fromLatin1(name)); }
    static QColor at(const QImage &shot, double x, double y)
    {
        // The cast cuts the fraction off, so 87.25 points become pixel 174, the first one of a
        // line that starts at 87.
        return shot.pixelColor(int(x * kShotScale), int(y * kShotScale));
    }
    // With no target view the result is in window coordinates. They serve as positions in a shot
    // of the navigation view, so that view has to start at the window's origin.
    static ui::Rect inWindow(ui::View *view) { return view->convertRectToView(view->bounds(), nullptr); }
    // The wide default tolerance lets the softened edges of thin glyphs count too; callers
    // therefore ask for a minimum number of pixels, not an exact one.
    static int countIn(const QImage &shot, const ui::Rect &area, const QColor &wanted, int tolerance = 40)
    {
        return widgetshots::countPixels(shot, area, kShotScale,
                                        [&](const QColor &c) { return widgetshots::isDrawnAs(c, wanted, tolerance); });
    }
    // The small tolerance of 3 makes this strict: a result of 0 means that the area is plain
    // background.
    static int notDrawnAs(const QImage &shot, const ui::Rect &area, const QColor &background)
    {
        return widgetshots::countPixels(shot, area, kShotScale,
                                        [&](const QColor &c) { return !widgetshots::isDrawnAs(c, background, 3); });
    }
    KXVideoList *openHomeWithPages()
    {
        auto *home = showInNavigation(new KXVideoList());
        // ASSERT returns without a value and cannot stand in a function that returns a pointer.
        // After a timeout the case therefore goes on with an incomplete home.
        EXPECT_TRUE(waitFor([&] {
            return home->pages().size() == 3 && home->pages()[0]->tableVC()->dataArray().size() == 5
                   && home->pages()[1]->tableVC()->dataArray().size() == 3 && !home->hotWordLabel()->text().isEmpty();
        }));
        return home;
    }
    template <class Cell>
    static Cell *firstCell(KXVideoListTableViewVC *page)
    {
        Cell *cell = nullptr;
        // Cells are made during layout, so each try lays the table out before looking. A missing
        // cell, or one of another class, leaves cell null for the caller to check.
        waitFor([&] {
            page->tableVC()->tableView()->layoutIfNeeded();
            return (cell = dynamic_cast<Cell *>(page->tableVC()->tableView()->cellForRow(ui::IndexPath::forRow(0, 0))));
        });
        return cell;
    }
};

TEST_P(VideoListsShotTest, TheHomeShowsTheStripTheBarAndARecommendPage)
{
    KXVideoList *home = openHomeWithPages();
    auto *row = firstCell<KXVideoListRecommendCell>(home->pages()[0]);
    ASSERT_TRUE(row);
    const QImage shot = keep("video-home");
    const ui::Rect header = inWindow(home->tableHeaderView());
    EXPECT_EQ(header.height(), 88);
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 4, header.y() + 87.25), key("L2"), 10)) << "the hairline at 87";
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 4, header.y() + 20), key("B10"), 10)) << "the strip";
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 4, header.y() + 66), key("B2"), 10)) << "the segment strip";
    EXPECT_GT(countIn(shot, inWindow(home->hotWordLabel()), key("T2")), 10) << "the hot word";
    EXPECT_GT(countIn(shot, inWindow(home->segmentBar()->btnsArray()[0]), key("T7")), 10) << "the chosen subject";
    EXPECT_GT(countIn(shot, inWindow(home->segmentBar()->btnsArray()[1]), key("T1")), 10) << "another subject";

    const ui::Rect tile = inWindow(row->itemArray()[0]);
    EXPECT_EQ(tile.x(), 15);
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, tile.x() + 2, tile.y() + tile.height() - 2), key("B2"), 10)) << "tile";
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, tile.x() + tile.width() + 5, tile.y() + 20), key("B3"), 10)) << "gap";
    // The lowest 46 points are left out, so that the tile's texts do not count as cover.
    EXPECT_GT(notDrawnAs(shot, ui::Rect(tile.x(), tile.y(), tile.width(), tile.height() - 46), key("B2")), 500)
        << "the cover";
    KXVidioListRecommentItemView *first = row->itemArray()[0];
    // The frame is in the tile's own coordinates, so the tile converts it to the window's.
    EXPECT_GT(countIn(shot, first->convertRectToView(first->titleFrame(), nullptr), key("T3")), 10) << "the title";
}

TEST_P(VideoListsShotTest, AGridPageShowsTheAlbumsWithTheirDates)
{
    KXVideoList *home = openHomeWithPages();
    home->segmentBar()->setSelectedIndex(1);
    // Window positions shift while the page scrolls in, so the shot waits until the offset is
    // exactly one screen width, the place of page 1.
    ASSERT_TRUE(waitFor([&] { return home->tableScrollView()->contentOffset().x == screenWidth(); }));
    auto *row = firstCell<KXVideoListItemCell>(home->pages()[1]);
    ASSERT_TRUE(row);
    const QImage shot = keep("video-albums");
    KXVideoListItemView *item = row->itemArray()[0];
    const ui::Rect cover = inWindow(item->itemImageView());
    EXPECT_NEAR(cover.x(), 15, 1e-9);
    EXPECT_GT(notDrawnAs(shot, ui::Rect(cover.x() + 8, cover.y() + 8, cover.width() - 16, cover.height() - 36),
                         key("B3")),
              1000)
        << "the cover";
    EXPECT_GT(countIn(shot, inWindow(item->itemUpdateDateLabel()), QColor(Qt::white), 60), 10) << "the date";
    EXPECT_GT(countIn(shot, inWindow(item->itemBottomTitle()), key("T1")), 10) << "the name";
    // Starts 3 points right of the cover to stay clear of its edge, as a single odd pixel fails
    // the check for 0.
    const ui::Rect gap(cover.x() + cover.width() + 3, cover.y() + 10, 8, 8);
    EXPECT_EQ(notDrawnAs(shot, gap, key("B3")), 0) << "the page between the items";
}

TEST_P(VideoListsShotTest, TheSubjectPageShowsItsHeaderOverTheBlurredCover)
{
    auto *made = new VideoListController();
    made->setSubData(SubData::createWithDictionary(QVariantMap{
        {"id", "5021"}, {"name", "上单集锦"}, {"exinfo", QVariantMap{{"pic", server().baseUrl() + "/files/images/green.jpg"}}}}));
    VideoListController *page = showInNavigation(made);
    // Rows and pictures arrive separately; a shot taken on the rows alone could catch the header
    // without its cover.
    ASSERT_TRUE(waitFor([&] {
        return page->list() && page->list()->dataArray().size() == 10 && !page->iconView()->isHidden()
               && !page->coverBackground()->image().isNull();
    }));
    ui::test::runFor(50);
    const QImage shot = keep("video-subject");
    const ui::Rect header = inWindow(page->headerView());
    EXPECT_DOUBLE_EQ(header.height(), 178.0 / 375 * screenWidth());
    EXPECT_GT(countIn(shot, inWindow(page->titleLabel()), key("T4")), 10) << "the 《name》";
    // A patch near the upper right corner, well away from the icon: 30 x 30 points are 3600
    // pixels, of which more than 100 must differ from B3.
    EXPECT_GT(notDrawnAs(shot, ui::Rect(header.width() - 40, header.y() + 10, 30, 30), key("B3")), 100)
        << "the blurred cover";
    ui::TableViewCell *cell = page->list()->tableView()->cellForRow(ui::IndexPath::forRow(1, 0));
    ASSERT_TRUE(cell);
    const ui::Rect row = inWindow(cell);
    EXPECT_EQ(row.height(), 96);
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, row.width() - 4, row.y() + 90), key("B2"), 10)) << "the row";
}

TEST_P(VideoListsShotTest, TheSearchShowsItsFieldAndMarksTheHits)
{
    auto *made = new KXVideoSearchVC();
    made->setHotSearchWords("绝杀 集锦");
    KXVideoSearchVC *search = showInNavigation(made);
    // Nothing is typed: the hot words set before the page was shown are the only text the search
    // is given.
    search->search();
    ASSERT_TRUE(waitFor([&] { return search->list()->dataArray().size() == 10; }));
    // Focus is given up so that no blinking caret ends up in the shot.
    search->searchField()->resignFirstResponder();
    auto *row = dynamic_cast<VideoListCell *>(search->list()->tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(row);
    const QImage shot = keep("video-search");
    const ui::Rect frame = inWindow(search->searchFrame());
    EXPECT_DOUBLE_EQ(frame.width(), screenWidth() - 110);
    EXPECT_GT(countIn(shot, inWindow(search->searchField()), key("T3")), 10) << "the searched text";
    // Both colours must be found in the same label, so a title coloured all one way fails one of
    // the two checks.
    EXPECT_GT(countIn(shot, inWindow(row->titleLabel()), key("T7")), 10) << "the marked words";
    EXPECT_GT(countIn(shot, inWindow(row->titleLabel()), key("T3")), 10) << "the rest of the title";
}

// A tile draws its fill, texts and like icon itself: each where its frame
// says, in the theme's colours, the pressed fill while pressed, and the
// other theme's colours once a switch reaches its row.
TEST_P(VideoListsShotTest, ATileDrawsItsTextsAndLikeIconAndFollowsASwitch)
{
    // A lone cell without a table: it gets its frame by hand and a single record in its row, which
    // leaves the second tile hidden.
    KXVideoListRecommendCell cell;
    cell.setFrame(ui::Rect(0, 0, screenWidth(), KXVideoListRecommendCell::cellHeight({})));
    cell.setData(KXVideoListRecommendCell::Row{KXVideoListModelData::createWithDictionary(
        QVariantMap{{"title", "第1期 绝杀集锦 团战时刻"}, {"good_count", "42"}, {"update_time", "0"}})});
    KXVidioListRecommentItemView *tile = cell.itemArray()[0];
    ASSERT_TRUE(cell.itemArray()[1]->isHidden());
    // Reads the frames and colours anew on each call, so the same checks hold before and after the
    // theme switch.
    const auto checkDrawn = [&](const char *when) {
        tile->layoutIfNeeded();
        const QImage shot = ui::test::render(tile, kShotScale);
        const ui::Rect foot = tile->likeFrame();
        EXPECT_TRUE(widgetshots::drawnAs(at(shot, 2, tile->bounds().height() - 2), key("B2"), 10)) << when;
        EXPECT_GT(countIn(shot, tile->titleFrame(), key("T3")), 40) << when << ": the title";
        EXPECT_GT(countIn(shot, tile->likeCountFrame(), key("T2")), 10) << when << ": the count";
        EXPECT_GT(countIn(shot, tile->timeFrame(), key("T2")), 20) << when << ": the time";
        EXPECT_GT(notDrawnAs(shot, tile->likeIconFrame(), key("B2")), 20) << when << ": the like icon";
        const ui::Rect between(tile->likeCountFrame().maxX() + 1, foot.y(), 20, foot.height());
        EXPECT_EQ(notDrawnAs(shot, between, key("B2")), 0) << when << ": nothing between the count and the time";
    };
    checkDrawn("shown");
    tile->setHighlighted(true);
    EXPECT_TRUE(widgetshots::drawnAs(at(ui::test::render(tile, kShotScale), 2, tile->bounds().height() - 2),
                                     key("B3"), 10))
        << "pressed";
    tile->setHighlighted(false);

    theme->switchToTheme(night() ? KXThemeTypeDay : KXThemeTypeNight);
    checkDrawn("after the switch");
    // Point 5, 5 lies in the margin left of the first tile, which starts at 15, so it shows the
    // row's own background.
    EXPECT_TRUE(widgetshots::drawnAs(at(ui::test::render(&cell, kShotScale), 5, 5), key("B3"), 10)) << "the row";
}

// Shows one tile in a host window, so that the pixels already on screen can be compared with a
// full repaint. A picture that loaded without causing a repaint would be in the fresh paint but
// not in the backing store.
class VideoTileCoverTest : public VideoListsFixture {
protected:
    void TearDown() override
    {
        // The window was made on the host, so it goes first, and both go before the base fixture
        // is taken down.
        window.reset();
        host.reset();
        VideoListsFixture::TearDown();
    }
    KXVidioListRecommentItemView::Record coverPost(const char *file) const
    {
        const QVariantMap video{{"image_url", server().baseUrl() + "/files/images/" + file}};
        return KXVideoListModelData::createWithDictionary(
            QVariantMap{{"title", "绝杀"}, {"videos", QVariantList{video}}});
    }
    // A tile on screen where a row's first tile sits.
    KXVidioListRecommentItemView *showTile()
    {
        host = std::make_unique<ui::HostWindow>(ui::Size(screenWidth(), 200));
        host->show();
        window = std::make_unique<ui::Window>(host.get());
        auto *tile = KXVidioListRecommentItemView::loadFromNib();
        tile->setItemFrame(KXVideoListRecommendCell::itemFrame(0));
        window->addSubview(tile);
        window->makeKeyAndVisible();
        // The cover's frame is settled only by layout, so its middle is taken afterwards.
        tile->layoutIfNeeded();
        coverMiddle = tile->convertRectToView(tile->coverImageView()->frame(), nullptr).center();
        return tile;
    }
    static QColor pixelAt(const QImage &shown, const ui::Point &p)
    {
        const double scale = shown.devicePixelRatio();
        return shown.pixelColor(int(p.x * scale), int(p.y * scale));
    }
    // The middle of the cover as the screen shows it.
    QColor coverShown() const { return pixelAt(ui::test::hostBackingStore(*host), coverMiddle); }
    // Paints the host anew instead of reading what it shows; a difference from coverShown means
    // that a repaint was missed.
    QColor coverFreshlyPainted() const { return pixelAt(ui::test::hostFreshPaint(*host), coverMiddle); }
    bool greenShown() const
    {
        // Green has to lead by more than 60 rather than match an exact value, which a JPEG need
        // not keep.
        const QColor c = coverShown();
        return c.green() > c.red() + 60 && c.green() > c.blue() + 60;
    }
    bool paintedAsFresh() const { return ui::test::hostBackingStore(*host) == ui::test::hostFreshPaint(*host); }
    static void expectPlaceholder(KXVidioListRecommentItemView *tile, const char *after)
    {
        ui::ImageView *cover = tile->coverImageView();
        EXPECT_EQ(cover->image(), kxplaceholder::imageWithType(6)) << after;
        EXPECT_EQ(cover->contentMode(), ui::ContentMode::Center) << after;
        EXPECT_EQ(cover->backgroundColor(), KXAppEngine::colorForColorKey(kxwebimage::LoadingBackgroundKey)) << after;
    }

    std::unique_ptr<ui::HostWindow> host;
    std::unique_ptr<ui::Window> window;
    // In window coordinates and set by showTile, which must run before any pixel of the cover is
    // read.
    ui::Point coverMiddle;
};

// The tile draws its cover's still picture once it is in, on screen as in a
// fresh paint, and leaves a moving one to the cover's own view to play.
TEST_F(VideoTileCoverTest, ALoadedStillCoverReachesTheScreenAndAMovingOnePlaysInItsView)
{
    KXVidioListRecommentItemView *tile = showTile();
    tile->setData(coverPost("green.jpg"));
    // Has to come straight after setData: once the event loop turns, the picture may be in.
    ASSERT_FALSE(greenShown()) << "the placeholder's field first";
    ASSERT_TRUE(waitFor([&] { return greenShown(); })) << "the picture shows";
    EXPECT_EQ(tile->coverImageView()->contentMode(), ui::ContentMode::ScaleToFill);
    EXPECT_TRUE(tile->coverImageView()->isHidden()) << "drawn by the tile";
    EXPECT_EQ(coverShown(), coverFreshlyPainted());

    tile->setData(coverPost("frames.gif"));
    ASSERT_TRUE(waitFor([&] { return tile->coverImageView()->isAnimating(); })) << "the moving picture plays";
    EXPECT_FALSE(tile->coverImageView()->isHidden()) << "in the cover's own view";
    EXPECT_EQ(coverShown(), coverFreshlyPainted());
    // A still cover again: the tile draws it.
    tile->setData(coverPost("green.jpg"));
    ASSERT_TRUE(waitFor([&] { return greenShown(); }));
    EXPECT_TRUE(tile->coverImageView()->isHidden());
}

// A reused tile given a post without a cover shows the placeholder centred
// on the loading field at once, after a cover that is in as after one still
// on its way, and the earlier load never lands over it.
TEST_F(VideoTileCoverTest, APostWithoutACoverAfterACoverShowsThePlaceholderAndNoEarlierPicture)
{
    KXVidioListRecommentItemView *tile = showTile();
    const auto coverless = KXVideoListModelData::createWithDictionary(QVariantMap{{"title", "团战"}});

    tile->setData(coverPost("green.jpg"));
    ASSERT_TRUE(waitFor([&] { return greenShown(); })) << "the picture shows";
    tile->setData(coverless);
    expectPlaceholder(tile, "a cover that is in");
    // The checks above read the view's state; the screen itself follows only after the event loop
    // has run.
    ui::test::runFor(50);
    EXPECT_FALSE(greenShown());
    EXPECT_TRUE(paintedAsFresh());

    // Another address of the same picture, so that it is not in the memory cache yet.
    tile->setData(coverPost("green.jpg?again"));
    // Follows the last setData without a pause, so that its load is still under way when the tile
    // gets the next post.
    tile->setData(coverless);
    expectPlaceholder(tile, "a cover on its way");
    // Gives the abandoned load time to end, so that a late picture would show up in the checks
    // after it.
    ui::test::runFor(500);
    expectPlaceholder(tile, "the earlier load's end");
    EXPECT_FALSE(greenShown());
    EXPECT_TRUE(paintedAsFresh());
}

// Counts the paints a view is sent.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Passes the event on, so the watched view still paints.
        return false;
    }
};

// A tile bound again to what it shows, a post without a cover whose load
// ends without a picture, repaints nothing; another post's texts repaint it.
TEST_F(VideoTileCoverTest, ATileBoundAgainToWhatItShowsIsNotPaintedAgain)
{
    KXVidioListRecommentItemView *tile = showTile();
    const auto coverless = [](const char *title) {
        return KXVideoListModelData::createWithDictionary(QVariantMap{{"title", title}, {"good_count", "7"}});
    };
    // Kept so that the very same record can be bound twice; each call of coverless makes a new
    // one.
    const KXVidioListRecommentItemView::Record shown = coverless("绝杀");
    tile->setData(shown);
    // The first paints and the end of the load must be over before counting starts, or they would
    // be blamed on the second binding.
    ui::test::runFor(50);
    PaintCounter counter;
    tile->installEventFilter(&counter);
    tile->setData(shown);
    ui::test::runFor(50);
    EXPECT_EQ(counter.paints, 0) << "the same record";
    // EXPECT lets the test go on after a failure, so leftover paints would satisfy the next wait
    // without this reset.
    counter.paints = 0;
    tile->setData(coverless("团战"));
    EXPECT_TRUE(waitFor([&] { return counter.paints > 0; })) << "another title";
    ui::test::runFor(50);
    EXPECT_TRUE(paintedAsFresh());
    tile->removeEventFilter(&counter);

    // Past a theme switch (told by its row) the next post without a cover
    // shows the new theme's placeholder in its loading field.
    theme->switchToTheme(KXThemeTypeNight);
    // The tile sits directly in the window here, so the test makes the call that its row would
    // make.
    tile->viewSwitchTheme();
    tile->setData(coverless("推塔"));
    expectPlaceholder(tile, "past a theme switch");
    // This class's TearDown does not touch the theme, so Day is put back here.
    theme->switchToTheme(KXThemeTypeDay);
}

// Five cases in two themes make ten tests.
INSTANTIATE_TEST_SUITE_P(Themes, VideoListsShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

} // namespace
} // namespace videoliststest
