#include "MovieTestSupport.h"

#include "media/MovieView.h"
#include "support/TempSandbox.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using media::ScalingMode;

struct MovieViewProbe {
    int x;
    int y;
    QColor colour;
};

const QColor kMovieViewRed(200, 30, 30);
const QColor kMovieViewBlue(30, 30, 200);
const QColor kMovieViewBlack(0, 0, 0);
const QColor kMovieViewBand25(140, 140, 140); // frame 25: 40 + 4 x 25

bool movieViewClose(const QColor &a, const QColor &b)
{
    constexpr int kTolerance = 24;
    return std::abs(a.red() - b.red()) <= kTolerance && std::abs(a.green() - b.green()) <= kTolerance
        && std::abs(a.blue() - b.blue()) <= kTolerance;
}

// Frame 25 of the clip in a 320 x 320 view: fitted it is 320 x 180 between
// black bars; filled it is 569 x 320, cut at both sides; stretched it covers
// the view.
TEST(MovieViewTest, AFrameRenderedToPngHasTheClipsColoursWhereTheScalingModePutsThem)
{
    const struct {
        const char *desc;
        ScalingMode mode;
        std::vector<MovieViewProbe> probes;
    } cases[] = {
        {"fit", ScalingMode::AspectFit,
         {{160, 30, kMovieViewBlack}, {160, 290, kMovieViewBlack}, {160, 100, kMovieViewBand25},
          {60, 200, kMovieViewRed}, {260, 200, kMovieViewBlue}}},
        {"fill", ScalingMode::AspectFill,
         {{160, 40, kMovieViewBand25}, {100, 250, kMovieViewRed}, {220, 250, kMovieViewBlue},
          {5, 250, kMovieViewRed}, {315, 250, kMovieViewBlue}}},
        {"stretch", ScalingMode::Fill,
         {{160, 50, kMovieViewBand25}, {40, 250, kMovieViewRed}, {280, 250, kMovieViewBlue},
          {20, 300, kMovieViewRed}}},
    };
    testsupport::TempSandbox sandbox;
    for (const auto &c : cases) {
        media::MoviePlayer player(mediatest::clipAddress("video/hero.mp4"));
        media::MovieView *view = player.view();
        view->setFrame(ui::Rect(0, 0, 320, 320));
        player.setScalingMode(c.mode);
        player.prepareToPlay();
        ASSERT_TRUE(ui::test::runUntil([&] { return player.isPreparedToPlay(); }, mediatest::kMovieWaitMs)) << c.desc;
        player.setCurrentPlaybackTime(1.0);
        ASSERT_TRUE(ui::test::runUntil([&] { return mediatest::clipFrameNumber(view->image()) == 25; },
                                       mediatest::kMovieWaitMs))
            << c.desc;
        const QString path = sandbox.root() + "/" + c.desc + ".png";
        ASSERT_TRUE(ui::test::savePng(ui::test::render(view), path)) << c.desc;
        const QImage shot(path);
        ASSERT_EQ(shot.size(), QSize(320, 320)) << c.desc;
        for (const MovieViewProbe &probe : c.probes) {
            const QColor seen = shot.pixelColor(probe.x, probe.y);
            EXPECT_TRUE(movieViewClose(seen, probe.colour))
                << c.desc << " at " << probe.x << "," << probe.y << ": " << seen.name().toStdString()
                << " where " << probe.colour.name().toStdString() << " belongs";
        }
    }
}

} // namespace
