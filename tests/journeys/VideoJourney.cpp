// A video news item as a user reaches it from the tabs: the guide tab's
// banner opens it, its clip plays inline at the page's width and nine
// sixteenths of it, the full-screen button presents the player in landscape
// over the whole application, and its back button brings it back inline,
// still playing.
#include "journeys/JourneyFixture.h"

#include "guide/VZStrategyRootVC.h"
#include "news/FeedInfomationVC.h"
#include "news/FeedInfomationWebView.h"
#include "news/model/NewsDetailData.h"
#include "video/PlayerController.h"
#include "widgets/YJBannerView.h"

#include "core/KXAppEngine.h"
#include "core/YJTabBarViewController.h"

#include "media/MoviePlayer.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "web/WebRequest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace {

constexpr size_t kVideoJourneyGuideTab = 1;
// The banner's page of its second entry, the video news item (the first page
// repeats the last entry, for the loop).
constexpr int kVideoJourneyBannerPage = 2;
const QString kVideoJourneyNews = QStringLiteral("1003");
const QString kVideoJourneyTitle = QStringLiteral("高手视频：影刃的野区节奏");
constexpr int kVideoJourneyWaitMs = 20000;

class VideoJourney : public JourneyFixture {
protected:
    // The item's video as the server answers it, on the two-minute clip, so
    // that it is still playing after the trip to full screen and back.
    static void serveTheLongClip()
    {
        const QString base = server().baseUrl();
        const QJsonObject record{
            {"id", "3001"},
            {"parse_type", "0"},
            {"is_live", "0"},
            {"source_url", base + "/files/web/page.html?source=3001"},
            {"video_urls", QJsonObject{{"sd", base + "/files/video/long.mp4"}, {"hd", ""}, {"shd", ""}}},
        };
        server().setReply("video.get", 200,
                          QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", record}}).toJson());
    }
    static bool plays(media::MoviePlayer *movie)
    {
        const double at = movie->currentPlaybackTime();
        return waitUntil([&] { return movie->isPlaying() && movie->currentPlaybackTime() > at + 0.3; },
                         kVideoJourneyWaitMs);
    }
};

TEST_F(VideoJourney, TheBannersVideoNewsPlaysInlineGoesFullScreenInLandscapeAndComesBackPlaying)
{
    serveTheLongClip();
    setGuideBannerToNews(kVideoJourneyNews);
    ASSERT_TRUE(openTab(kVideoJourneyGuideTab));
    auto *tabs = dynamic_cast<YJTabBarViewController *>(KXAppEngine::shareEngine().tabBarController());
    ASSERT_NE(tabs, nullptr);
    auto *guide = dynamic_cast<VZStrategyRootVC *>(tabs->viewControllers().at(kVideoJourneyGuideTab));
    ASSERT_NE(guide, nullptr);
    // The guide asks for its banner each time it appears; this answer must be in.
    ASSERT_TRUE(waitUntil([] { return !server().requestsFor("ad.list").isEmpty(); }, kVideoJourneyWaitMs));
    settle(500);
    ASSERT_TRUE(waitUntil([&] { return !guide->bannerView()->isHidden(); }, kVideoJourneyWaitMs)) << "the banner";
    guide->bannerView()->scrollBannerToIndex(kVideoJourneyBannerPage);
    settle();
    tap(guide->bannerView());
    auto *screen = waitForScreen<FeedInfomationVC>();
    ASSERT_NE(screen, nullptr) << "the banner's page opened the news item";
    EXPECT_EQ(screen->feedId(), kVideoJourneyNews);
    ASSERT_NE(waitFor(kVideoJourneyTitle, kVideoJourneyWaitMs), nullptr);

    // The play button on the article's picture, followed as the page follows it.
    ASSERT_TRUE(waitUntil([screen] { return screen->newsDetailData() != nullptr; }, kVideoJourneyWaitMs));
    const QRegularExpressionMatch link =
        QRegularExpression(R"re(class="video-play" href="([^"]+)")re").match(screen->newsDetailData()->content);
    ASSERT_TRUE(link.hasMatch());
    screen->articleViewShouldStartLoad(screen->webView(), nullptr, ui::WebRequest{QUrl(link.captured(1))},
                                       static_cast<ui::WebNavigationType>(0));
    ASSERT_TRUE(waitUntil([screen] { return screen->playerController() != nullptr; }, kVideoJourneyWaitMs));
    PlayerController *player = screen->playerController();
    ASSERT_TRUE(waitUntil([player] { return player->moviePlayer() && player->isPlaying(); }, kVideoJourneyWaitMs));
    media::MoviePlayer *movie = player->moviePlayer();
    EXPECT_EQ(movie->contentUrl(), QUrl(server().baseUrl() + "/files/video/long.mp4"));
    const double width = ui::Screen::bounds().size.width;
    EXPECT_DOUBLE_EQ(player->verticalPlayerView()->frame().size.width, width);
    EXPECT_DOUBLE_EQ(player->verticalPlayerView()->frame().size.height, width * 9 / 16);
    EXPECT_TRUE(player->verticalPlayerView()->window() != nullptr) << "inline, in the page";

    // The bars come with a tap on the picture; the full-screen button is on them.
    if (player->verticalPlayerControlBar()->isHidden())
        tap(player->playerView());
    ASSERT_TRUE(waitUntil([player] { return !player->verticalPlayerControlBar()->isHidden(); }));
    ui::ViewController *appRoot = KXAppEngine::shareEngine().currentRootViewController();
    tap(player->enlargeButton());
    ASSERT_TRUE(waitUntil([player] { return player->playerView()->superview() == player->view(); },
                          kVideoJourneyWaitMs))
        << "presented full screen";
    EXPECT_EQ(player->presentingViewController(), appRoot) << "over the whole application";
    EXPECT_EQ(player->supportedInterfaceOrientations(), ui::InterfaceOrientationMaskLandscape);
    EXPECT_TRUE(player->isFullScreen());
    EXPECT_EQ(player->moviePlayer(), movie) << "the same movie, not a new one";
    EXPECT_TRUE(plays(movie)) << "playing full screen";

    settle(500);
    if (player->normalTopBar()->isHidden())
        tap(player->playerView());
    ASSERT_TRUE(waitUntil([player] { return !player->normalTopBar()->isHidden(); }));
    tap(player->backButton());
    ASSERT_TRUE(waitUntil([player] { return player->presentingViewController() == nullptr; }, kVideoJourneyWaitMs))
        << "back from full screen";
    EXPECT_FALSE(player->isFullScreen());
    EXPECT_EQ(player->playerView()->superview(), player->verticalPlayerView()) << "inline again";
    EXPECT_EQ(topViewController(), screen) << "on the news item";
    EXPECT_EQ(player->moviePlayer(), movie);
    EXPECT_TRUE(plays(movie)) << "still playing inline";

    if (ui::NavigationController *navigation = KXAppEngine::shareEngine().navigationController())
        navigation->popToRootViewControllerAnimated(false);
    settle();
}

} // namespace
