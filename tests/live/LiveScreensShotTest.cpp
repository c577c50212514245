// Pictures of the live-room list (banner and rows, then the star-anchor grid
// open), of each prompt of the followed rooms and of the reminder screen, in
// the day and the night theme on both phone sizes, saved as PNG and read
// back for their geometry: cards at 10 wp + i × 183 wp, 173 wp wide, rows
// 140 wp apart under the 163 hp banner; grid buttons 59 wp × 26 hp with side
// gaps of (W − 5 × 59 wp) / 6; the prompts' separator 200 hp down; reminder
// rows 65 wp high with the switch at W − 61 wp.
#include "LiveScreenFixture.h"

#include "match/KXLiveDetailVC.h"
#include "match/MyLiveRemindCell.h"
#include "match/MyLiveRemindViewController.h"
#include "match/MyLiveViewController.h"
#include "match/TNBLiveRoomView.h"
#include "match/TNBLiveViewController.h"
#include "match/TNBSelectPopView.h"

#include "../core/BundleColorTable.h"
#include "../network/RequestOutcome.h"
#include "../widgets/ThemeShotFixture.h"

#include "match/KXRequestManager+LiveUserRoot.h"

#include "core/KXThemeManager.h"
#include "core/kxrefresh.h"
#include "ui/Screen.h"
#include "ui/controls/Switch.h"
#include "ui/testing/Rendering.h"

#include <QCoreApplication>
#include <QDir>

namespace {

using widgetshots::countPixels;
using widgetshots::isDrawnAs;

constexpr double kShotScale = 2;

struct ShotCase {
    int theme;
    ui::Size size;
};

class LiveScreensShotTest : public livetest::LiveScreenFixture, public ::testing::WithParamInterface<ShotCase> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(takeOverForScreens());
        takeOverDelegate();
        fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
        ASSERT_NO_FATAL_FAILURE(openNavigatedHost(GetParam().size, navigation));
        navigation->navigationBar()->setTranslucent(false);
        KXRequestUser::setSource(&signedInUser);
        ASSERT_TRUE(KXLiveDetailVC::registerByName());
        ASSERT_NO_FATAL_FAILURE(testsupport::logInSample());
        theme->switchToTheme(GetParam().theme);
        folder = QDir::tempPath() + "/live-shots-" + QString::number(QCoreApplication::applicationPid());
    }
    void TearDown() override
    {
        theme->switchToTheme(KXThemeTypeDay);
        QDir(folder).removeRecursively();
        LiveScreenFixture::TearDown();
    }
    bool night() const { return GetParam().theme == KXThemeTypeNight; }
    QColor color(const QString &key) const { return testcolors::bundleTableColor(night(), key); }
    double wp(double n) const { return n * GetParam().size.width / 375; }
    double hp(double n) const
    {
        const double h = GetParam().size.height;
        return n * (h <= 480 ? 568 : h) / 667;
    }
    QImage shoot(ui::View *view, const QString &name)
    {
        const QString sized = QString("%1-%2x%3").arg(name).arg(GetParam().size.width).arg(GetParam().size.height);
        return widgetshots::keepShot(ui::test::render(view, kShotScale), folder, sized, night());
    }
    static QColor at(const QImage &shot, double x, double y)
    {
        return shot.pixelColor(int(x * kShotScale), int(y * kShotScale));
    }
    static int countNot(const QImage &shot, const ui::Rect &area, const QColor &background)
    {
        return countPixels(shot, area, kShotScale, [&](const QColor &c) { return !isDrawnAs(c, background, 10); });
    }
    QString folder;
};

