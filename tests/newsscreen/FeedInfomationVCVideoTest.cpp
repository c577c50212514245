// The news detail screen's inline player and offline download, against the
// development server's "video.get" and news item "1003" (its first video is
// "3001"), with the real play-position table and the in-memory offline queue.
#include "FeedInfomationVCFixture.h"

#include "../account/AccountScreenChecks.h"

#include "news/FeedInfomationWebView.h"
#include "news/model/NewsDetailData.h"
#include "news/model/NewsHotCommentModelData.h"

#include "core/KXDBManager.h"
#include "core/KXThemeManager.h"
#include "video/KXDownloadList.h"
#include "video/KXVideoResolution.h"
#include "video/OfflineVideoManager.h"
#include "video/PlayerController.h"
#include "widgets/KXAlertView.h"

#include "foundation/Reachability.h"
#include "media/MoviePlayer.h"
#include "ui/controllers/Application.h"
#include "web/WebRequest.h"
#include "ui/Screen.h"
#include "ui/overlays/ActionSheet.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>

namespace {

const QString kFeedVideoNews = QStringLiteral("1003");

class FeedInfomationVCVideoTest : public FeedInfomationVCFixture {
protected:
    FeedInfomationVC *openVideoNews()
    {
        FeedInfomationVC *screen = push(kFeedVideoNews);
        EXPECT_TRUE(waitSettled(screen));
        return screen;
    }

    // The player keeps a 16:9 shape across the full width: a screen 320 wide gives a height of
    // 180.
    static double playerHeight() { return ui::Screen::bounds().size.width * 9.0 / 16.0; }

    // Plays and waits for the reply; true once a player exists.
    static bool playAndWait(FeedInfomationVC *screen)
    {
        // Meant for Wi-Fi. On cellular the screen asks the user first and sends nothing, so the
        // handle would be -1 at once and the wait would end without a new player. With a player
        // already there the result is true even if nothing new was made.
        screen->startPlayVideo();
        return ui::test::runUntil([screen] { return screen->getVideoHandle() == -1; }, kFeedInfoWaitMs)
               && screen->playerController();
    }

    // Fields missing from the JSON are not filled in here, so a test can build a record that has
    // nothing but an id.
    static std::shared_ptr<KXVideoDatas> feedVideoRecord(const QJsonObject &json)
    {
        return KXVideoDatas::createWithDictionary(json.toVariantMap());
    }
    // "video.get" answering this record for any id.
    static void answerVideo(const QJsonObject &record)
    {
        // The record is wrapped in the usual envelope; code 200 marks it as a success.
        const QJsonObject reply{{"code", 200}, {"message", ""}, {"data", record}};
        server().setReply("video.get", 200, QJsonDocument(reply).toJson(QJsonDocument::Compact));
    }

