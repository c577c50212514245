// The post header's inline video and offline download, against the server's
// detail posts (6001 plays 3001 of "video.get", 6003 plays 3003, resolved on
// the device, 6004 has no video), the real play-position table and the
// in-memory offline queue.
#include "FeedTopicDetailViewFixture.h"

#include "../account/AccountScreenChecks.h"

#include "core/KXDBManager.h"
#include "video/KXVideoDatas.h"
#include "video/KXVideoResolution.h"
#include "video/OfflineVideoManager.h"
#include "video/PlayerController.h"

#include "ui/overlays/ActionSheet.h"
#include "ui/overlays/AlertView.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

class FeedTopicDetailViewVideoTest : public FeedTopicDetailViewFixture {
protected:
    static QVariantMap coverCall(const char *width, const char *height, const char *y)
    {
        return {{"dataType", "video"}, {"cover_width", width}, {"cover_height", height}, {"y", y}};
    }
    static double playerHeight() { return ui::Screen::bounds().size.width * 9.0 / 16.0; }
    bool waitForPlayer(FeedTopicDetailView *view)
    {
        return ui::test::runUntil([view] { return view->playerController() != nullptr; }, kWaitMs);
    }
    ui::ActionSheet *shownSheet()
    {
        return dynamic_cast<ui::ActionSheet *>(ui::test::findViewInHost(&host, [](ui::View *v) {
            auto *sheet = dynamic_cast<ui::ActionSheet *>(v);
            return sheet && sheet->isVisible();
        }));
    }
    static bool waitForToast(ui::Toast::Kind kind, const QString &text)
    {
        return ui::test::runUntil([&] { return ui::Toast::kind() == kind && ui::Toast::status() == text; }, kWaitMs);
    }
};

TEST_F(FeedTopicDetailViewVideoTest, ThePageCallPlaysTheFetchedVideoAndShiftsTheTableUntilClosed)
{
    const auto post = fetchPost("6001");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);
    int started = 0;
    view->setPlayVideo([&started] { ++started; });
    const ui::Rect tableFrame = table->frame();

    view->startVideoFromPage(coverCall("640", "360", "120"));
    ASSERT_TRUE(waitForPlayer(view));
    EXPECT_EQ(server().requestsFor("video.get").size(), 1);
    EXPECT_EQ(view->videoData()->id, "3001");
    EXPECT_EQ(view->playerController()->videoData(), view->videoData());
    EXPECT_EQ(started, 1);
    EXPECT_DOUBLE_EQ(view->videoBottomHeight(), 120);
    EXPECT_DOUBLE_EQ(table->frame().y(), playerHeight());
    EXPECT_DOUBLE_EQ(table->frame().height(), tableFrame.height() - playerHeight());
    EXPECT_DOUBLE_EQ(view->playerController()->verticalPlayerView()->frame().height(), playerHeight());

    // A second call while the player is there does nothing.
    view->startVideoFromPage(coverCall("640", "360", "300"));
    ui::test::runFor(50);
    EXPECT_EQ(server().requestsFor("video.get").size(), 1);
    EXPECT_DOUBLE_EQ(view->videoBottomHeight(), 120);

    view->verticalPlayerCloseFunc();
    EXPECT_EQ(view->playerController(), nullptr);
    EXPECT_DOUBLE_EQ(table->frame().y(), 0);
    EXPECT_DOUBLE_EQ(table->frame().height(), tableFrame.height());
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);
    EXPECT_TRUE(ui::test::runUntil([this] { return screen->verified >= 1; }, kWaitMs));
}

TEST_F(FeedTopicDetailViewVideoTest, OfflineSaysSoAndCellularAsksFirst)
{
    const auto post = fetchPost("6001");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);

    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    view->startVideoFromPage(coverCall("640", "360", "120"));
    EXPECT_EQ(ui::Toast::status(), "网络已断开，请连接后重试");
    EXPECT_TRUE(server().requestsFor("video.get").isEmpty());

    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::Cellular);
    const ui::Rect tableFrame = table->frame();
    view->startVideoFromPage(coverCall("640", "360", "120"));
    ASSERT_TRUE(ui::test::runUntil([this] { return shownAlert() != nullptr; }, kWaitMs));
    EXPECT_EQ(shownAlert()->titleLabel()->text(), "非WiFi环境下是否播放？");
    ASSERT_TRUE(tapAlertButton("取消"));
    ui::test::runFor(50);
    EXPECT_EQ(view->playerController(), nullptr);
    EXPECT_EQ(view->playerDefaultImage(), nullptr);
    EXPECT_EQ(table->frame(), tableFrame);
    ASSERT_TRUE(view->videoData());
    EXPECT_EQ(view->videoData()->id, "3001") << "the fetched record stays";

    view->startVideoFromPage(coverCall("640", "360", "120"));
    ASSERT_TRUE(ui::test::runUntil([this] { return shownAlert() != nullptr; }, kWaitMs));
    ASSERT_TRUE(tapAlertButton("确定"));
    EXPECT_TRUE(waitForPlayer(view));
}

