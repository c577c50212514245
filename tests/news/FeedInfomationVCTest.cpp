/*
 * Runs the whole news detail screen with a live web page and checks its layout, its colours in
 * both themes, the scripts it sends to the page and inline video playback. Tests start from
 * openLoaded(), which pushes a screen and waits until its data and page are there. What the page
 * was told is read back by evaluating scripts in it, so those checks poll until the asynchronous
 * answer matches. A theme chosen before openLoaded() is the one the page loads under, which one
 * test depends on.
 */
#include "../newsscreen/FeedInfomationVCFixture.h"
#include "../account/AccountScreenChecks.h"

#include "news/FeedInfomationWebView.h"
#include "news/model/NewsDetailData.h"

#include "comment/YJCommentView.h"
#include "core/KXThemeManager.h"
#include "video/PlayerController.h"

#include "foundation/Sandbox.h"
#include "media/MoviePlayer.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"
#include "web/WebView.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QString>

// The screen with its article view on the web engine: the page and its
// sections arrive, and the whole phone is drawn in both themes.
class FeedInfomationVCTest : public FeedInfomationVCFixture {
protected:
    // The upper limit for one wait, in milliseconds; a wait ends as soon as its condition holds.
    static constexpr int kFeedInfoPageMs = 20000;

    // The condition is evaluated from left to right, so the article view is asked for its data
    // only once it exists. A timeout records a failure but still returns the screen.
    FeedInfomationVC *openLoaded(const QString &newsId)
    {
        FeedInfomationVC *screen = push(newsId);
        EXPECT_TRUE(ui::test::runUntil(
            [screen] {
                return settled(screen) && screen->webView() && screen->webView()->newsDetailData()
                       && !screen->webView()->isLoading();
            },
            kFeedInfoPageMs));
        return screen;
    }

    // The phone as a PNG under the sandbox (and in $NEWS_SHOTS when set), read back.
    QImage shot(const QString &name)
    {
        const QImage image = ui::test::renderHost(&host);
        const QString path = fnd::Sandbox::tmp() + "/" + name + ".png";
        // Saving needs an existing directory; mkpath also succeeds when it is already there.
        QDir().mkpath(fnd::Sandbox::tmp());
        EXPECT_TRUE(ui::test::savePng(image, path));
        if (qEnvironmentVariableIsSet("NEWS_SHOTS")) {
            const QString copy = qEnvironmentVariable("NEWS_SHOTS") + "/" + name + ".png";
            // QFile::copy() does not overwrite, so a picture left by an earlier run would
            // otherwise stay in place.
            QFile::remove(copy);
            QFile::copy(path, copy);
        }
        // Loading the saved file makes the result depend on the file too: an unreadable PNG comes
        // back as a null image, which the callers check for.
        return QImage(path);
    }
};

TEST_F(FeedInfomationVCTest, TheArticleEndsAboveTheBarAndGetsThePageTheRecommendationsAndTheHotComments)
{
    FeedInfomationVC *screen = openLoaded(kPlainNews);
    FeedInfomationWebView *article = screen->webView();
    ASSERT_NE(article, nullptr);
    const ui::Rect bounds = screen->view()->bounds();
    EXPECT_EQ(article->frame().y(), 0);
    EXPECT_EQ(article->frame().width(), bounds.width());
    // The article and the comment bar meet at the same line: on a view 600 high the article ends
    // at 551 and the bar starts there.
    EXPECT_EQ(article->frame().maxY(), bounds.height() - 49) << "the comment bar's height below the page";
    EXPECT_EQ(screen->yjCommentView()->frame().y(), bounds.height() - 49);
    // Compares the pointers, not the contents: the view must hold the very data object of the
    // screen.
    EXPECT_EQ(article->newsDetailData(), screen->newsDetailData());
    EXPECT_FALSE(article->recommendArray().isEmpty());
    EXPECT_FALSE(article->hotCommentArray().isEmpty());
    EXPECT_TRUE(screen->enterVideoDownloadBtn()->isHidden()) << "no downloaded video";
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItems().size(), 1u) << "the menu button";
}