    // Null when no alert is up, so callers check it before they tap.
    KXAlertView *shownAlert() const { return ui::test::findViewOfType<KXAlertView>(window); }
    static bool tapAlertButton(KXAlertView *alert, const QString &title)
    {
        // Buttons are found by their title, not by position. False means that no button has it,
        // and then nothing was tapped.
        for (ui::Button *button : alert->buttons()) {
            if (button->title(ui::ControlStateNormal) == title) {
                ui::test::tap(button);
                ui::test::runFor(10);
                return true;
            }
        }
        return false;
    }
    // The search starts at the host, above the window that shownAlert() looks in. Sheets that are
    // not visible are passed over, so one that has been dismissed does not count as shown.
    ui::ActionSheet *shownSheet()
    {
        return dynamic_cast<ui::ActionSheet *>(ui::test::findViewInHost(&host, [](ui::View *v) {
            auto *sheet = dynamic_cast<ui::ActionSheet *>(v);
            return sheet && sheet->isVisible();
        }));
    }
    bool waitForSheet()
    {
        return ui::test::runUntil([this] { return shownSheet() != nullptr; }, kFeedInfoWaitMs);
    }
    // The titles in the sheet's order without the cancel button. Positions in this list can
    // therefore differ from button indexes.
    static QStringList sheetChoices(const ui::ActionSheet *sheet)
    {
        QStringList titles;
        for (int i = 0; i < sheet->numberOfButtons(); ++i)
            if (i != sheet->cancelButtonIndex())
                titles << sheet->buttonTitle(i);
        return titles;
    }
    // The index counts all buttons, cancel included, so take it from sheetIndex() or
    // cancelButtonIndex() and not from a position in sheetChoices().
    static void tapSheet(ui::ActionSheet *sheet, int index)
    {
        ui::test::tap(sheet->button(index));
        ui::test::runFor(10);
    }
    // Returns -1 when no button has the title; callers must rule that out before they pass the
    // result to tapSheet().
    static int sheetIndex(const ui::ActionSheet *sheet, const QString &title)
    {
        for (int i = 0; i < sheet->numberOfButtons(); ++i)
            if (sheet->buttonTitle(i) == title)
                return i;
        return -1;
    }
};

TEST_F(FeedInfomationVCVideoTest, ThePicturesPlayLinkPlaysTheServersClipInline)
{
    FeedInfomationVC *screen = openVideoNews();
    FeedInfomationWebView *article = screen->webView();
    ASSERT_NE(article, nullptr);
    ASSERT_TRUE(screen->newsDetailData());
    // The link the page's picture carries, followed as the page follows it.
    const QRegularExpressionMatch link =
        QRegularExpression(R"re(class="video-play" href="([^"]+)")re").match(screen->newsDetailData()->content);
    ASSERT_TRUE(link.hasMatch()) << "the picture has no play button";
    const ui::WebRequest tap{QUrl(link.captured(1))};
    // Returning false refuses the navigation. The link is a call to the screen, which starts the
    // video instead of letting the page go to that address.
    EXPECT_FALSE(screen->articleViewShouldStartLoad(article, nullptr, tap, static_cast<ui::WebNavigationType>(0)))
        << "the call stays out of the page";
    // Both parts are needed, because the handle is also -1 before any request is out.
    ASSERT_TRUE(ui::test::runUntil([screen] { return screen->playerController() && screen->getVideoHandle() == -1; },
                                   kFeedInfoWaitMs));
    EXPECT_EQ(server().requestsFor("video.get").size(), 1);
    media::MoviePlayer *movie = screen->playerController()->moviePlayer();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->contentUrl(), QUrl(server().baseUrl() + "/files/video/hero.mp4"));
    // A position above zero shows that playback moves on, which the playing state alone would not
    // prove.
    EXPECT_TRUE(ui::test::runUntil([movie] { return movie->isPlaying() && movie->currentPlaybackTime() > 0; },
                                   kFeedInfoWaitMs))
        << "the clip plays";
    // The article has moved down by exactly the player's height, so the two meet without
    // overlapping.
    EXPECT_DOUBLE_EQ(screen->articleTop(), playerHeight());
}

TEST_F(FeedInfomationVCVideoTest, TheVideoItemShowsItsOwnHotCommentsAndItsSourceOpensTheStore)
{
    FeedInfomationVC *screen = openVideoNews();
    FeedInfomationWebView *article = screen->webView();
    ASSERT_NE(article, nullptr);
    QStringList names;
    for (int row = 0; row < int(article->hotCommentArray().size()); ++row)
        names << article->hotCommentArray().recordAt(row)->user_name;
    // The list comparison checks the order as well as the names.
    EXPECT_EQ(names, QStringList({"夜行猎手", "林间暗影", "视频站"}));

    // "爱拍原创" opens the video site's application in the store, outside.
    ui::test::runFor(0);
    ASSERT_EQ(article->voredButton()->alpha(), 1);
    QList<QUrl> opened;
    // The opener records the address and reports success in place of the system. It captures a
    // local list by reference, so it has to be taken off again before the test returns.
    ui::Application::sharedApplication()->setURLOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    ui::test::tap(article->voredButton());
    ui::Application::sharedApplication()->setURLOpener({});
    EXPECT_EQ(opened, QList<QUrl>{QUrl(KXAppEngine::stringForSystemKey(FeedInfomationWebView::voredStoreURLKey()))});
}

TEST_F(FeedInfomationVCVideoTest, OnCellularTheUserIsAskedAndCancelSendsNothing)
{
    FeedInfomationVC *screen = openVideoNews();
    server().reset();
    // The network changes only after the article has loaded on its own terms; the question
    // concerns playing, not reading.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::Cellular);

    screen->startPlayVideo();
    // The alert is looked up without waiting, so it has to be up by the time startPlayVideo()
    // returns.
    KXAlertView *alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleLabel()->text(), "非WiFi环境下是否播放?");
    ASSERT_TRUE(tapAlertButton(alert, "取消"));
    // A request sent in spite of the cancel gets 200 ms to reach the server, so that the empty
    // list means something.
    ui::test::runFor(200);
    EXPECT_TRUE(server().requestsFor("video.get").isEmpty());
    EXPECT_EQ(screen->playerController(), nullptr);

    screen->startPlayVideo();
    ASSERT_NE(shownAlert(), nullptr);
    ASSERT_TRUE(tapAlertButton(shownAlert(), "确定"));
    // Waits for the player and not for the handle, which reads -1 before the request as well as
    // after it.
    ASSERT_TRUE(ui::test::runUntil([screen] { return screen->playerController() != nullptr; }, kFeedInfoWaitMs));
    const QList<QJsonObject> sent = server().requestsFor("video.get");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].value("params").toObject().value("id").toString(), "3001");
}