TEST_F(FeedTopicDetailViewVideoTest, AFailingFetchPlaysThePostsOwnRecord)
{
    const auto post = fetchPost("6001");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);
    server().setReply("video.get", 200,
                      QJsonDocument(QJsonObject{{"code", 404}, {"message", "视频不存在"}}).toJson(QJsonDocument::Compact));
    view->startVideoFromPage(coverCall("640", "360", "120"));
    ASSERT_TRUE(waitForPlayer(view));
    EXPECT_EQ(view->videoData(), post->videos.recordAt(0));
}

TEST(FeedTopicDetailViewCoverTest, TheCoverHeightFollowsTheScreenAndAMissingWidthTakesThePlayersPlace)
{
    const struct {
        double screenWidth, screenHeight;
        const char *coverWidth;
        double coverHeight, y;
        ui::Rect expected;
    } cases[] = {
        {320, 480, "640", 360, 50, ui::Rect(0, 50, 320, 360.0 * 320 / 640 / 667 * 568)},
        {375, 667, "640", 360, 50, ui::Rect(0, 50, 375, 360.0 * 375 / 640)},
        {375, 667, "0", 360, 50, ui::Rect(0, 0, 375, 375 * 9.0 / 16)},
        {375, 667, "", 360, 50, ui::Rect(0, 0, 375, 375 * 9.0 / 16)},
    };
    for (const auto &c : cases) {
        ui::HostWindow phone(ui::Size(c.screenWidth, c.screenHeight));
        phone.show();
        const ui::Rect got = FeedTopicDetailView::coverRectForPage(QString(c.coverWidth).toDouble(), c.coverHeight, c.y);
        EXPECT_DOUBLE_EQ(got.x(), c.expected.x()) << c.screenHeight << " " << c.coverWidth;
        EXPECT_DOUBLE_EQ(got.y(), c.expected.y()) << c.screenHeight << " " << c.coverWidth;
        EXPECT_DOUBLE_EQ(got.width(), c.expected.width()) << c.screenHeight << " " << c.coverWidth;
        EXPECT_DOUBLE_EQ(got.height(), c.expected.height()) << c.screenHeight << " " << c.coverWidth;
    }
}

TEST_F(FeedTopicDetailViewVideoTest, RemovingThePlayerKeepsItsPositionButNeverZero)
{
    const auto post = fetchPost("6001");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);
    const struct {
        int position;
        qint64 stored;
    } steps[] = {{0, 0}, {12, 12}};
    for (const auto &step : steps) {
        view->startVideoFromPage(coverCall("640", "360", "120"));
        ASSERT_TRUE(waitForPlayer(view)) << step.position;
        const std::shared_ptr<PlayerController> player = view->playerController();
        const std::shared_ptr<KXVideoDatas> record = player->videoData();
        player->setCurrentPlaybackTime(step.position);
        view->removePlayer();
        EXPECT_EQ(view->playerController(), nullptr);
        EXPECT_EQ(record->playbackTime, QString::number(step.position));
        EXPECT_EQ(KXDBManager().getPlayBackTimeWith(*record), step.stored) << step.position;
        view->verticalPlayerCloseFunc();
    }
}

