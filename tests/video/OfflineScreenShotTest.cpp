// The offline screens drawn in the day and the night theme at 375 x 667,
// saved and read back: the empty list, the downloading folder with finished
// rows, edit mode, the downloading screen and its finished notice.
#include "OfflineScreensFixture.h"
#include "../widgets/ThemeShotFixture.h"

#include "video/KXDownloadList.h"
#include "video/OfflineManagerViewController.h"

#include "core/BaseLabel.h"

#include "ui/controls/Button.h"
#include "ui/testing/Rendering.h"

namespace {

// Runs its cases once per theme: set-up picks the theme, a test may put items straight into the
// queue, shows a screen in the navigation controller, renders it through keep, then compares
// pixels with the theme's colour keys and frames with fixed numbers. Frames are in points and
// images in pixels, so the helpers multiply by this scale; at 2 a window of 375 x 667 gives an
// image of 750 x 1334. Colours are looked up at the moment of the comparison, so the theme must
// not change between a shot and its checks.
constexpr double kShotScale = 2;

} // namespace

class OfflineScreenShotTest : public videotest::OfflineScreensFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up returns here, before the theme is touched.
        ASSERT_NO_FATAL_FAILURE(OfflineScreensFixture::SetUp());
        theme->switchToTheme(GetParam());
        // This runner drops its callback, so work the controller hands to it for later never runs
        // and cannot alter the screen before the shot.
        OfflineManagerViewController::setDelayRunnerForTests([](int, std::function<void()>) {});
    }
    void TearDown() override
    {
        // The runner is static and would outlast the test, so an empty function takes its place.
        OfflineManagerViewController::setDelayRunnerForTests({});
        // The night run would otherwise leave its theme to whatever test follows in the process.
        theme->switchToTheme(KXThemeTypeDay);
        OfflineScreensFixture::TearDown();
    }
    bool night() const { return GetParam() == KXThemeTypeNight; }
    // Renders the whole navigation controller, not just the screen, so that positions from
    // inWindow can be used on the image without an offset. The short run beforehand lets pending
    // layout and drawing settle.
    QImage keep(const QString &name)
    {
        ui::test::runFor(20);
        return widgetshots::keepShot(ui::test::render(navigation->view(), kShotScale), m_sandbox.root() + "/shots", name,
                                     night());
    }
    static QColor key(const char *name) { return KXAppEngine::colorForColorKey(QString::fromLatin1(name)); }
    static QColor at(const QImage &shot, double x, double y)
    {
        // The cast cuts off the fraction: 87.25 points is 174.5 and reads pixel row 174, while
        // 87.5 reads row 175. The quarter points in the tests pick one pixel row of a hairline
        // this way.
        return shot.pixelColor(int(x * kShotScale), int(y * kShotScale));
    }
    // Where a view sits in the window, in points.
    static ui::Rect inWindow(ui::View *view) { return view->convertRectToView(view->bounds(), nullptr); }
    // Text checks pass a tolerance of 40 instead of 12, because smoothed glyph edges blend into
    // the background and few pixels have the pure text colour.
    static int countIn(const QImage &shot, const ui::Rect &area, const QColor &wanted, int tolerance = 12)
    {
        return widgetshots::countPixels(shot, area, kShotScale,
                                        [&](const QColor &c) { return widgetshots::isDrawnAs(c, wanted, tolerance); });
    }
    // Pixels of the area that are not the background.
    static int pictureDrawn(const QImage &shot, const ui::Rect &area, const QColor &background)
    {
        // The tight tolerance of 3 lets even pale tones count as picture. A picture of 115 x 115
        // points has 230 x 230 = 52900 pixels, so the 2000 asked for by the tests is about 4
        // percent of it.
        return widgetshots::countPixels(shot, area, kShotScale,
                                        [&](const QColor &c) { return !widgetshots::isDrawnAs(c, background, 3); });
    }
    // The storage bar: 44 points of B1 at the bottom of the view, with text
    // of T1 inside the label's 250 x 22 at 10, 10 and none beyond it.
    void checkSizeBar(const QImage &shot, ui::View *bar, BaseLabel *label)
    {
        const ui::Rect b = inWindow(bar);
        EXPECT_EQ(b.height(), 44);
        // The sample lies 300 points in, past the label's right edge at 10 + 250 = 260, so it
        // cannot hit a letter.
        EXPECT_TRUE(widgetshots::drawnAs(at(shot, b.x() + 300, b.y() + 22), key("B1")));
        const ui::Rect l = inWindow(label);
        EXPECT_EQ(l.x() - b.x(), 10);
        EXPECT_EQ(l.y() - b.y(), 10);
        EXPECT_EQ(l.width(), 250);
        EXPECT_EQ(l.height(), 22);
        EXPECT_FALSE(label->text().isEmpty());
        EXPECT_GT(countIn(shot, l, key("T1"), 40), 10);
        // The strip runs from 261 to 361 points across the bar's full height and catches text that
        // spills out of the label.
        EXPECT_EQ(countIn(shot, ui::Rect(l.x() + l.width() + 1, b.y(), 100, 44), key("T1"), 40), 0);
    }
};