TEST_F(FeedInfomationVCVideoTest, APlayedVideoGrowsTheInlinePlayerAboveTheArticleAndAgainKeepsIt)
{
    FeedInfomationVC *screen = openVideoNews();
    ASSERT_TRUE(playAndWait(screen));
    PlayerController *player = screen->playerController();
    // A player opened from the article starts inline. Its title comes from the news item and not
    // from the video record.
    EXPECT_EQ(player->playerType(), PlayerController::Inline);
    EXPECT_EQ(player->videoTitle(), screen->newsDetailData()->title);
    // The reply's record replaced the detail's (it has a parse type the detail lacks).
    EXPECT_EQ(screen->videoData()->parse_type, "0");
    ui::View *playerView = player->verticalPlayerView();
    ASSERT_EQ(playerView->superview(), screen->view());
    // The player sits at the top of the screen's own view and covers the strip that the article
    // leaves free.
    EXPECT_EQ(playerView->frame(), ui::Rect(0, 0, ui::Screen::bounds().size.width, playerHeight()));
    EXPECT_DOUBLE_EQ(screen->articleTop(), playerHeight());
    EXPECT_FALSE(overlayShowing());

    // Again with the player shown: asked again, the same player stays.
    const std::shared_ptr<KXVideoDatas> before = screen->videoData();
    screen->startPlayVideo();
    ASSERT_TRUE(ui::test::runUntil([screen] { return screen->getVideoHandle() == -1; }, kFeedInfoWaitMs));
    // Playing again does ask the server a second time; it is the player that is reused, not the
    // reply.
    EXPECT_EQ(server().requestsFor("video.get").size(), 2);
    EXPECT_EQ(screen->playerController(), player);
    // Holding the old record keeps it alive, so a new one cannot turn up at the same address and
    // look unchanged.
    EXPECT_NE(screen->videoData(), before);
    EXPECT_FALSE(overlayShowing());
}

TEST_F(FeedInfomationVCVideoTest, FailedRequestsToastAndMakeNoPlayer)
{
    const struct {
        const char *name;
        QString id; // the record the screen holds
        fnd::Reachability::Status network;
        QString toast;
    } cases[] = {
        {"taken down", "3005", fnd::Reachability::Status::WiFi, "视频获取失败,请稍后重试"},
        {"unknown", "9999", fnd::Reachability::Status::WiFi, "视频获取失败,请稍后重试"},
        {"no network", "3001", fnd::Reachability::Status::NotReachable, "网络已断开，请连接后重试"},
    };
    // One screen serves all cases, so a handle or a player left behind by one of them would show
    // up in the next.
    FeedInfomationVC *screen = openVideoNews();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fnd::Reachability::shared().setForcedStatus(c.network);
        // Replaces the record that came with the detail. Only the id is given, so the outcome
        // depends on what the server says about that id, or on the network being gone.
        screen->setVideoData(feedVideoRecord(QJsonObject{{"id", c.id}}));
        screen->startPlayVideo();
        EXPECT_TRUE(waitForToast(ui::Toast::Kind::Error, c.toast));
        // After a failure the handle must be idle again, otherwise the next case could not send
        // its request.
        EXPECT_EQ(screen->getVideoHandle(), -1);
        EXPECT_EQ(screen->playerController(), nullptr);
    }
}

TEST_F(FeedInfomationVCVideoTest, ALiveVideoPlaysWithServedAddresses)
{
    FeedInfomationVC *screen = openVideoNews();
    screen->setVideoData(feedVideoRecord(QJsonObject{{"id", "3004"}}));
    ASSERT_TRUE(playAndWait(screen));
    const std::shared_ptr<KXVideoDatas> &played = screen->playerController()->videoData();
    // The record set above had only an id, so this value came with the reply.
    EXPECT_EQ(played->is_live, "1");
    // The server answers "1" for it.
    EXPECT_EQ(played->parse_type, "0");
}