TEST_P(LiveScreensShotTest, TheListWithBannerAndRowsThenTheGridOpen)
{
    auto *screen = new TNBLiveViewController();
    push(screen);
    ASSERT_TRUE(ui::test::runUntil(
        [&] {
            return screen->liveRooms().size() == 10 && screen->bannerView()->items().size() == 2
                && screen->starAnchorState() == TNBLiveViewController::StarAnchorState::Loaded
                && !kxrefresh::headerRefreshing(screen->viewsModelTableView()->tableView());
        },
        20000));
    ui::TableView *table = screen->viewsModelTableView()->tableView();
    table->setContentOffset(ui::Point(0, 0));
    ui::test::runFor(300); // the covers' placeholders, or the covers
    const QImage shot = shoot(screen->view(), "live-list");
    ASSERT_FALSE(shot.isNull());
    const QColor list = color("B2");
    const double banner = hp(163);
    // Two cards a row: the list's colour left of, between and right of them,
    // the covers inside their 173 wp.
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const double coverTop = banner + row * wp(140) + hp(10);
        const ui::Rect band(0, coverTop + 6, 0, hp(102) - 30);
        for (int i = 0; i < 2; ++i) {
            const double left = wp(10) + i * wp(183);
            EXPECT_EQ(countNot(shot, ui::Rect(left - 4, band.y(), 3, band.height()), list), 0) << "before card " << i;
            EXPECT_GT(countNot(shot, ui::Rect(left + 1, band.y(), 3, band.height()), list), 0) << "card " << i;
            EXPECT_GT(countNot(shot, ui::Rect(left + wp(173) - 4, band.y(), 3, band.height()), list), 0);
            EXPECT_EQ(countNot(shot, ui::Rect(left + wp(173) + 1, band.y(), 3, band.height()), list), 0);
        }
        // Above the covers, the gap of 10 hp from the row's top.
        EXPECT_EQ(countNot(shot, ui::Rect(wp(20), coverTop - hp(10) + 2, wp(150), hp(10) - 4), list), 0);
    }

    screen->rightButton()->sendActionsForControlEvents(ui::TouchUpInside);
    TNBSelectPopView *grid = screen->selectPopView();
    ASSERT_TRUE(grid);
    ASSERT_TRUE(ui::test::runUntil([&] { return grid->isDisplay(); }, 5000));
    const QImage open = shoot(screen->view(), "live-list-grid");
    const double w = GetParam().size.width;
    const double gap = (w - 5 * wp(59)) / 6;
    const QColor back = color("B12");
    const ui::Rect firstRow(0, hp(10) + 3, 0, hp(26) - 6);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const double left = gap + i * (wp(59) + gap);
        // Each button's border stands on its edges; the gaps beside it are plain.
        EXPECT_GT(countNot(open, ui::Rect(left - 0.5, firstRow.y(), 1.5, firstRow.height()), back), 0);
        EXPECT_GT(countNot(open, ui::Rect(left + wp(59) - 1, firstRow.y(), 1.5, firstRow.height()), back), 0);
        EXPECT_EQ(countNot(open, ui::Rect(left - gap + 1.5, firstRow.y(), gap - 3, firstRow.height()), back), 0);
    }
    // Rows of 26 hp with 10 hp between: the second row's buttons, then the
    // background's bottom 10 hp below them.
    const double secondTop = hp(10) + hp(26) + hp(10);
    EXPECT_GT(countNot(open, ui::Rect(gap + 4, secondTop - 0.5, wp(59) - 8, 1.5), back), 0);
    EXPECT_EQ(countNot(open, ui::Rect(gap + 4, secondTop - hp(10) + 1.5, wp(59) - 8, hp(10) - 3), back), 0);
    EXPECT_NEAR(grid->frame().maxY(), secondTop + hp(26) + hp(10) + hp(10), 1e-6);
}

class MyLiveShotTest : public LiveScreensShotTest {
protected:
    static void follow(const QString &room, bool on)
    {
        const auto outcome = testsupport::runStartedRequest([&](auto s, auto f) {
            return KXRequestManagerLiveUserRoot::liveshowFocusroomWithRoomId(room, on ? "1" : "0", s, f);
        });
        ASSERT_EQ(outcome.successes, 1);
    }
    MyLiveViewController *open()
    {
        auto *screen = new MyLiveViewController();
        push(screen);
        EXPECT_TRUE(decided(screen));
        return screen;
    }
    static bool decided(MyLiveViewController *screen)
    {
        return ui::test::runUntil(
            [screen] {
                return screen->getFocusRoomsHandl() == -1 && screen->get4LiveRoomsHandl() == -1
                    && !screen->listView()->isLoading();
            },
            20000);
    }
    // The prompt heads the list: its separator 200 hp down in L2, nothing of
    // that colour just above it.
    void checkPrompt(const QImage &shot, MyLiveViewController *screen, ui::View *prompt)
    {
        ASSERT_EQ(screen->listView()->tableView()->tableHeaderView(), prompt);
        const double top = screen->listView()->tableView()->frame().y();
        EXPECT_TRUE(isDrawnAs(at(shot, GetParam().size.width / 2 - 100, top + hp(200) + 0.5), color("L2")));
        EXPECT_FALSE(isDrawnAs(at(shot, GetParam().size.width / 2 - 100, top + hp(200) - 3), color("L2")));
        // Four suggestions in two rows under it.
        EXPECT_EQ(screen->listView()->dataArray().size(), 4u);
    }
};

