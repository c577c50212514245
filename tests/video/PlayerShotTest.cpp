// The player's looks in the day and the night theme, saved and read back:
// the inline placeholder while a source loads, the full-screen form with its
// bars, the inline error view of a phone network, the resolution chooser
// under its button and the seek overlay of a pan.
#include "VideoScreenFixture.h"
#include "../widgets/ThemeShotFixture.h"

#include "video/KXPlayerVCDelegate.h"
#include "video/PlayerAddressChoice.h"
#include "video/PlayerController.h"
#include "video/PlayerSelectView.h"

#include "core/kxcolor.h"

#include "media/MoviePlayer.h"
#include "ui/controls/Slider.h"
#include "ui/testing/Rendering.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

// Renders the player in five states, once for each theme, and checks colours at chosen points and
// counts of matching pixels in chosen areas. inlinePlayer() and presentPlaying() bring a player
// into its state, keep() renders and saves the view, and pixel() and countIn() examine the
// picture. Places are given in the view's points and scaled to pixels by kShotScale, so subviews
// are first converted to the coordinates of the view that was rendered. The theme has to be set
// before a player is made, and a presented player has to be gone before the fixture is torn down.
constexpr int kShotMovieWaitMs = 30000;
constexpr double kShotScale = 2;

// The shots check nothing about failures, so the callback is left empty.
class ShotOwner : public KXPlayerVCDelegate {
public:
    void playerVCPlayError() override {}
};

} // namespace

// The base is already a gtest fixture, so only the parameter interface is added. The parameter is
// the theme's number.
class PlayerShotTest : public videotest::VideoScreenFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(VideoScreenFixture::SetUp());
        // Before any player: its pictures are taken when its views are made.
        theme->switchToTheme(GetParam());
        // The records here have an sd address only, so the default is set to match and does not
        // depend on an earlier test.
        PlayerAddressChoice::setDefautlResolutionType(KXVideoResolution::SD);
    }
    void TearDown() override
    {
        // Null if no player was presented or if it is already deleted. Otherwise the dismissal is
        // waited for, so that the player does not outlast the root it is shown on.
        if (full) {
            full->dismissPlayerControllerCompletion({});
            ui::test::runUntil([&] { return root->presentedViewController() == nullptr; });
        }
        // A night run would otherwise leave its theme switched on at the end.
        theme->switchToTheme(KXThemeTypeDay);
        VideoScreenFixture::TearDown();
    }

    bool night() const { return GetParam() == KXThemeTypeNight; }
    QImage keep(ui::View *view, const QString &name)
    {
        return widgetshots::keepShot(ui::test::render(view, kShotScale), m_sandbox.root() + "/shots", name, night());
    }
    static QColor pixel(const QImage &shot, double x, double y)
    {
        // Points become pixels here: at scale 2 the point (4, 10) is read at pixel (8, 20).
        return shot.pixelColor(int(x * kShotScale), int(y * kShotScale));
    }
    // Text and thin pictures have blended edges, so callers pass a wider tolerance and ask for a
    // minimum count instead of exact pixels.
    static int countIn(const QImage &shot, const ui::Rect &area, const QColor &wanted, int tolerance = 24)
    {
        return widgetshots::countPixels(shot, area, kShotScale,
                                        [&](const QColor &c) { return widgetshots::isDrawnAs(c, wanted, tolerance); });
    }

    // Returns without waiting for the movie, because the placeholder test needs the loading state.
    // A test that needs a playing movie waits for it itself.
    std::unique_ptr<PlayerController> inlinePlayer(const QString &clipName)
    {
        auto player = std::make_unique<PlayerController>(
            record(QString(R"({"id":"90","video_urls":{"sd":"%1"}})").arg(clip(clipName))));
        player->setPlayerType(PlayerController::Inline);
        player->setDelegate(&owner);
        player->initPlayerView();
        root->view()->addSubview(player->verticalPlayerView());
        player->changeToCurrentVideoSourceWithAutoSearch(true);
        return player;
    }
    // The full-screen form on the two-minute clip, playing from its middle,
    // its bars showing.
    bool presentPlaying()
    {
        // The presentation takes ownership, so the member is a guarded pointer and is tested
        // before use while waiting.
        full = new PlayerController(record(QString(R"({"id":"91","video_urls":{"sd":"%1"}})").arg(clip("long.mp4"))));
        full->setPlayerType(PlayerController::FullScreen);
        full->setVideoTitle("影刃的野区节奏");
        full->setIsFullScreen(true);
        full->setDelegate(&owner);
        root->presentViewController(full, false);
        if (!ui::test::runUntil([&] { return full && full->isPlaying() && !full->isLoading(); }, kShotMovieWaitMs))
            return false;
        full->setCurrentPlaybackTime(60);
        full->showOtherViewImmediately();
        ui::Slider *slider = full->progressSliders().front();
        // The clip lasts two minutes, so second 60 puts the slider at 0.5. The wait also asks for
        // automatic progress, so the slider is following the movie when the shot is taken.
        return ui::test::runUntil([&] { return full->isAutoProgress() && slider->value() >= 0.5; }, kShotMovieWaitMs);
    }

    ShotOwner owner;
    QPointer<PlayerController> full;
};