TEST_F(FeedInfomationVCVideoTest, StoppingKeepsThePositionInTheLocalTableButNeverZero)
{
    FeedInfomationVC *screen = openVideoNews();
    ASSERT_TRUE(playAndWait(screen));
    PlayerController *player = screen->playerController();
    const std::shared_ptr<KXVideoDatas> record = player->videoData();

    const struct {
        int position;
        qint64 stored; // what the table holds afterwards
    } steps[] = {{0, 0}, {42, 42}, {0, 42}, {7, 7}};
    // Traced through: 0 stores nothing, 42 is stored, the next 0 leaves 42 in place, and 7
    // replaces it although it is smaller. Just zero is skipped; the table does not keep a maximum.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.position);
        player->setCurrentPlaybackTime(step.position);
        screen->stopPlayer();
        // The record in memory does take the zero. Only the table refuses it.
        EXPECT_EQ(record->playbackTime, QString::number(step.position));
        EXPECT_EQ(KXDBManager().getPlayBackTimeWith(*record), step.stored);
        EXPECT_EQ(screen->playerController(), player) << "stopping keeps the player";
        // Stopping drops the movie player but not the controller. From the second step on, the
        // position is therefore set on a controller that has no movie.
        EXPECT_EQ(player->moviePlayer(), nullptr);
    }
}

TEST_F(FeedInfomationVCVideoTest, ClosingMovesTheArticleBackUnderTheBarOrToTheTop)
{
    // The first column says whether the download bar is shown. The bar takes the top 30 points, so
    // the article returns to 30 below it, or to 0 without it.
    const struct {
        bool barShown;
        double top;
    } cases[] = {{true, 30}, {false, 0}};
    FeedInfomationVC *screen = openVideoNews();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.barShown);
        ASSERT_TRUE(playAndWait(screen));
        // Closing may delete the view, and a plain pointer would then dangle. The check at the end
        // of the loop accepts both outcomes, view gone or view merely taken out of its parent.
        QPointer<ui::View> playerView = screen->playerController()->verticalPlayerView();
        // The bar is switched by hand, with no download behind it, and before the tap, because
        // closing goes by whether it is shown.
        screen->enterVideoDownloadBtn()->setHidden(!c.barShown);
        ui::test::tap(screen->playerController()->closeButton());
        ASSERT_TRUE(ui::test::runUntil([screen] { return !screen->playerController(); }, kFeedInfoWaitMs));
        EXPECT_DOUBLE_EQ(screen->articleTop(), c.top);
        EXPECT_TRUE(!playerView || !playerView->superview());
    }
}

TEST_F(FeedInfomationVCVideoTest, LeavingTheScreenClosesAnInlinePlayerOnly)
{
    FeedInfomationVC *screen = openVideoNews();
    ASSERT_TRUE(playAndWait(screen));
    // Covering the screen with another one counts as leaving it, even though it stays on the
    // navigation stack.
    navigation->pushViewController(new ui::ViewController, false);
    ASSERT_TRUE(ui::test::runUntil([screen] { return !screen->playerController(); }, kFeedInfoWaitMs));

    navigation->popViewControllerAnimated(false);
    // The screen must be fully back before it plays again, so that the first disappearance cannot
    // affect the new player.
    ASSERT_TRUE(ui::test::runUntil([screen] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }));
    ASSERT_TRUE(playAndWait(screen));
    PlayerController *player = screen->playerController();
    // Only the type is set and no rotation takes place; that is enough to exempt the player from
    // being closed.
    player->setPlayerType(PlayerController::FullScreen);
    navigation->pushViewController(new ui::ViewController, false);
    // There is no event to wait for when nothing should happen, so the test gives a mistaken close
    // 400 ms to show.
    ui::test::runFor(400);
    EXPECT_EQ(screen->playerController(), player);
}