TEST_P(OfflineScreenShotTest, TheEmptyListShowsThePlaceholderAboveTheStorageBar)
{
    auto *list = showInNavigation(new KXDownloadList());
    // The size text may arrive after the screen is shown, and checkSizeBar needs it to be there.
    ASSERT_TRUE(ui::test::runUntil([&] { return !list->sizeLabel()->text().isEmpty(); }));
    const QImage shot = keep("offline-list-empty");
    ASSERT_EQ(shot.size(), QSize(750, 1334));
    const ui::Rect view = inWindow(list->view());
    // Centred in the screen between the bars, from the view's top.
    const double top = (667 - 64 - 44 - 115 - 30 - 16) / 2.0;
    ui::View *picture = list->placeHolderView()->subviews().front();
    const ui::Rect p = inWindow(picture);
    EXPECT_EQ(p.width(), 115);
    EXPECT_EQ(p.height(), 115);
    EXPECT_EQ(p.x(), (375 - 115) / 2.0);
    // The sum for top gives 398 / 2 = 199 points.
    EXPECT_EQ(p.y() - view.y(), top);
    // The picture stands out from the list's background.
    EXPECT_GT(pictureDrawn(shot, p, key("B2")), 2000);
    // The picture starts at x = 130, so this corner shows plain background.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 20, view.y() + 20), key("B2")));
    // The caption is looked for in a band 16 points high that starts 5 points below the picture,
    // as 120 - 115 = 5.
    EXPECT_GT(countIn(shot, ui::Rect(0, p.y() + 120, 375, 16), key("T2"), 40), 10);
    checkSizeBar(shot, list->sizeBg(), list->sizeLabel());
}

TEST_P(OfflineScreenShotTest, TheFolderRowAndAFinishedRowAreRowsOfEightySevenAndAHalf)
{
    // Half of the 1048576 bytes that placed gives an item, so the bar must end in the middle of
    // its track.
    placed(9101, VideoItem::Downloading, "正在下的")->totalBytesRead = 524288;
    placed(9102, VideoItem::Finished, "下好的");
    auto *list = showInNavigation(new KXDownloadList());
    ASSERT_TRUE(ui::test::runUntil([&] { return list->downloadCell() != nullptr; }));
    const QImage shot = keep("offline-list-downloading");
    const ui::Rect table = inWindow(list->mainTable());
    // The second row's top equals the first row's height.
    EXPECT_EQ(list->mainTable()->rectForRow(ui::IndexPath::forRow(1, 0)).y(), 87.5);
    // The folder row's separator at 87, the finished row's (1 point) at 87.5 + 87.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 200, table.y() + 87.25), key("L3"), 20));
    // 87.5 + 87.5 = 175 points is pixel row 350 from the table's top, the lower of the two rows,
    // 349 and 350, that a 1 point line at 174.5 covers.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 200, table.y() + 87.5 + 87.5), key("L3"), 20));
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 300, table.y() + 60), key("B2")));
    // Half the folder's track is the bar.
    const ui::Rect track = inWindow(list->downloadCell()->progressBGView());
    // With half the bytes read, a quarter of the way along lies on the filled part and three
    // quarters on the bare track; both samples keep clear of the edge between them.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, track.x() + track.width() * 0.25, track.y() + 2), key("B16"), 20));
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, track.x() + track.width() * 0.75, track.y() + 2), key("B1"), 20));
    checkSizeBar(shot, list->sizeBg(), list->sizeLabel());
}

