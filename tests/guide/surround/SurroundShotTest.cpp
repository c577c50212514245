// The wallpaper grid and a ringtone row at 50 % in the day and the night
// theme, saved and read back: three pictures a row over the grid's ground,
// and the progress ring's arc over the play button's right half only.
#include "SurroundFixture.h"

#include "../../widgets/ThemeShotFixture.h"

#include "ui/testing/Rendering.h"

#include <QColor>
#include <QImage>

namespace {

// Opens a live wallpaper grid and a live ringtone row against the development server and checks
// single pixels of their renderings, once for each theme named in the instantiation. Both tests
// replace the tag reply with an empty list, look for the page among the screen's children, wait
// for 15 entries and then sample the picture by point coordinates. Animations complete at once
// from SetUp to TearDown, so a rendering shows a final state and not a step on the way to it.
constexpr double kSurroundShotScale = 2;

class SurroundShotTest : public ThemeShotFixture, public ListPageHolder {
protected:
    void SetUp() override
    {
        ThemeShotFixture::SetUp();
        host.setScreenSize(ui::Size(375, 667));
        // A fatal failure inside startPages returns from startPages alone; the wrapper makes SetUp
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(startPages(window));
        ui::Animation::setCompleteImmediately(true);
        // The ring folder lies on disk and would carry a tone over from one theme's run to the
        // next.
        QDir(KXCommons::getLibraryCachesPath() + "/ring").removeRecursively();
    }
    void TearDown() override
    {
        // The ringtone test leaves its download held on the server, so the hold is lifted before
        // the downloads are stopped. The manager is shared by the whole process; its data has to
        // empty before the next theme starts.
        server().post("/__admin/release", "");
        AllRingDownLoadManager::sharedInstance().stopAll();
        ui::test::runUntil([] { return AllRingDownLoadManager::sharedInstance().getData().isEmpty(); }, 5000);
        ui::Animation::setCompleteImmediately(false);
        endPages();
        ThemeShotFixture::TearDown();
    }
    static QColor at(const QImage &shot, double x, double y)
    {
        // Turns points into pixels and cuts the fraction: (2, 110) reads pixel (4, 220).
        return shot.pixelColor(int(x * kSurroundShotScale), int(y * kSurroundShotScale));
    }
    static bool isPicture(const QColor &c) { return c.green() > 120 && c.red() < 60 && c.blue() < 60; }
    template <class Page>
    static Page *onlyPage(ui::ViewController *screen)
    {
        // The page appears among the children some time after the screen opens. Without a child of
        // the wanted class the result is null, which the callers assert on.
        ui::test::runUntil([&] { return !screen->childViewControllers().empty(); }, 10000);
        for (ui::ViewController *child : screen->childViewControllers())
            if (auto *page = dynamic_cast<Page *>(child))
                return page;
        return nullptr;
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, SurroundShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(SurroundShotTest, TheWallpaperGridDrawsThreePicturesARowOverItsGround)
{
    server().setReply(kPageAliasApi, 200, R"({"code":200,"message":"","data":[]})");
    auto *screen = openPage<WallPaperViewController>(QStringLiteral("WallPaperViewController"),
                                                     {{"viewTempletName", "AGameWallPaperGridView"}}, "40", "壁纸");
    ASSERT_NE(screen, nullptr);
    auto *grid = onlyPage<KXPaperListVC>(screen);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(ui::test::runUntil([&] { return grid->paperCollectionView()->dataArray().size() == 15; }, 10000));
    // Item i of a row at 5 + i × (115 + 2.5 / 3 ...): the centres of the first row.
    const double item = (375.0 - 20) / 3;
    // Four gaps of 5 leave 355 points for three items of 118.33 each, which puts the centres at
    // 64.17, 187.5 and 310.83.
    const std::vector<double> centres = {5 + item / 2, 5 + item + 5 + item / 2, 5 + 2 * (item + 5) + item / 2};
    ASSERT_TRUE(ui::test::runUntil(
        [&] {
            // The pictures arrive later than the entries, so the grid is drawn again until all
            // three show. At scale 1 a point is a pixel, hence no use of at().
            const QImage shot = ui::test::render(grid->view(), 1);
            for (double x : centres)
                if (!isPicture(shot.pixelColor(int(x), 110)))
                    return false;
            return true;
        },
        10000));
    const QImage shot = keep(ui::test::render(grid->view(), kSurroundShotScale), "wallpaper-grid");
    ASSERT_FALSE(shot.isNull());
    const QColor ground = color("B3");
    for (double x : centres) {
        EXPECT_TRUE(isPicture(at(shot, x, 110))) << x;
        // The second row starts at 5 + 211 + 5 = 221, so y = 321 lies well inside it.
        EXPECT_TRUE(isPicture(at(shot, x, 5 + 211 + 5 + 100))) << "second row " << x;
    }
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 2, 110), ground)) << "the left inset";
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 5 + item + 2.5, 110), ground)) << "between two wallpapers";
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 187, 5 + 211 + 2.5), ground)) << "between two rows";
}

TEST_P(SurroundShotTest, ARingtoneAtHalfDrawsTheRingOverTheButtonsRightHalf)
{
    server().setReply(kPageAliasApi, 200, R"({"code":200,"message":"","data":[]})");
    auto *screen = openPage<AllRingViewController>(QStringLiteral("AllRingViewController"),
                                                   {{"viewTempletName", "AGameRingListView"}}, "41", "铃声");
    ASSERT_NE(screen, nullptr);
    auto *list = onlyPage<KXRingListVC>(screen);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(ui::test::runUntil([&] { return list->ringTabel()->dataArray().size() == 15; }, 10000));
    list->ringTabel()->layoutIfNeeded();
    auto *row = dynamic_cast<RingCell *>(list->ringTabel()->cellForRow(ui::IndexPath::forRow(1, 0)));
    ASSERT_NE(row, nullptr);
    // The hold has to be in place before the tap starts the download. Otherwise real progress
    // could replace the 50 % set by hand below.
    server().post("/__admin/hold", "path=ring/tone2.mp3&bytes=0");
    row->ringPlayButton()->sendActionsForControlEvents(ui::TouchUpInside);
    row->downloadProgress(100, 200);
    ASSERT_EQ(row->persentView()->percent(), 50);

    const QImage shot = keep(ui::test::render(row, kSurroundShotScale), "ringtone-half");
    ASSERT_FALSE(shot.isNull());
    const QColor progress(0xc9, 0x45, 0x3e);
    // The ring's middle, 11 points from the button picture's centre (20, 25).
    const double cx = 375 - 40 + 20;
    // With cx at 355 the samples are (366, 25), (355, 36) and (344, 25). Half a turn clockwise
    // from twelve o'clock passes three and ends at six.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, cx + 11, 25), progress, 40)) << "three o'clock";
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, cx, 25 + 11), progress, 40)) << "six o'clock, the half's end";
    EXPECT_FALSE(widgetshots::isDrawnAs(at(shot, cx - 11, 25), progress, 40)) << "nine o'clock: not yet";
    const QColor ground = color("B2");
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 200, 5), ground)) << "the row's ground";
    EXPECT_GT(widgetshots::countPixels(shot, ui::Rect(15, 15, 80, 20), kSurroundShotScale,
                                       [&](const QColor &c) { return !widgetshots::isDrawnAs(c, ground, 12); }),
              40)
        << "the name";
    // 49.75 points become 99.5 and are cut to pixel row 99, which covers 49.5 to 50 points.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 100, 49.75), color("L1"), 24)) << "the line under the row";
}