TEST_F(FeedInfomationVCVideoTest, NothingToPlayOffersTheWebPageAndCancelRemovesThePlayer)
{
    FeedInfomationVC *screen = openVideoNews();
    // A record without addresses: the player reports the failure, and the
    // server's re-parse knows nothing better than the page.
    answerVideo(QJsonObject{{"id", "9001"}, {"parse_type", "1"}, {"source_url", server().baseUrl() + "/x"}});
    // This succeeds although nothing can be played: the player is made from the reply and fails
    // only afterwards, which then leads to the alert.
    ASSERT_TRUE(playAndWait(screen));
    ASSERT_TRUE(ui::test::runUntil([this] { return shownAlert() != nullptr; }, kFeedInfoWaitMs));
    KXAlertView *alert = shownAlert();
    EXPECT_EQ(alert->titleLabel()->text(), "提醒");
    EXPECT_EQ(alert->messageLabel()->text(), "视频源地址已经失效，是否打开网页播放");
    // Cancel and open, with open at index 1. The size is asserted first so that the index below is
    // valid.
    ASSERT_EQ(alert->buttons().size(), 2);
    EXPECT_EQ(alert->buttons()[1]->title(ui::ControlStateNormal), "打开");
    ASSERT_TRUE(tapAlertButton(alert, "取消"));
    ASSERT_TRUE(ui::test::runUntil([screen] { return !screen->playerController(); }, kFeedInfoWaitMs));
}

TEST_F(FeedInfomationVCVideoTest, DownloadQueuesTheVideoShowsTheBarAndTheBarOpensTheList)
{
    FeedInfomationVC *screen = openVideoNews();
    EXPECT_TRUE(screen->enterVideoDownloadBtn()->isHidden());
    // Clears the requests recorded so far, so that the empty list below speaks for the download
    // alone.
    server().reset();

    // Offline: said, nothing asked.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    screen->startDownloadVideo();
    // Checked without waiting: being offline is reported before startDownloadVideo() returns.
    EXPECT_TRUE(toastIs(ui::Toast::Kind::Error, "网络已断开，请连接后重试"));
    EXPECT_TRUE(server().requestsFor("video.get").isEmpty());
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);

    // "video.get" failing: the detail's record (its sizes) is offered all the same.
    server().setReply("video.get", 200, businessFailure("视频不存在"));
    screen->startDownloadVideo();
    ASSERT_TRUE(waitForSheet());
    ui::ActionSheet *sheet = shownSheet();
    EXPECT_EQ(sheet->title(), "请选择清晰度：");
    EXPECT_EQ(sheetChoices(sheet), QStringList({"标清(10.00M)",
                                                "高清(30.00M)"}));
    // Cancelling must leave no trace, neither an entry in the queue nor the bar.
    tapSheet(sheet, sheet->cancelButtonIndex());
    EXPECT_EQ(OfflineVideoManager::shareInstance().getVideoItemWithItemID(3001), nullptr);
    EXPECT_TRUE(screen->enterVideoDownloadBtn()->isHidden());

    // Queued from the server's record.
    server().reset();
    // The canned failure is gone, so this time the sizes come from the server's reply.
    screen->startDownloadVideo();
    ASSERT_TRUE(waitForSheet());
    sheet = shownSheet();
    const int sd = sheetIndex(sheet, "标清(10.00M)");
    // A missing title gives -1, which must not reach tapSheet().
    ASSERT_GE(sd, 0);
    tapSheet(sheet, sd);
    ASSERT_TRUE(waitForToast(ui::Toast::Kind::Success, "已成功添加至下载列表"));
    EXPECT_NE(OfflineVideoManager::shareInstance().getVideoItemWithItemID(3001), nullptr);
    EXPECT_TRUE(screen->isDownloadedVideo());
    EXPECT_FALSE(screen->enterVideoDownloadBtn()->isHidden());
    EXPECT_EQ(screen->enterVideoDownloadBtn()->title(ui::ControlStateNormal), "视频已下载,点击查看离线视频");
    // The bar has appeared, so the article starts 30 points down, just as it does after a player
    // is closed above a visible bar.
    EXPECT_DOUBLE_EQ(screen->articleTop(), 30);

    // Already queued: said, nothing asked.
    server().reset();
    // The reset also forgets the requests of the earlier attempts, which would otherwise make the
    // check for "nothing asked" fail.
    screen->startDownloadVideo();
    EXPECT_TRUE(toastIs(ui::Toast::Kind::Info, "该视频已经在下载任务中"));
    // Leaves time for a request that should not have been sent to arrive.
    ui::test::runFor(100);
    EXPECT_TRUE(server().requestsFor("video.get").isEmpty());

    ui::test::tap(screen->enterVideoDownloadBtn());
    ASSERT_TRUE(ui::test::runUntil(
        [this] { return dynamic_cast<KXDownloadList *>(navigation->topViewController()) != nullptr; }));
}