TEST_F(FeedInfomationVCTest, TheScreenIsDrawnInTheDayAndTheNightTheme)
{
    FeedInfomationVC *screen = openLoaded(kPlainNews);
    ui::test::runFor(300);
    const QImage day = shot("FeedInfomationVC-day");
    ASSERT_FALSE(day.isNull());

    manager->switchToTheme(KXThemeTypeNight);
    // Returns at once when the page is not loading; the pause after it leaves time for the new
    // colours to be drawn.
    ui::test::runUntil([screen] { return !screen->webView()->isLoading(); });
    ui::test::runFor(300);
    const QImage night = shot("FeedInfomationVC-night");
    ASSERT_FALSE(night.isNull());
    ASSERT_EQ(day.size(), night.size());

    // The article's header, at the top of the screen's view, follows the
    // theme's background key.
    manager->switchToTheme(KXThemeTypeDay);
    ui::test::runFor(100);
    // Renders the screen's view alone, so that its own top left corner is the picture's origin. In
    // the whole-phone pictures above the same point could fall outside the article's header.
    const QImage dayView = ui::test::render(screen->view());
    manager->switchToTheme(KXThemeTypeNight);
    ui::test::runFor(100);
    const QImage nightView = ui::test::render(screen->view());
    // Left of the header's texts, which start 15 points in, so the pixel is plain background.
    const QPoint inHeader(10, 5);
    EXPECT_EQ(dayView.pixelColor(inHeader), tableColor(false, "B2"));
    EXPECT_EQ(nightView.pixelColor(inHeader), tableColor(true, "B2"));
    // Guards the two checks above: if both themes had the same B2, they would pass without the
    // header following the theme.
    EXPECT_NE(dayView.pixelColor(inHeader), nightView.pixelColor(inHeader));
}

// The page is loaded while the night theme is on: only the screen's
// finished-load call can give it the night colours and the traffic mode.
TEST_F(FeedInfomationVCTest, AFinishedPageGetsTheThemeAndTheTrafficMode)
{
    // Switched before the screen exists, so no theme change happens while the page is open that
    // could deliver the colours in another way.
    manager->switchToTheme(KXThemeTypeNight);
    FeedInfomationVC *screen = openLoaded(kPlainNews);
    QString state;
    ASSERT_TRUE(ui::test::runUntil(
        [&] {
            // The script is sent again in each round, because the page may be loaded before it has
            // been given its state. `state` keeps the latest answer, and the value wanted is the
            // class "night" joined to the save model 0.
            screen->webView()->webView()->evaluateJavaScript(
                "document.body.className + '|' + window.kxSaveModel",
                [&state](const QVariant &result, const std::optional<fnd::Error> &) { state = result.toString(); });
            ui::test::runFor(50);
            return state == "night|0";
        },
        kFeedInfoPageMs))
        << state.toStdString();
}

