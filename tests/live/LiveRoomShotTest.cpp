// Pictures of the live room (playing a decoded frame, offline, without
// network, in landscape full screen) and of the anchor page, in the day and
// the night theme on both phone sizes, saved as PNG and read back for their
// geometry: the 212-point player, the 85-point strip (140 with the hot
// comments' heading), the full-screen picture filling the landscape window,
// the 70-wp avatar at 31 hp and the 2-wp by 18-hp section marks.
#include "LiveDetailFixture.h"

#include "match/T9AnchorDetailViewController.h"
#include "match/TNBLiveRoomData.h"

#include "../core/BundleColorTable.h"
#include "../widgets/ThemeShotFixture.h"

#include "core/KXThemeManager.h"
#include "foundation/Reachability.h"
#include "ui/Screen.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/Rendering.h"

#include <QCoreApplication>

using namespace livetest;

namespace {

using widgetshots::countPixels;
using widgetshots::isDrawnAs;

// Pixels per point: a 375 by 667 screen is drawn as 750 by 1334.
constexpr double kLiveShotScale = 2;

struct RoomShotCase {
    int theme;
    ui::Size size;
};

// The fill of the offline and no-network pictures.
QColor placeholderFill(bool night) { return night ? QColor(0x16, 0x17, 0x1a) : QColor(0x2a, 0x2b, 0x30); }
QColor avatarFill(bool night) { return night ? QColor(0x2a, 0x2b, 0x30) : QColor(0xe9, 0xe9, 0xee); }

// Runs each picture test once per theme and size, with the room helpers of the live fixture and a
// picture folder of its own.
class LiveRoomShotTest : public LiveDetailFixture, public ::testing::WithParamInterface<RoomShotCase> {
protected:
    // Goes through the set-up steps itself instead of calling the base SetUp(), because the host
    // has to open at the size of the case. The theme is switched once the host stands, and the
    // process id in the folder name keeps test processes running side by side apart.
    void SetUp() override
    {
        KXRequestUser::setSource(&requestUser);
        ASSERT_NO_FATAL_FAILURE(takeOverForScreens());
        takeOverDelegate();
        fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
        ASSERT_NO_FATAL_FAILURE(openNavigatedHost(GetParam().size, navigation));
        theme->switchToTheme(GetParam().theme);
        folder = QDir::tempPath() + "/live-room-shots-" + QString::number(QCoreApplication::applicationPid());
    }
    void TearDown() override
    {
        // Back to day before the base tear-down, so that a night case does not pass its theme on.
        theme->switchToTheme(KXThemeTypeDay);
        QDir(folder).removeRecursively();
        LiveDetailFixture::TearDown();
    }
    bool night() const { return GetParam().theme == KXThemeTypeNight; }
    QColor color(const QString &key) const { return testcolors::bundleTableColor(night(), key); }
    QImage shoot(ui::View *view, const QString &name)
    {
        const QString sized = QString("%1-%2x%3").arg(name).arg(GetParam().size.width).arg(GetParam().size.height);
        return widgetshots::keepShot(ui::test::render(view, kLiveShotScale), folder, sized, night());
    }
    // Takes points and reads one pixel: (4, 210) is pixel (8, 420). The point must lie inside the
    // picture.
    static QColor at(const QImage &shot, double x, double y)
    {
        return shot.pixelColor(int(x * kLiveShotScale), int(y * kLiveShotScale));
    }
    // Neighbouring channels may differ by less than 12, and red above 30 rules out black: (128,
    // 130, 127) is grey, (20, 20, 20) is not.
    static bool isGrey(const QColor &c)
    {
        return std::abs(c.red() - c.green()) < 12 && std::abs(c.green() - c.blue()) < 12 && c.red() > 30;
    }
    // The player area ends at 212 and the strip's own colour takes over.
    void expectPlayerAndStrip(const QImage &shot, KXLiveDetailVC *page, double strip)
    {
        EXPECT_EQ(page->playerView()->frame().height(), 212);
        EXPECT_FALSE(isDrawnAs(at(shot, 4, 210), color("B2"), 4)) << "still the player at 210";
        EXPECT_TRUE(isDrawnAs(at(shot, 4, 214), color("B2"))) << "the strip from 212";
        // Two points above the strip's end: 295 for a strip of 85, 350 for one of 140.
        EXPECT_TRUE(isDrawnAs(at(shot, 4, 212 + strip - 2), color("B2"))) << "the strip down to " << strip;
        EXPECT_EQ(page->personHeadView()->frame().height(), strip);
        // The separator stays 85 points down even when the strip grows to 140, so the band
        // searched starts at 212 + 85 - 1 = 296 in both cases. Over 100 matching pixels, of the
        // 640 or 750 in a row, tell a line from stray pixels.
        const int line = countPixels(shot, ui::Rect(0, 212 + 85 - 1, page->view()->bounds().width(), 1.5), kLiveShotScale,
                                     [&](const QColor &c) { return isDrawnAs(c, color("L2"), 10); });
        EXPECT_GT(line, 100) << "the separator at the strip's 85";
    }
    QString folder;
};

TEST_P(LiveRoomShotTest, ALiveRoomShowsADecodedFrameOverItsStrip)
{
    KXLiveDetailVC *page = open("9001");
    ASSERT_TRUE(waitPlaying(page));
    // Playing does not yet mean a frame has been decoded, so the picture itself is awaited.
    ASSERT_TRUE(ui::test::runUntil([page] { return !page->livePlayer()->view()->image().isNull(); }, kWaitMs));
    // Fired by hand, so the shot shows the page after the timer's work without waiting for it.
    page->controlTimer().fire();
    const QImage shot = shoot(page->view(), "live-room");
    ASSERT_FALSE(shot.isNull());
    const double w = ui::Screen::bounds().width();
    EXPECT_TRUE(isGrey(at(shot, w / 2, 212.0 / 6))) << "the stream's grey band";
    expectPlayerAndStrip(shot, page, 85);

    page->setHasHotComments(true);
    // One event-loop pass lets the taller strip settle before it is drawn.
    ui::test::runFor(0);
    const QImage hot = shoot(page->view(), "live-room-hot-heading");
    expectPlayerAndStrip(hot, page, 140);
    EXPECT_FALSE(page->hotView()->isHidden());
}

TEST_P(LiveRoomShotTest, OfflineAndWithoutNetworkThePlaceholderCoversThePlayer)
{
    KXLiveDetailVC *offline = open("9002");
    const QImage shot = shoot(offline->view(), "live-room-offline");
    EXPECT_TRUE(isDrawnAs(at(shot, 4, 4), placeholderFill(night())));
    // 4 and 206 lie near the top and bottom of the 212-point player, so the fill has to cover its
    // whole height.
    EXPECT_TRUE(isDrawnAs(at(shot, 4, 206), placeholderFill(night())));
    expectPlayerAndStrip(shot, offline, 85);
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);