TEST_P(OfflineScreenShotTest, EditModeSplitsTheBarIntoHalvesWithAHairline)
{
    placed(9201, VideoItem::Finished, "一");
    placed(9202, VideoItem::Finished, "二");
    auto *list = showInNavigation(new KXDownloadList());
    ui::Button *edit = dynamic_cast<ui::Button *>(ui::test::findViewWithText(navigation->view(), "编辑"));
    // The cast gives null both when the text is not found and when the view found is no button.
    ASSERT_NE(edit, nullptr);
    ui::test::tap(edit);
    ASSERT_TRUE(list->isEditing());
    const QImage shot = keep("offline-list-edit");
    const ui::Rect bar = inWindow(list->editBar());
    EXPECT_EQ(bar.height(), 44);
    EXPECT_EQ(bar.y() + 44, 667);
    // (375 - 1) / 2 = 187, which leaves 1 point between the buttons. The strip counted there has 2
    // x 80 pixels, of which a divider one pixel wide fills 80, so more than 40 leaves room for
    // blending.
    const double half = (375 - 1) / 2.0;
    EXPECT_EQ(list->selectAllButton()->frame().width(), half);
    EXPECT_EQ(list->deleteButton()->frame().width(), half);
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 20, bar.y() + 22), key("B13")));
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 355, bar.y() + 22), key("B13")));
    // The divider: one pixel of L2 between the halves.
    EXPECT_GT(countIn(shot, ui::Rect(half, bar.y() + 2, 1, 40), key("L2"), 24), 40);
    // The storage bar rides on the edit bar.
    EXPECT_EQ(inWindow(list->sizeBg()).y() + 44, bar.y());
    checkSizeBar(shot, list->sizeBg(), list->sizeLabel());
}

// Loaded in the other theme, then switched: the rows' separators, the edit
// bar made on entering edit mode and the empty picture made when the last
// row goes all take the theme shown.
TEST_P(OfflineScreenShotTest, AThemeSwitchedAfterTheLoadReachesTheSeparatorsAndTheBarsMadeLater)
{
    // The night run starts in day and the day run in night, so the switch below is a real change
    // in both.
    theme->switchToTheme(night() ? KXThemeTypeDay : KXThemeTypeNight);
    placed(9251, VideoItem::Finished, "一");
    placed(9252, VideoItem::Finished, "二");
    auto *list = showInNavigation(new KXDownloadList());
    // Both rows must have their cells before the switch; a cell made afterwards would take the new
    // theme without having to follow a change.
    ASSERT_TRUE(ui::test::runUntil([&] { return list->mainTable()->cellForRow(ui::IndexPath::forRow(1, 0)) != nullptr; }));
    theme->switchToTheme(GetParam());
    const QImage rows = keep("offline-list-switched");
    const ui::Rect table = inWindow(list->mainTable());
    // These read pixel rows 174 and 349 from the table's top, the upper row of each separator.
    for (double separator : {87.25, 87.5 + 87.25})
        EXPECT_TRUE(widgetshots::drawnAs(at(rows, 200, table.y() + separator), key("L3"), 20)) << separator;
    EXPECT_TRUE(widgetshots::drawnAs(at(rows, 300, table.y() + 60), key("B2")));

    ui::Button *edit = dynamic_cast<ui::Button *>(ui::test::findViewWithText(navigation->view(), "编辑"));
    ASSERT_NE(edit, nullptr);
    // Entering edit mode only now has the edit bar built after the switch.
    ui::test::tap(edit);
    ASSERT_TRUE(list->isEditing());
    const QImage editing = keep("offline-list-switched-edit");
    const ui::Rect bar = inWindow(list->editBar());
    EXPECT_EQ(bar.y() + 44, 667);
    const double half = (375 - 1) / 2.0;
    EXPECT_TRUE(widgetshots::drawnAs(at(editing, 20, bar.y() + 22), key("B13")));
    EXPECT_TRUE(widgetshots::drawnAs(at(editing, 355, bar.y() + 22), key("B13")));
    EXPECT_GT(countIn(editing, ui::Rect(half, bar.y() + 2, 1, 40), key("L2"), 24), 40);
    EXPECT_EQ(inWindow(list->sizeBg()).y() + 44, bar.y());

    ui::test::tap(list->selectAllButton());
    ui::test::tap(list->deleteButton());
    // answerAlert also waits for the alert to go, so it does not cover the next shot.
    ASSERT_TRUE(answerAlert("继续删除"));
    // Drawn before anything asks the screen for its empty picture.
    const QImage empty = keep("offline-list-switched-empty");
    const double top = inWindow(list->view()).y() + (667 - 64 - 44 - 115 - 30 - 16) / 2.0;
    // The place is worked out from the numbers, x = 130 and 199 points below the view's top,
    // rather than read from placeHolderView(), whose call could itself bring the picture about.
    const ui::Rect p((375 - 115) / 2.0, top, 115, 115);
    EXPECT_GT(pictureDrawn(empty, p, key("B2")), 2000);
    EXPECT_GT(countIn(empty, ui::Rect(0, p.y() + 120, 375, 16), key("T2"), 40), 10);
    checkSizeBar(empty, list->sizeBg(), list->sizeLabel());
}