TEST_P(MyLiveShotTest, EachPromptWithItsSuggestions)
{
    ASSERT_NO_FATAL_FAILURE(follow("9004", false));
    ASSERT_NO_FATAL_FAILURE(follow("9010", false));
    // Only 9002 (offline) followed: the live segment has the "not live yet" prompt.
    MyLiveViewController *screen = open();
    ui::test::runFor(200);
    checkPrompt(shoot(screen->view(), "my-live-none-live"), screen, screen->noLiveAnchorPromatView());

    navigation->popViewControllerAnimated(false);
    ASSERT_NO_FATAL_FAILURE(follow("9002", false));
    ASSERT_NO_FATAL_FAILURE(follow("9004", true));
    screen = open();
    qobject_cast<ui::Button *>(screen->segmentedView()->viewWithTag(MyLiveViewController::NotLiveSegmentTag))
        ->sendActionsForControlEvents(ui::TouchUpInside);
    ui::test::runFor(200);
    checkPrompt(shoot(screen->view(), "my-live-all-live"), screen, screen->noOpenLivePromatView());

    navigation->popViewControllerAnimated(false);
    ASSERT_NO_FATAL_FAILURE(follow("9004", false));
    screen = open();
    ui::test::runFor(200);
    checkPrompt(shoot(screen->view(), "my-live-none-followed"), screen, screen->notFoucsRoomsPromatView());
}

TEST_P(MyLiveShotTest, TheReminderScreen)
{
    MyLiveViewController *screen = open();
    screen->remindButton()->sendActionsForControlEvents(ui::TouchUpInside);
    MyLiveRemindViewController *reminders = nullptr;
    ASSERT_TRUE(ui::test::runUntil(
        [&] {
            reminders = qobject_cast<MyLiveRemindViewController *>(navigation->topViewController());
            return reminders && reminders->appearance() == ui::ViewController::Appearance::Appeared;
        },
        10000));
    ui::test::runFor(200);
    const QImage shot = shoot(reminders->view(), "my-live-reminders");
    ASSERT_FALSE(shot.isNull());
    const double w = GetParam().size.width;
    const double x = w - wp(61);
    const double rowHeight = wp(65);
    // Row 0 is reminded: the on colour left of the knob; rows 1 and 2 are
    // off: the contrast colour right of the knob. The switch is 31 high,
    // centred on the 65 wp row.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const double middle = row * rowHeight + rowHeight / 2;
        const QColor track = row == 0 ? QColor(0xff, 0x6f, 0x29) : QColor(0x8a, 0x95, 0x9e);
        EXPECT_TRUE(isDrawnAs(at(shot, row == 0 ? x + 10 : x + 40, middle), track, 12));
        EXPECT_FALSE(isDrawnAs(at(shot, x - 3, middle), track, 12));
        EXPECT_FALSE(isDrawnAs(at(shot, row == 0 ? x + 10 : x + 40, middle - 31 / 2.0 - 3), track, 12));
    }
    EXPECT_DOUBLE_EQ(MyLiveRemindCell::cellHeight({}), rowHeight);
}

std::string shotName(const ::testing::TestParamInfo<ShotCase> &info)
{
    return std::string(info.param.theme == KXThemeTypeNight ? "Night" : "Day")
        + std::to_string(int(info.param.size.width)) + "x" + std::to_string(int(info.param.size.height));
}

const auto kShotCases = ::testing::Values(ShotCase{KXThemeTypeDay, ui::Size(375, 667)},
                                          ShotCase{KXThemeTypeNight, ui::Size(375, 667)},
                                          ShotCase{KXThemeTypeDay, ui::Size(320, 480)},
                                          ShotCase{KXThemeTypeNight, ui::Size(320, 480)});
INSTANTIATE_TEST_SUITE_P(DayNightSizes, LiveScreensShotTest, kShotCases, shotName);
INSTANTIATE_TEST_SUITE_P(DayNightSizes, MyLiveShotTest, kShotCases, shotName);

} // namespace