    KXLiveDetailVC *page = open("9001");
    ASSERT_TRUE(waitPlaying(page));
    // The network goes only once the stream plays; the page is then made to ask for the video
    // address again so that it meets the loss.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    page->onFreashVideoURL();
    ui::test::runFor(0);
    const QImage lost = shoot(page->view(), "live-room-no-network");
    EXPECT_TRUE(isDrawnAs(at(lost, 4, 4), placeholderFill(night())));
    const double w = ui::Screen::bounds().width();
    // The searched band runs from 96 to 116, around the player's middle at 106, and counts pixels
    // clearly unlike the fill.
    const int text = countPixels(lost, ui::Rect(w / 2 - 100, 96, 200, 20), kLiveShotScale,
                                 [&](const QColor &c) { return !isDrawnAs(c, placeholderFill(night()), 30); });
    EXPECT_GT(text, 20) << "the status text over the picture";
}

TEST_P(LiveRoomShotTest, FullScreenInLandscapeThePictureFillsTheWindow)
{
    KXLiveDetailVC *page = open("9001");
    ASSERT_TRUE(waitPlaying(page));
    page->onFullScreen();
    page->controlTimer().fire();
    // Playback is awaited again, as going full screen may interrupt it.
    ASSERT_TRUE(ui::test::runUntil([page] { return page->livePlayer()->isPlaying(); }, kWaitMs));
    const QImage shot = shoot(page->playerView(), "live-room-full-screen");
    const ui::Rect s = ui::Screen::bounds();
    // max and min make this hold whichever way round the screen's bounds are given: 375 by 667
    // must yield 1334 by 750 pixels.
    EXPECT_EQ(shot.width(), int(std::max(s.width(), s.height()) * kLiveShotScale));
    EXPECT_EQ(shot.height(), int(std::min(s.width(), s.height()) * kLiveShotScale));
    EXPECT_TRUE(isGrey(at(shot, std::max(s.width(), s.height()) / 2, std::min(s.width(), s.height()) / 6)))
        << "the stream's band across the landscape picture";
}