TEST_P(OfflineScreenShotTest, TheDownloadingScreenHasItsHeaderButtonsAndRowsOfSeventySevenAndAHalf)
{
    placed(9301, VideoItem::Paused, "暂停的");
    placed(9302, VideoItem::Waiting, "等着的");
    auto *screen = showInNavigation(new OfflineManagerViewController());
    const QImage shot = keep("offline-downloading");
    const ui::Rect header = inWindow(screen->headerView());
    EXPECT_EQ(header.height(), 65);
    const ui::Rect left = inWindow(screen->allParse());
    const ui::Rect right = inWindow(screen->allStart());
    // 0.41333 * 375 is 154.99875, which binary fractions do not hold exactly, hence the comparison
    // within 1e-6. Two such buttons and the gap of 12 leave about 26.5 points at each side.
    EXPECT_NEAR(left.width(), 0.41333 * 375, 1e-6);
    EXPECT_EQ(left.height(), 37);
    EXPECT_EQ(left.y() - header.y(), 14);
    EXPECT_NEAR(right.x() - (left.x() + left.width()), 12, 1e-6);
    EXPECT_NEAR(left.x(), 375 - (right.x() + right.width()), 1e-6);
    // Six points past the left button is the middle of the gap of 12, where the header's
    // background shows.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, left.x() + left.width() + 6, header.y() + 30), key("B3")));
    // The button's fill must differ from that background by more than 2.
    EXPECT_FALSE(widgetshots::isDrawnAs(at(shot, left.x() + 10, left.y() + 18), key("B3"), 2));
    const ui::Rect table = inWindow(screen->downloadtable());
    EXPECT_EQ(table.y() - header.y(), 65);
    EXPECT_EQ(screen->downloadtable()->rectForRow(ui::IndexPath::forRow(1, 0)).y(), 77.5);
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 200, table.y() + 77.25), key("L3"), 20));
    // 77.5 + 77.25 = 154.75 points reads pixel row 309, the upper edge of the second row's
    // separator.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 200, table.y() + 77.5 + 77.25), key("L3"), 20));
    checkSizeBar(shot, screen->sizeBg(), screen->sizeLabel());
}

TEST_P(OfflineScreenShotTest, TheFinishedNoticeCoversTheDownloadingScreen)
{
    placed(9401, VideoItem::Paused, "删掉的");
    auto *screen = showInNavigation(new OfflineManagerViewController());
    // Edit mode is entered by calling the handler with its button instead of tapping it.
    screen->toggleEditingStates(dynamic_cast<ui::Button *>(ui::test::findViewWithText(navigation->view(), "编辑")));
    ASSERT_TRUE(screen->isEditing());
    ui::test::tap(screen->selectAllButton());
    ui::test::tap(screen->deleteButton());
    ASSERT_TRUE(answerAlert("继续删除"));
    // The notice must be up by the time the alert has gone, as nothing waits for it here.
    ASSERT_FALSE(screen->placeHolderView()->isHidden());
    const QImage shot = keep("offline-downloading-finished");
    ui::View *picture = screen->placeHolderView()->subviews().front();
    const ui::Rect p = inWindow(picture);
    const ui::Rect view = inWindow(screen->view());
    // 0.354667 * 375 is about 133 points, a share of the width and not of the height.
    EXPECT_NEAR(p.y() - view.y(), 0.354667 * 375, 1e-6);
    EXPECT_EQ(p.width(), 115);
    EXPECT_GT(pictureDrawn(shot, p, key("B3")), 2000);
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 20, view.y() + 20), key("B3")));
    // The band is centred, 87.5 + 200 + 87.5 = 375, and 40 points high.
    EXPECT_GT(countIn(shot, ui::Rect(87.5, p.y() + 120, 200, 40), key("T2"), 40), 20);
}

// The parameter type is int, so the theme constants are cast; themeName makes the suffix that
// tells the two runs apart.
INSTANTIATE_TEST_SUITE_P(Themes, OfflineScreenShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);