INSTANTIATE_TEST_SUITE_P(Themes, PlayerShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(PlayerShotTest, TheInlinePlaceholderWhileTheSourceLoads)
{
    // Not a byte of the clip comes: the placeholder stays.
    int status = 0;
    // The server holds the clip back from the first byte, so loading cannot finish while the shot
    // is taken.
    server().post("/__admin/hold", "path=video/hero.mp4&bytes=0", "application/x-www-form-urlencoded", &status);
    ASSERT_EQ(status, 200);
    auto player = inlinePlayer("hero.mp4");
    ui::test::runFor(100);
    ASSERT_FALSE(player->perLoadingView()->isHidden());
    ui::View *view = player->verticalPlayerView();
    const QImage shot = keep(view, "player-inline-placeholder");
    ASSERT_FALSE(shot.isNull());
    const ui::Size size = view->bounds().size;
    // Four points in from the lower left corner, clear of the mark in the middle.
    EXPECT_TRUE(widgetshots::drawnAs(pixel(shot, 4, size.height - 4), kxcolor::kx_colorWithHexString("1c1919")))
        << "the placeholder's ground";
    EXPECT_TRUE(widgetshots::drawnAs(pixel(shot, size.width / 2, size.height / 2),
                                     kxcolor::kx_colorWithHexString("3a3636"), 12))
        << "the placeholder picture's play mark, inside the turning ring";
    EXPECT_GT(countIn(shot, player->perLoadingLabel()->frame(), Qt::white, 80), 10) << "正在加载，请稍候";
    // The ring may sit inside other views, so its bounds are converted to those of the view that
    // was rendered.
    ui::ImageView *ring = player->perLoadingImage();
    EXPECT_GT(countIn(shot, ring->convertRectToView(ring->bounds(), view), Qt::white, 60), 20)
        << "the turning ring shows on the dark ground";
    player->removeServers();
}

TEST_P(PlayerShotTest, TheFullScreenFormWithItsBars)
{
    ASSERT_TRUE(presentPlaying());
    const QImage shot = keep(full->view(), "player-full-controls");
    ASSERT_FALSE(shot.isNull());
    ui::Slider *slider = full->progressSliders().front();
    const ui::Rect track = slider->convertRectToView(slider->bounds(), full->view());
    const double trackY = track.y() + track.height() / 2;
    // The movie is at its middle or a little later, so a quarter of the track lies in the played
    // part: on a track 400 wide, 100 against at least 200.
    EXPECT_TRUE(widgetshots::drawnAs(pixel(shot, track.x() + track.width() / 4, trackY),
                                     kxcolor::kx_colorWithHexString(night() ? "e0673a" : "d74d1e"), 10))
        << "the played part's picture, in the theme's colour";
    // Six points before the right end is still unplayed. It is compared with the bar six points
    // above it, so only the contrast counts, not an exact colour.
    const QColor rest = pixel(shot, track.maxX() - 6, trackY);
    const QColor beside = pixel(shot, track.maxX() - 6, trackY - 6);
    EXPECT_GT(rest.lightness(), beside.lightness() + 30) << "the rest of the track over the dark bar";
    EXPECT_GT(countIn(shot, full->titleLabel()->convertRectToView(full->titleLabel()->bounds(), full->view()), Qt::white, 80),
              20)
        << "the title";
    EXPECT_GT(countIn(shot, full->slowButton()->convertRectToView(full->slowButton()->bounds(), full->view()), Qt::white, 80),
              5)
        << "the slow-motion button's picture";
}

TEST_P(PlayerShotTest, TheInlineErrorViewOfAPhoneNetwork)
{
    auto player = inlinePlayer("long.mp4");
    // The movie must be playing before the network changes, as the warning is meant to interrupt
    // it.
    ASSERT_TRUE(ui::test::runUntil([&] { return player->isPlaying() && !player->isLoading(); }, kShotMovieWaitMs));
    // The error view is checked straight after this call with no turn of the event loop, so the
    // player has to show it while the change is being announced.
    setNetwork(fnd::Reachability::Status::Cellular);
    ASSERT_FALSE(player->errorViewSmallScreen()->isHidden());
    ui::View *view = player->verticalPlayerView();
    const QImage shot = keep(view, "player-cellular-error");
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(widgetshots::drawnAs(pixel(shot, 4, view->bounds().height() - 4),
                                     kxcolor::kx_colorWithHexString("222329")));
    ui::Button *button = player->errorButtonSmallScreen();
    EXPECT_GT(countIn(shot, button->convertRectToView(button->bounds(), view), kxcolor::kx_colorWithHexString("3b9bec"), 40),
              20)
        << "继续播放";
    // The upper half only, which leaves white pixels further down out of the count.
    EXPECT_GT(countIn(shot, ui::Rect(0, 0, view->bounds().width(), view->bounds().height() / 2), Qt::white, 80), 40)
        << "the two lines of the warning";
    setNetwork(fnd::Reachability::Status::WiFi);
    player->removeServers();
}

TEST_P(PlayerShotTest, TheChooserUnderTheResolutionButton)
{
    ASSERT_TRUE(presentPlaying());
    full->settingBtnClick();
    PlayerSelectView *chooser = full->selectView();
    ASSERT_NE(chooser, nullptr);
    ASSERT_FALSE(chooser->isHidden());
    const ui::Rect frame = chooser->convertRectToView(chooser->bounds(), full->view());
    const ui::Rect button = full->settingsButton()->convertRectToView(full->settingsButton()->bounds(), full->view());
    EXPECT_EQ(frame, ui::Rect(button.x() - 6, full->normalTopBar()->frame().maxY(), 58, 99));
    const QImage shot = keep(full->view(), "player-chooser");
    ASSERT_FALSE(shot.isNull());
    // Three points in from the lower left corner, where the list's background shows and not a
    // row's text. The limits are far apart, under 60 at night and over 220 by day.
    const QColor ground = pixel(shot, frame.x() + 3, frame.maxY() - 3);
    if (night())
        EXPECT_LT(ground.lightness(), 60) << "the list's night picture";
    else
        EXPECT_GT(ground.lightness(), 220) << "the list's picture";
    // Only sd has an address: its row is the selected one, the other two are grey.
    const auto rowArea = [&](int row) {
        // Row buttons have coordinates inside the chooser, while the shot is of the whole player
        // view.
        ui::Button *b = chooser->rowButton(row);
        return b->convertRectToView(b->bounds(), full->view());
    };
    EXPECT_GT(countIn(shot, rowArea(0), kxcolor::kx_colorWithHexString("0099ff"), 40), 10) << "标清, selected";
    for (const int row : {1, 2})
        EXPECT_GT(countIn(shot, rowArea(row), kxcolor::kx_colorWithHexString("6c6c6c"), 30), 10) << "disabled " << row;
}

TEST_P(PlayerShotTest, TheSeekOverlayOfAPan)
{
    ASSERT_TRUE(presentPlaying());
    ui::View *picture = full->playerView();
    const ui::Point centre(picture->bounds().width() / 2, picture->bounds().height() / 2);
    ui::test::press(picture, centre);
    // Six steps of 10 points to the right, with y unchanged, make a plain horizontal pan that ends
    // at centre.x + 60 and seeks forwards.
    for (int step = 1; step <= 6; ++step)
        ui::test::moveTo(picture, ui::Point(centre.x + 10 * step, centre.y));
    ASSERT_NE(full->progressView(), nullptr);
    ASSERT_FALSE(full->progressView()->isHidden());
    // Taken while the press is still held, because the overlay belongs to the running pan.
    const QImage shot = keep(full->view(), "player-seek");
    ui::test::release(picture, ui::Point(centre.x + 60, centre.y));
    // Checked only after the release, so a failed shot does not leave the press open.
    ASSERT_FALSE(shot.isNull());
    const ui::Rect bounds = full->view()->bounds();
    // The box is 150 by 150 in the middle of the view: in a view of 800 by 400 it starts at (325,
    // 125).
    const ui::Rect box((bounds.width() - 150) / 2, (bounds.height() - 150) / 2, 150, 150);
    EXPECT_LT(pixel(shot, box.x() + 4, box.y() + 4).lightness(), 60) << "the dark box";
    ui::ImageView *arrow = full->progressImageView();
    EXPECT_GT(countIn(shot, arrow->convertRectToView(arrow->bounds(), full->view()), Qt::white, 60), 20) << "the forward arrows";
    // Looks at the strip from 90 to 140 points down the box, where the time text is drawn.
    EXPECT_GT(countIn(shot, ui::Rect(box.x(), box.y() + 90, 150, 50), kxcolor::kx_colorWithHexString("a7a7a8"), 30), 5)
        << "the target position's first characters";
}
