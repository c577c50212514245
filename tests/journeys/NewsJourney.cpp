// A news item as a user meets it from a news push: an article that failed or
// came without its body is fetched again by the menu's "刷新", and the video
// item shows its own hot comments and plays its clip inline.
#include "journeys/JourneyFixture.h"

#include "news/FeedInfomationVC.h"
#include "news/FeedInfomationWebView.h"
#include "news/model/NewsDetailData.h"

#include "core/KXAppEngine.h"
#include "video/PlayerController.h"

#include "media/MoviePlayer.h"
#include "ui/controllers/Application.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/overlays/UrlOpener.h"
#include "ui/testing/TouchInput.h"
#include "web/WebRequest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRegularExpression>
#include <QUrl>

namespace {

const QString kJourneyPlainNews = QStringLiteral("1001");
const QString kJourneyPlainTitle = QStringLiteral("新版本前瞻：霜语者的技能调整");
const QString kJourneyLockedNews = QStringLiteral("1002");
const QString kJourneyLockedTitle = QStringLiteral("赛事公告：春季联赛赛程调整");
const QString kJourneyVideoNews = QStringLiteral("1003");
const QString kJourneyVideoTitle = QStringLiteral("高手视频：影刃的野区节奏");
const QString kJourneyDetail = QStringLiteral("news.getbyid");
constexpr int kJourneyWaitMs = 10000;

class NewsJourney : public JourneyFixture {
protected:
    // The push a user taps for a news item (type 4).
    static void openPush(const QString &newsId)
    {
        tapNotification(QStringLiteral(R"({"type":4,"id":"%1"})").arg(newsId));
        ASSERT_TRUE(waitUntil([] { return news() != nullptr; }, kJourneyWaitMs)) << "the push opened the item";
    }
    static void backToFirstScreen()
    {
        if (ui::NavigationController *navigation = KXAppEngine::shareEngine().navigationController())
            navigation->popToRootViewControllerAnimated(false);
        settle();
    }
    // Swipes the article up, as a reader does, until the text shows.
    static bool scrollUntilShown(const QString &text)
    {
        for (int swipe = 0; swipe < 8; ++swipe) {
            if (waitFor(text, 500))
                return true;
            FeedInfomationWebView *article = news() ? news()->webView() : nullptr;
            if (!article)
                return false;
            const double x = article->bounds().width() / 2;
            const double height = article->bounds().height();
            ui::test::pan(article, ui::Point(x, height * 0.7), ui::Point(x, height * 0.3));
            settle(300);
        }
        return find(text) != nullptr;
    }
    static FeedInfomationVC *news() { return dynamic_cast<FeedInfomationVC *>(topViewController()); }
    static void refreshFromMenu()
    {
        ASSERT_NE(news(), nullptr);
        tap(news()->moreButton());
        ASSERT_TRUE(tapText("刷新"));
    }
};

TEST_F(NewsJourney, RefreshFetchesAgainAnArticleThatFailedOrCameEmpty)
{
    struct Case {
        const char *desc;
        int status;
        QByteArray body;
        QByteArray contentType;
        QString newsId; // one not opened before: a shown item is kept in the response cache
        QString title;
        QString shown; // what the screen shows instead of the article
    };
    const QByteArray emptyItem =
        QJsonDocument(QJsonObject{{"code", 200}, {"message", ""},
                                  {"data", QJsonObject{{"id", kJourneyLockedNews}, {"content", ""}}}})
            .toJson(QJsonDocument::Compact);
    const Case cases[] = {
        {"the server failed", 500, "<html><body>Internal Server Error</body></html>", "text/html", kJourneyPlainNews,
         kJourneyPlainTitle, "加载失败"},
        {"the item came empty", 200, emptyItem, "application/json; charset=utf-8", kJourneyLockedNews,
         kJourneyLockedTitle, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        backToFirstScreen();
        server().reset();
        server().setReply(kJourneyDetail, c.status, c.body, c.contentType);
        openPush(c.newsId);
        ASSERT_TRUE(waitUntil([] { return !server().requestsFor(kJourneyDetail).isEmpty(); }, kJourneyWaitMs));
        if (!c.shown.isEmpty()) {
            ASSERT_NE(waitFor(c.shown, kJourneyWaitMs), nullptr);
        }
        settle(300);
        EXPECT_EQ(find(c.title), nullptr) << "no article yet";

        server().reset(); // the server answers the item again
        refreshFromMenu();
        EXPECT_NE(waitFor(c.title, kJourneyWaitMs), nullptr) << "the refreshed article shows";
        EXPECT_EQ(server().requestsFor(kJourneyDetail).size(), 1) << "刷新 asked the server";
        EXPECT_TRUE(waitGone("加载失败"));
    }
}

TEST_F(NewsJourney, TheVideoItemShowsItsOwnCommentsPlaysItsClipAndOpensItsSource)
{
    openPush(kJourneyVideoNews);
    ASSERT_NE(waitFor(kJourneyVideoTitle, kJourneyWaitMs), nullptr);
    ASSERT_TRUE(waitUntil([] { return news() && news()->hotCommendRequestHandle() == -1; }, kJourneyWaitMs));
    EXPECT_TRUE(scrollUntilShown("最热评论")) << "the hot comments' heading shows its title";
    EXPECT_TRUE(scrollUntilShown("夜行猎手")) << "the item's own hot comments";
    EXPECT_EQ(find("铁壁守卫"), nullptr) << "not another item's";

    // The play button on the article's picture, followed as the page follows it.
    FeedInfomationVC *screen = news();
    ASSERT_TRUE(screen && screen->newsDetailData());
    const QRegularExpressionMatch link =
        QRegularExpression(R"re(class="video-play" href="([^"]+)")re").match(screen->newsDetailData()->content);
    ASSERT_TRUE(link.hasMatch()) << "the picture carries a play button";
    screen->articleViewShouldStartLoad(screen->webView(), nullptr, ui::WebRequest{QUrl(link.captured(1))},
                                       static_cast<ui::WebNavigationType>(0));
    ASSERT_TRUE(waitUntil([screen] { return screen->playerController() != nullptr; }, kJourneyWaitMs));
    media::MoviePlayer *movie = screen->playerController()->moviePlayer();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->contentUrl(), QUrl(server().baseUrl() + "/files/video/hero.mp4"));
    EXPECT_TRUE(waitUntil([movie] { return movie->isPlaying() && movie->currentPlaybackTime() > 0; }, kJourneyWaitMs))
        << "the server's clip plays inline";

    // "来自:爱拍原创", at the top of the article, opens the video site's
    // application in the store.
    screen->webView()->setContentOffset(ui::Point(0, -FeedInfomationWebView::HeaderHeight));
    settle();
    QList<QUrl> opened;
    const ui::UrlOpener::Handler previous = ui::UrlOpener::setHandler([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    EXPECT_TRUE(tapText("爱拍原创"));
    ui::UrlOpener::setHandler(previous);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(KXAppEngine::stringForSystemKey(FeedInfomationWebView::voredStoreURLKey()))});
}

} // namespace