TEST_F(FeedInfomationVCVideoTest, AVideoKeptBeforeTheScreenOpensShowsTheBarOnceTheDetailArrives)
{
    // Kept earlier, from another screen: the page appears before its detail
    // says which video it carries, and this build loads no web page after.
    constexpr qint64 keptVideo = 3001;
    auto item = VideoItem::initWithVideoUrl(QStringLiteral("http://127.0.0.1/clip.mp4"), keptVideo,
                                            QStringLiteral("测试视频"), QString());
    // A paused item has not finished downloading, yet the screen counts it as kept: being in the
    // queue is what matters.
    item->states = VideoItem::Paused;
    // A reference to the manager's own list. Appending to a copy would leave the screen nothing to
    // find.
    auto &queued = OfflineVideoManager::shareInstance().mOfflineVideoItems();
    queued.append(item);
    // Later cases find the queue as they expect it, whatever fails here.
    const auto unqueue = qScopeGuard([&queued, item] { queued.removeAll(item); });
    // The item stays queued for both cases. The plain news has no bar because the kept video is
    // not its own, not because the queue is empty.
    const struct {
        QString news;
        bool barShown;
        double top;
    } cases[] = {{kFeedVideoNews, true, 30}, {kPlainNews, false, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.news.toStdString());
        FeedInfomationVC *screen = openLoaded(c.news);
        ASSERT_NE(screen->enterVideoDownloadBtn(), nullptr);
        EXPECT_EQ(screen->isDownloadedVideo(), c.barShown);
        EXPECT_EQ(!screen->enterVideoDownloadBtn()->isHidden(), c.barShown);
        EXPECT_DOUBLE_EQ(screen->articleTop(), c.top);
        navigation->popViewControllerAnimated(false);
        // The next case pushes onto the same navigation controller, so the root has to be on top
        // again first.
        ASSERT_TRUE(ui::test::runUntil([this] { return navigation->topViewController() == root; }));
    }
}

TEST_F(FeedInfomationVCVideoTest, ADeviceResolvedVideoThatFailsIsNotQueued)
{
    FeedInfomationVC *screen = openVideoNews();
    // Nothing to resolve: no address, no source page.
    answerVideo(QJsonObject{{"id", "3098"}, {"parse_type", "2"}});
    // With nothing but an id in the record, there are no sizes that a sheet could offer when the
    // lookup fails.
    screen->setVideoData(feedVideoRecord(QJsonObject{{"id", "3098"}}));
    screen->startDownloadVideo();
    ASSERT_TRUE(waitForToast(ui::Toast::Kind::Error, "视频获取失败,请稍后重试"));
    EXPECT_EQ(screen->getVideoHandle(), -1);
    // A sheet or a queue entry that followed the error toast would have appeared by the end of
    // this pause.
    ui::test::runFor(100);
    EXPECT_EQ(shownSheet(), nullptr);
    EXPECT_EQ(OfflineVideoManager::shareInstance().getVideoItemWithItemID(3098), nullptr);
}

TEST_F(FeedInfomationVCVideoTest, ThePlayerShowsInDayAndNight)
{
    FeedInfomationVC *screen = openVideoNews();
    ASSERT_TRUE(playAndWait(screen));
    ui::View *playerView = screen->playerController()->verticalPlayerView();
    // Converted out of the screen's view, since the picture taken below shows the whole host and
    // not just this view.
    const ui::Rect shown = playerView->convertRectToView(playerView->bounds(), nullptr);
    // A spot 5 points in from the left and 20 below the player. For a player at y 64 and 180 high
    // that is y 264. The point is used directly as a pixel position in the shot.
    const QPoint below(int(shown.origin.x + 5), int(shown.origin.y + shown.size.height + 20));
    QColor belowColor[2];
    // Round 0 is day and round 1 is night; each leaves its colour under its own index for the
    // comparison after the loop.
    for (int night = 0; night < 2; ++night) {
        manager->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        // The views get a moment to take on the new theme before the picture is taken.
        ui::test::runFor(50);
        const QImage shot = AccountScreenChecks::saveShot(&host, sandbox.root(),
                                                          night ? "news-video-night" : "news-video-day");
        ASSERT_FALSE(shot.isNull());
        belowColor[night] = shot.pixelColor(below);
    }
    // The page under the player follows the theme.
    EXPECT_NE(belowColor[0], belowColor[1]);
}

} // namespace