TEST_P(LiveRoomShotTest, TheAnchorPageShowsTheAvatarAndMarksAtTheirDesignSizes)
{
    // 9002 is the room whose anchor has no avatar, so the placeholder's known colour can be
    // checked.
    KXLiveDetailVC *room = open("9002");
    auto *page = T9AnchorDetailViewController::initWithLiveRoomData(room->data());
    push(page);
    const QImage shot = shoot(page->view(), "anchor-page");
    const double w = ui::Screen::bounds().width();
    const double h = ui::Screen::bounds().height();
    const double wp = w / 375;
    // Heights up to 480 are reckoned as 568: on 320 by 480, hp is 568 / 667, about 0.85, and the
    // avatar stands near 26.4.
    const double hp = (h <= 480 ? 568 : h) / 667;
    const ui::Rect avatar = page->avatarView()->frame();
    EXPECT_DOUBLE_EQ(avatar.width(), 70 * wp);
    EXPECT_DOUBLE_EQ(avatar.y(), 31 * hp);
    EXPECT_TRUE(isDrawnAs(at(shot, avatar.midX(), avatar.y() + 4 * wp), avatarFill(night()), 10))
        << "the placeholder inside the round avatar";
    // One point in from the frame's corner is outside the circle, so a square avatar would fail
    // here.
    EXPECT_FALSE(isDrawnAs(at(shot, avatar.x() + 1, avatar.y() + 1), avatarFill(night()), 4)) << "round: not the corner";
    for (ui::View *mark : {page->firstMark(), page->secondMark()}) {
        const ui::Rect r = mark->frame();
        EXPECT_DOUBLE_EQ(r.width(), 2 * wp);
        EXPECT_DOUBLE_EQ(r.height(), 18 * hp);
        const int drawn = countPixels(shot, r, kLiveShotScale, [&](const QColor &c) { return isDrawnAs(c, color("L2"), 10); });
        // At 375 by 667 a mark covers 2 × 18 points, or 144 pixels, of which 115 must match; the
        // rest allows for blended edges.
        EXPECT_GE(drawn, int(r.width() * r.height() * kLiveShotScale * kLiveShotScale * 0.8)) << "the mark is filled";
        // Looks from 4 to 2 points left of the mark, clear of its blended edge.
        const int beside = countPixels(shot, ui::Rect(r.x() - 4, r.y(), 2, r.height()), kLiveShotScale,
                                       [&](const QColor &c) { return isDrawnAs(c, color("L2"), 10); });
        EXPECT_EQ(beside, 0) << "and no wider";
    }
}

// The 480-high size is there for the branch that reckons short screens as 568.
INSTANTIATE_TEST_SUITE_P(DayNightSizes, LiveRoomShotTest,
                         ::testing::Values(RoomShotCase{KXThemeTypeDay, ui::Size(375, 667)},
                                           RoomShotCase{KXThemeTypeNight, ui::Size(375, 667)},
                                           RoomShotCase{KXThemeTypeDay, ui::Size(320, 480)},
                                           RoomShotCase{KXThemeTypeNight, ui::Size(320, 480)}));

} // namespace