// The page hears whether the item's video is downloaded, or that the
// download button is switched off; an item without a video hears nothing.
TEST_F(FeedInfomationVCTest, ThePageIsToldTheVideosDownloadState)
{
    // What the page's checkVideoDown was called with, in order.
    const auto videoDownCalls = [](FeedInfomationVC *screen) {
        // The page's record travels as one JSON string. A page that has recorded nothing answers
        // "[]", which gives an empty list, the same as an answer that never came.
        QStringList calls;
        bool answered = false;
        screen->webView()->webView()->evaluateJavaScript(
            "JSON.stringify(window.kxVideoDown || [])",
            [&](const QVariant &result, const std::optional<fnd::Error> &) {
                for (const QJsonValue &call : QJsonDocument::fromJson(result.toString().toUtf8()).array())
                    calls << call.toString();
                answered = true;
            });
        ui::test::runUntil([&] { return answered; });
        return calls;
    };
    // Compared as text, so the order of the keys, the missing spaces and the quoted "false" all
    // matter.
    const QString notDownloaded = R"({"downloaded":"false","videoId":"3001"})";

    // Set before the screen opens, so that the report made around the load already sees the button
    // switched on.
    AccountScreenChecks::setSwitches({{"f_service_offlinedownloadbtn_switch", "1"}});
    FeedInfomationVC *screen = openLoaded(QStringLiteral("1003"));
    // Accepts the call at any position, since nothing is said here about how often the page is
    // told while loading. The later checks use endsWith(), because earlier calls stay in the
    // record and the newest one counts.
    ASSERT_TRUE(ui::test::runUntil([&] { return videoDownCalls(screen).contains(notDownloaded); }))
        << videoDownCalls(screen).join(' ').toStdString();

    screen->setIsDownloadedVideo(true);
    screen->resetDownloadState();
    EXPECT_TRUE(ui::test::runUntil([&] {
        return videoDownCalls(screen).endsWith(R"({"downloaded":"true","videoId":"3001"})");
    }));

    // The video is still marked as downloaded from the step above, so "hide" shows that the switch
    // takes precedence over that state.
    AccountScreenChecks::setSwitches({{"f_service_offlinedownloadbtn_switch", "0"}});
    screen->resetDownloadState();
    EXPECT_TRUE(ui::test::runUntil([&] {
        return videoDownCalls(screen).endsWith(R"({"downloaded":"hide","videoId":"3001"})");
    })) << "whatever the queue holds";

    FeedInfomationVC *plain = openLoaded(kPlainNews);
    plain->resetDownloadState();
    // A call that should not come cannot be waited for, so a fixed time is given in which it would
    // have arrived.
    ui::test::runFor(300);
    EXPECT_TRUE(videoDownCalls(plain).isEmpty()) << "no video, nothing told";
}

TEST_F(FeedInfomationVCTest, ATapOnTheVideoPicturesPlayButtonPlaysTheClipInline)
{
    FeedInfomationVC *screen = openLoaded(QStringLiteral("1003"));
    ui::WebView *page = screen->webView()->webView();
    // Where the play button is drawn on the picture, in the page's own points.
    const auto playButton = [page] {
        // Answers the centre of the button: left 100 and width 40 give x 120. An empty object
        // means that the page has no such button yet, and the caller asks again.
        QJsonObject button;
        bool answered = false;
        page->evaluateJavaScript(
            "(function(){var b=document.querySelector('.video-play .play');if(!b)return '{}';"
            "var r=b.getBoundingClientRect();return JSON.stringify({x:r.left+r.width/2,y:r.top+r.height/2,"
            "w:r.width,h:r.height});})()",
            [&](const QVariant &result, const std::optional<fnd::Error> &) {
                button = QJsonDocument::fromJson(result.toString().toUtf8()).object();
                answered = true;
            });
        ui::test::runUntil([&] { return answered; });
        return button;
    };
    QJsonObject button;
    // The assignment inside the condition keeps the rectangle of the successful attempt for the
    // taps below.
    ASSERT_TRUE(ui::test::runUntil([&] { return !(button = playButton()).isEmpty(); }, kFeedInfoPageMs))
        << "the picture has no play button";
    EXPECT_GT(button.value("w").toDouble(), 0);
    shot("news-video-page");

    // A page just shown may not take input yet: the tap is repeated until the
    // application is asked to play.
    const ui::Point where(button.value("x").toDouble(), button.value("y").toDouble());
    // At most ten taps, each with up to a second for the request to arrive. The loop ends once a
    // request is there, so a tap that worked is not followed by another.
    for (int attempt = 0; attempt < 10 && server().requestsFor("video.get").isEmpty(); ++attempt) {
        ui::test::tap(page, where);
        ui::test::runUntil([] { return !server().requestsFor("video.get").isEmpty(); }, 1000);
    }
    ASSERT_TRUE(ui::test::runUntil([screen] { return screen->playerController() && screen->getVideoHandle() == -1; },
                                   kFeedInfoPageMs))
        << "the tap asked the application to play";
    // The repeated taps must not have asked for the video twice.
    EXPECT_EQ(server().requestsFor("video.get").size(), 1);
    media::MoviePlayer *movie = screen->playerController()->moviePlayer();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->contentUrl(), QUrl(server().baseUrl() + "/files/video/hero.mp4"));
}