TEST_F(FeedTopicDetailViewVideoTest, TheWebQuestionComesOnceAndOpensTheFirstVideosPage)
{
    const auto post = fetchPost("6001");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);
    view->setVideoData(KXVideoDatas::createWithDictionary(QVariantMap{{"id", "3001"}, {"source_url", ""}}));
    view->goWebPlay();
    ASSERT_TRUE(ui::test::runUntil([] { return !ui::AlertView::visibleAlerts().empty(); }, kWaitMs));
    ui::AlertView *alert = ui::AlertView::visibleAlerts().front();
    EXPECT_EQ(alert->title(), "提醒");
    EXPECT_EQ(alert->message(), "视频源地址已经失效，是否打开网页播放");
    EXPECT_TRUE(view->hasAlert());
    ui::test::tap(alert->button(alert->firstOtherButtonIndex()));
    ASSERT_TRUE(ui::test::runUntil([view] { return !view->hasAlert(); }, kWaitMs));
    EXPECT_EQ(view->webPlayAddress(), post->videos.recordAt(0)->source_url);
}

TEST_F(FeedTopicDetailViewVideoTest, TheDownloadStateTellsThePageAndAQueuedVideoIsNotAskedAgain)
{
    const auto post = fetchPost("6001");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);
    const auto stateOf = [view] {
        const QString script = view->downloadStateScript();
        const QString json = script.mid(script.indexOf('(') + 1).chopped(1);
        return QJsonDocument::fromJson(json.toUtf8()).object().value("downloaded").toString();
    };
    ASSERT_NO_FATAL_FAILURE(AccountScreenChecks::setSwitches({{"f_service_offlinedownloadbtn_switch", "0"}}));
    view->setIsDownloadedVideo(true);
    EXPECT_EQ(stateOf(), "hide");
    ASSERT_NO_FATAL_FAILURE(AccountScreenChecks::setSwitches({{"f_service_offlinedownloadbtn_switch", "1"}}));
    view->setIsDownloadedVideo(false);
    EXPECT_EQ(stateOf(), "false");
    EXPECT_TRUE(view->downloadStateScript().startsWith("checkVideoDown("));
    EXPECT_EQ(view->sentScripts().last(), view->downloadStateScript());

    // Queued through the page's call: "true" at once.
    view->handleBridgeAction(KXWebBridgeActionDownloadVideo, {});
    ASSERT_TRUE(ui::test::runUntil([this] { return shownSheet() != nullptr; }, kWaitMs));
    ui::ActionSheet *sheet = shownSheet();
    EXPECT_EQ(sheet->title(), "请选择清晰度：");
    const int first = sheet->cancelButtonIndex() == 0 ? 1 : 0;
    ui::test::tap(sheet->button(first));
    ASSERT_TRUE(waitForToast(ui::Toast::Kind::Success, "已成功添加至下载列表"));
    EXPECT_TRUE(view->isDownloadedVideo());
    EXPECT_EQ(stateOf(), "true");
    EXPECT_EQ(view->sentScripts().last(), view->downloadStateScript());
    EXPECT_GE(screen->verified, 1);

    // Already queued: said, and no request.
    server().reset();
    view->handleBridgeAction(KXWebBridgeActionDownloadVideo, {});
    EXPECT_EQ(ui::Toast::status(), "该视频已经在下载任务中");
    ui::test::runFor(50);
    EXPECT_TRUE(server().requestsFor("video.get").isEmpty());

    // A post without a video tells the page nothing.
    TopicHeaderRecorder other;
    FeedTopicDetailView plain(ui::Rect(0, 0, 375, 2000));
    plain.setTopicDetailData(fetchPost("6004"));
    plain.setIsDownloadedVideo(true);
    EXPECT_TRUE(plain.sentScripts().isEmpty());
}

TEST_F(FeedTopicDetailViewVideoTest, ADeviceResolvedVideoIsNotQueuedWhenTheScriptCannotResolveIt)
{
    const auto post = fetchPost("6003");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);
    // This suite loads no parser script: the resolution fails.
    view->handleBridgeAction(KXWebBridgeActionDownloadVideo, {});
    ASSERT_TRUE(waitForToast(ui::Toast::Kind::Error, "视频获取失败,请稍后重试"));
    EXPECT_EQ(view->getVideoHandle(), -1);
    ASSERT_TRUE(view->videoData());
    EXPECT_EQ(view->videoData()->parse_type, "2");
    ui::test::runFor(50);
    EXPECT_EQ(shownSheet(), nullptr);
    EXPECT_EQ(OfflineVideoManager::shareInstance().getVideoItemWithItemID(3003), nullptr);
    EXPECT_FALSE(view->isDownloadedVideo());
}

} // namespace
