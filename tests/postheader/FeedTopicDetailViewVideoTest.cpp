// The post header's inline video and offline download, against the server's
// detail posts (6001 plays 3001 of "video.get", 6003 plays 3003, resolved on
// the device, 6004 has no video), the real play-position table and the
// in-memory offline queue.
#include "FeedTopicDetailViewFixture.h"

#include "../account/AccountScreenChecks.h"

#include "core/KXDBManager.h"
#include "news/model/NewsDetailData.h"
#include "script/luaMain.h"
#include "video/KXVideoDatas.h"
#include "video/KXVideoParserManager.h"
#include "video/KXVideoResolution.h"
#include "video/OfflineVideoManager.h"
#include "video/PlayerController.h"

#include "foundation/UserDefaults.h"
#include "ui/overlays/ActionSheet.h"
#include "ui/overlays/AlertView.h"
#include "ui/overlays/UrlOpener.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Helpers shared by the video tests: the arguments of a page call, the expected player size, and
// waits that run the event loop until the view has reacted. The two fixtures further down derive
// from this one, so their SetUp and TearDown have to call through to it.
class FeedTopicDetailViewVideoTest : public FeedTopicDetailViewFixture {
protected:
    // Numbers travel as strings, so the view has to convert them: a y of "120" comes back from
    // videoBottomHeight() as 120.
    static QVariantMap coverCall(const char *width, const char *height, const char *y)
    {
        return {{"dataType", "video"}, {"cover_width", width}, {"cover_height", height}, {"y", y}};
    }
    // A 16:9 box over the full screen width, so a 375 wide screen gives 210.9375. It is worked out
    // on each call and follows the screen current at that moment.
    static double playerHeight() { return ui::Screen::bounds().size.width * 9.0 / 16.0; }
    // The player comes only after the fetch has been answered, so it is polled for. On false the
    // view has no player, which is why callers assert on the result before they dereference it.
    bool waitForPlayer(FeedTopicDetailView *view)
    {
        return ui::test::runUntil([view] { return view->playerController() != nullptr; }, kWaitMs);
    }
    // Visibility is part of the match, so a sheet that is in the tree but not shown counts as
    // none. The result is null when nothing matches, and tests use that to prove that no choice
    // was offered.
    ui::ActionSheet *shownSheet()
    {
        return dynamic_cast<ui::ActionSheet *>(ui::test::findViewInHost(&host, [](ui::View *v) {
            auto *sheet = dynamic_cast<ui::ActionSheet *>(v);
            return sheet && sheet->isVisible();
        }));
    }
    // Kind and text are read in the same turn and must both fit, so the right text shown as the
    // wrong kind of toast does not pass.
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
    // Taken before the call as the baseline: the table must later lose exactly the player's height
    // and get all of it back on closing.
    const ui::Rect tableFrame = table->frame();

    view->startVideoFromPage(coverCall("640", "360", "120"));
    ASSERT_TRUE(waitForPlayer(view));
    EXPECT_EQ(server().requestsFor("video.get").size(), 1);
    EXPECT_EQ(view->videoData()->id, "3001");
    // This compares pointers: the player must share the view's record, not hold an equal copy of
    // it.
    EXPECT_EQ(view->playerController()->videoData(), view->videoData());
    EXPECT_EQ(started, 1);
    EXPECT_DOUBLE_EQ(view->videoBottomHeight(), 120);
    // The table moves down by the player's height and shrinks by the same amount, so its bottom
    // edge stays put. At a width of 375 its top goes from 0 to 210.9375.
    EXPECT_DOUBLE_EQ(table->frame().y(), playerHeight());
    EXPECT_DOUBLE_EQ(table->frame().height(), tableFrame.height() - playerHeight());
    EXPECT_DOUBLE_EQ(view->playerController()->verticalPlayerView()->frame().height(), playerHeight());

    // A second call while the player is there does nothing.
    view->startVideoFromPage(coverCall("640", "360", "300"));
    // Nothing is expected to happen, so there is no condition to await; the loop runs for a moment
    // to let a wrong second request show itself. The second call uses y "300" so that an
    // overwritten 120 would be noticed too.
    ui::test::runFor(50);
    EXPECT_EQ(server().requestsFor("video.get").size(), 1);
    EXPECT_DOUBLE_EQ(view->videoBottomHeight(), 120);

    // Closing must undo the whole shift within the call, scroll position included, since the frame
    // is checked without waiting. The screen's verified count may rise later and is therefore
    // polled.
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

    // With no connection the refusal must come inside the call: the toast is read on the next line
    // without running the loop, and no fetch may have been sent.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    view->startVideoFromPage(coverCall("640", "360", "120"));
    EXPECT_EQ(ui::Toast::status(), "网络已断开，请连接后重试");
    EXPECT_TRUE(server().requestsFor("video.get").isEmpty());

    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::Cellular);
    // The baseline for the cancelled attempt: the table must not move before the question has been
    // answered with yes.
    const ui::Rect tableFrame = table->frame();
    view->startVideoFromPage(coverCall("640", "360", "120"));
    ASSERT_TRUE(ui::test::runUntil([this] { return shownAlert() != nullptr; }, kWaitMs));
    // This title ends in a full-width question mark, while the one asked from the cover's own
    // button ends in an ASCII one. The two texts are not interchangeable.
    EXPECT_EQ(shownAlert()->titleLabel()->text(), "非WiFi环境下是否播放？");
    ASSERT_TRUE(tapAlertButton("取消"));
    ui::test::runFor(50);
    EXPECT_EQ(view->playerController(), nullptr);
    EXPECT_EQ(view->playerDefaultImage(), nullptr);
    EXPECT_EQ(table->frame(), tableFrame);
    // The fetch comes before the question, so cancelling leaves the record in the view although
    // neither a player nor a cover was made.
    ASSERT_TRUE(view->videoData());
    EXPECT_EQ(view->videoData()->id, "3001") << "the fetched record stays";

    // The refusal is not remembered: the same call asks again, and this time the confirmed
    // question leads to the player.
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
    // The HTTP status stays 200 and the error is only in the body's code, so this covers an answer
    // the server refuses, not a broken connection.
    server().setReply("video.get", 200,
                      QJsonDocument(QJsonObject{{"code", 404}, {"message", "视频不存在"}}).toJson(QJsonDocument::Compact));
    view->startVideoFromPage(coverCall("640", "360", "120"));
    ASSERT_TRUE(waitForPlayer(view));
    // Pointer equality again: the fallback is the post's own first record, not a new one built
    // from the same values.
    EXPECT_EQ(view->videoData(), post->videos.recordAt(0));
}

// A plain TEST without the fixture, because coverRectForPage is static and can be asked without a
// header, a post or the server.
TEST(FeedTopicDetailViewCoverTest, TheCoverHeightFollowsTheScreenAndAMissingWidthTakesThePlayersPlace)
{
    // On the 320x480 screen the scaled height 360 * 320 / 640 = 180 is reduced further by 568/667
    // to about 153.3. At 375x667 there is no such factor and the height is 210.9375. With width
    // "0" the scaling would divide by zero, so the rect becomes the 16:9 player box at the top and
    // the given y of 50 is dropped.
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
        // The result depends on the screen, so each case shows a window of its own size before
        // asking. The window goes away at the end of the turn, before the next one is made.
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
        // Both steps play the same video, so zero has to come first, while the table still reads 0
        // for it. After the other step the table holds 12, and a skipped zero would read back as
        // 12.
        qint64 stored;
    } steps[] = {{0, 0}, {12, 12}};
    for (const auto &step : steps) {
        view->startVideoFromPage(coverCall("640", "360", "120"));
        ASSERT_TRUE(waitForPlayer(view)) << step.position;
        // These copies keep the player and its record alive after removePlayer() has cleared the
        // view's own pointer, so the record can still be read below.
        const std::shared_ptr<PlayerController> player = view->playerController();
        const std::shared_ptr<KXVideoDatas> record = player->videoData();
        player->setCurrentPlaybackTime(step.position);
        view->removePlayer();
        EXPECT_EQ(view->playerController(), nullptr);
        // The record takes the position as a string in both steps, "0" included; it is the table
        // that treats zero differently.
        EXPECT_EQ(record->playbackTime, QString::number(step.position));
        EXPECT_EQ(KXDBManager().getPlayBackTimeWith(*record), step.stored) << step.position;
        // The player is already gone here, so the close function has to cope with a null player.
        // It puts the table back in place, and the next step opens from the same state as the
        // first.
        view->verticalPlayerCloseFunc();
    }
}

TEST_F(FeedTopicDetailViewVideoTest, TheWebQuestionComesOnceAndOpensTheFirstVideosPage)
{
    const auto post = fetchPost("6001");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);
    // This record is separate from the post's. The address checked at the end is that of the
    // post's first video, so the web page must not be taken from the record set here.
    view->setVideoData(KXVideoDatas::createWithDictionary(QVariantMap{{"id", "3001"}, {"source_url", ""}}));
    view->goWebPlay();
    ASSERT_TRUE(ui::test::runUntil([] { return !ui::AlertView::visibleAlerts().empty(); }, kWaitMs));
    ui::AlertView *alert = ui::AlertView::visibleAlerts().front();
    EXPECT_EQ(alert->title(), "提醒");
    EXPECT_EQ(alert->message(), "视频源地址已经失效，是否打开网页播放");
    // This flag marks the question as open. It falls again only after the answer has been handled,
    // which is why it is awaited after the tap.
    EXPECT_TRUE(view->hasAlert());
    ui::test::tap(alert->button(alert->firstOtherButtonIndex()));
    ASSERT_TRUE(ui::test::runUntil([view] { return !view->hasAlert(); }, kWaitMs));
    EXPECT_EQ(view->webPlayAddress(), post->videos.recordAt(0)->source_url);
}

TEST_F(FeedTopicDetailViewVideoTest, TwoPlayerFailuresAskTheWebQuestionOnce)
{
    // 6003 plays 3003, resolved on the device; this suite loads no parser
    // script, so each player started fails and its flow ends in the web page.
    const auto post = fetchPost("6003");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);
    // Counts the runs of the play block. The count stays after the player has gone, so it proves
    // an opening that polling for the player could miss.
    int opened = 0;
    view->setPlayVideo([&opened] { ++opened; });
    // The argument is the running total, not the number for this round, hence 1, 2 and 3 below. An
    // ASSERT inside a lambda leaves only the lambda, so each call is wrapped in
    // ASSERT_NO_FATAL_FAILURE to stop the test itself.
    const auto failOnce = [&](int fetches) {
        view->startVideoFromPage(coverCall("640", "360", "120"));
        // The player may be made and closed again within one turn of the
        // loop, so what is awaited is what stays: the opening pushed the
        // table down, and the failure's flow, closing the player before it
        // asks, puts the table back.
        ASSERT_TRUE(ui::test::runUntil([&] { return opened == fetches; }, kWaitMs));
        // Each opening makes its own fetch; the record left by an earlier failure is not reused.
        ASSERT_EQ(server().requestsFor("video.get").size(), fetches);
        ASSERT_TRUE(ui::test::runUntil(
            [&] { return view->playerController() == nullptr && table->frame().y() == 0; }, kWaitMs));
    };
    ASSERT_NO_FATAL_FAILURE(failOnce(1));
    ASSERT_TRUE(ui::test::runUntil([] { return !ui::AlertView::visibleAlerts().empty(); }, kWaitMs));
    EXPECT_TRUE(view->hasAlert());
    ui::AlertView *asked = ui::AlertView::visibleAlerts().front();
    EXPECT_EQ(asked->message(), "视频源地址已经失效，是否打开网页播放");

    // The second failure while the question is open asks nothing more: a
    // second question would come after the flow's short delay.
    ASSERT_NO_FATAL_FAILURE(failOnce(2));
    // The result is ignored on purpose. When all is well this wait runs its full second, and it
    // ends early only if a second question appears, which the size check then reports.
    ui::test::runUntil([] { return ui::AlertView::visibleAlerts().size() > 1; }, 1000);
    EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    // The alert must be the very one asked first, not a replacement that happens to keep the count
    // at one.
    EXPECT_EQ(ui::AlertView::visibleAlerts().front(), asked);

    // Answered, the question may come again.
    ui::test::tap(asked->button(asked->cancelButtonIndex()));
    // The flag must have fallen before the third failure, or that failure would be silenced just
    // as the second was.
    ASSERT_TRUE(ui::test::runUntil([view] { return !view->hasAlert(); }, kWaitMs));
    ASSERT_NO_FATAL_FAILURE(failOnce(3));
    EXPECT_TRUE(ui::test::runUntil([] { return !ui::AlertView::visibleAlerts().empty(); }, kWaitMs));
}

TEST_F(FeedTopicDetailViewVideoTest, TheDownloadStateTellsThePageAndAQueuedVideoIsNotAskedAgain)
{
    const auto post = fetchPost("6001");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);
    // Cuts out what lies between the first "(" and the last character and reads it as JSON. The
    // script therefore has to end in ")": with a semicolon after it, parsing would fail and the
    // state would come back empty.
    const auto stateOf = [view] {
        const QString script = view->downloadStateScript();
        const QString json = script.mid(script.indexOf('(') + 1).chopped(1);
        return QJsonDocument::fromJson(json.toUtf8()).object().value("downloaded").toString();
    };
    ASSERT_NO_FATAL_FAILURE(AccountScreenChecks::setSwitches({{"f_service_offlinedownloadbtn_switch", "0"}}));
    // The flag is set to true on purpose: with the switch off the page is told "hide", even for a
    // downloaded video.
    view->setIsDownloadedVideo(true);
    EXPECT_EQ(stateOf(), "hide");
    ASSERT_NO_FATAL_FAILURE(AccountScreenChecks::setSwitches({{"f_service_offlinedownloadbtn_switch", "1"}}));
    view->setIsDownloadedVideo(false);
    EXPECT_EQ(stateOf(), "false");
    EXPECT_TRUE(view->downloadStateScript().startsWith("checkVideoDown("));
    // Setting the flag also sends the script to the page, so the last script sent must equal the
    // one computed now.
    EXPECT_EQ(view->sentScripts().last(), view->downloadStateScript());

    // Queued through the page's call: "true" at once.
    view->handleBridgeAction(KXWebBridgeActionDownloadVideo, {});
    ASSERT_TRUE(ui::test::runUntil([this] { return shownSheet() != nullptr; }, kWaitMs));
    ui::ActionSheet *sheet = shownSheet();
    EXPECT_EQ(sheet->title(), "请选择清晰度：");
    // The cancel button may sit at index 0, and then the first quality is at 1; otherwise it is at
    // 0. Tapping a fixed index could cancel the sheet instead of queueing the video.
    const int first = sheet->cancelButtonIndex() == 0 ? 1 : 0;
    ui::test::tap(sheet->button(first));
    ASSERT_TRUE(waitForToast(ui::Toast::Kind::Success, "已成功添加至下载列表"));
    EXPECT_TRUE(view->isDownloadedVideo());
    EXPECT_EQ(stateOf(), "true");
    EXPECT_EQ(view->sentScripts().last(), view->downloadStateScript());
    EXPECT_GE(screen->verified, 1);

    // Already queued: said, and no request.
    server().reset();
    // The request log was cleared just before, so the fetch of the first download is not counted
    // here. The toast is read without waiting, because the refusal must come within the call.
    view->handleBridgeAction(KXWebBridgeActionDownloadVideo, {});
    EXPECT_EQ(ui::Toast::status(), "该视频已经在下载任务中");
    ui::test::runFor(50);
    EXPECT_TRUE(server().requestsFor("video.get").isEmpty());

    // A post without a video tells the page nothing.
    TopicHeaderRecorder other;
    FeedTopicDetailView plain(ui::Rect(0, 0, 375, 2000));
    plain.setTopicDetailData(fetchPost("6004"));
    // On the post with a video this same setter sent a script; here it must send none.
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
    // A handle of -1 means that no resolution is running. The download test with the parser script
    // sees another value while the script works, so a failure must put it back to -1.
    EXPECT_EQ(view->getVideoHandle(), -1);
    ASSERT_TRUE(view->videoData());
    EXPECT_EQ(view->videoData()->parse_type, "2");
    ui::test::runFor(50);
    // Neither the quality choice nor a queue entry may follow the error, and the record fetched
    // for the attempt stays in the view.
    EXPECT_EQ(shownSheet(), nullptr);
    EXPECT_EQ(OfflineVideoManager::shareInstance().getVideoItemWithItemID(3003), nullptr);
    EXPECT_FALSE(view->isDownloadedVideo());
}

} // namespace

namespace {

// The outside video site's pages: the store page through the system, the
// embed page only after asking when the inline player has played.
class FeedTopicDetailViewVoredTest : public FeedTopicDetailViewVideoTest {
protected:
    // The base set-up runs first. The handler then records each address and reports it as opened,
    // so no page leaves the test. The handler it replaces is kept for TearDown.
    void SetUp() override
    {
        FeedTopicDetailViewVideoTest::SetUp();
        m_previousOpener = ui::UrlOpener::setHandler([this](const QUrl &url) {
            openedOutside << url;
            return true;
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture and must be gone before the fixture is. The two
        // defaults keys are removed as well, because the standard defaults are shared and would
        // carry the addresses into later tests.
        ui::UrlOpener::setHandler(m_previousOpener);
        fnd::UserDefaults::standard().removeObjectForKey(FeedTopicDetailView::VoredStoreKey);
        fnd::UserDefaults::standard().removeObjectForKey(FeedTopicDetailView::VoredEmbedKey);
        FeedTopicDetailViewVideoTest::TearDown();
    }
    // A news item with one video, where only the site name varies. That name decides whether the
    // header shows the site's button.
    static std::shared_ptr<NewsDetailData> newsWithVideoFrom(const char *site)
    {
        return NewsDetailData::createWithDictionary(QVariantMap{
            {"id", "1003"},
            {"title", "高光时刻"},
            {"author", "编辑部"},
            {"publish_time", "1700000000"},
            {"has_video", "1"},
            {"videos", QVariantList{QVariantMap{{"id", "3001"}, {"source_site", site},
                                                {"source_url", "http://127.0.0.1:9/v/abc123"}}}}});
    }
    // Looks at direct subviews only and compares the title of the normal state. Null means that no
    // such button is there, which one test expects.
    static ui::Button *buttonTitled(ui::View *in, const QString &title)
    {
        for (ui::View *child : in->subviews())
            if (auto *button = dynamic_cast<ui::Button *>(child); button && button->title(ui::ControlStateNormal) == title)
                return button;
        return nullptr;
    }

    QList<QUrl> openedOutside;

private:
    ui::UrlOpener::Handler m_previousOpener;
};

TEST_F(FeedTopicDetailViewVoredTest, TheSitesButtonOpensItsStorePageThroughTheSystem)
{
    fnd::UserDefaults::standard().setObject("http://127.0.0.1:9/store/vored", FeedTopicDetailView::VoredStoreKey);
    const double w = ui::Screen::bounds().size.width;
    TopicHeaderRecorder recorder;
    header = new FeedTopicDetailView(ui::Rect(0, 0, w, 2000));
    header->setTopicDelegate(&recorder);
    header->setNewsDetailData(newsWithVideoFrom("爱拍"));
    // Below the navigation bar, which would take the tap.
    header->setFrame(ui::Rect(0, 120, w, 2000));
    screen->view()->addSubview(header);
    ui::Button *button = buttonTitled(header, "爱拍原创");
    ASSERT_NE(button, nullptr);
    // With the button present the author starts 12 points after its right edge. Without it the
    // author stands at 4% of the width, which is 15 at a width of 375.
    EXPECT_DOUBLE_EQ(header->authorLabel()->frame().x(), button->frame().maxX() + 12);
    ui::test::tap(button);
    EXPECT_TRUE(ui::test::runUntil([this] { return !openedOutside.isEmpty(); }, kWaitMs));
    EXPECT_EQ(openedOutside, QList<QUrl>{QUrl("http://127.0.0.1:9/store/vored")});
    // The direct call does the same as the tap and reaches the handler before it returns, so the
    // second address is counted without waiting.
    header->voredAppDownload();
    EXPECT_EQ(openedOutside.size(), 2);
    // The first header is deleted by hand because the same pointer is about to take the second
    // one.
    delete header;
    header = nullptr;

    // Another site's video has no such button.
    header = new FeedTopicDetailView(ui::Rect(0, 0, w, 2000));
    header->setTopicDelegate(&recorder);
    header->setNewsDetailData(newsWithVideoFrom("星光视频"));
    EXPECT_EQ(buttonTitled(header, "爱拍原创"), nullptr);
    EXPECT_DOUBLE_EQ(header->authorLabel()->frame().x(), 0.04 * w);
}

TEST_F(FeedTopicDetailViewVoredTest, TheEmbedPageAsksFirstOnlyWhenThePlayerHasPlayed)
{
    fnd::UserDefaults::standard().setObject("http://127.0.0.1:9/vored", FeedTopicDetailView::VoredEmbedKey);
    const auto post = fetchPost("6001");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);
    EXPECT_EQ(view->voredEmbedAddress(), "http://127.0.0.1:9/vored/embed/page.html?p=vxb&auto=1")
        << "the last path part of the first video's source page";

    // No player: nothing to ask.
    view->voredPlay();
    ui::test::runFor(20);
    EXPECT_EQ(shownAlert(), nullptr);

    view->startVideoFromPage(coverCall("640", "360", "120"));
    ASSERT_TRUE(waitForPlayer(view));
    // The position is set explicitly, so the result does not depend on what the player has done
    // since it was opened. Zero counts as not played.
    view->playerController()->setCurrentPlaybackTime(0);
    view->voredPlay();
    ui::test::runFor(20);
    EXPECT_EQ(shownAlert(), nullptr) << "a player that has not played yet";

    view->playerController()->setCurrentPlaybackTime(5);
    view->voredPlay();
    ASSERT_TRUE(ui::test::runUntil([this] { return shownAlert() != nullptr; }, kWaitMs));
    EXPECT_EQ(shownAlert()->titleLabel()->text(), "此操作需要切换播放器，是否切换?");
    // The titles are collected in button order, so the check also fixes that cancel comes before
    // switch.
    QStringList titles;
    for (ui::Button *button : shownAlert()->buttons())
        titles << button->title(ui::ControlStateNormal);
    EXPECT_EQ(titles, QStringList({"取消", "切换"}));
    ASSERT_TRUE(tapAlertButton("取消"));
    // The alert has to be gone before the navigation is checked; only then does an unchanged top
    // screen show that cancelling opened nothing.
    EXPECT_TRUE(ui::test::runUntil([this] { return shownAlert() == nullptr; }, kWaitMs));
    EXPECT_EQ(navigation->topViewController(), screen) << "nothing opened";

    // A post without a video has no embed page.
    FeedTopicDetailView plain(ui::Rect(0, 0, 375, 2000));
    plain.setTopicDetailData(fetchPost("6004"));
    EXPECT_EQ(plain.voredEmbedAddress(), "");
}

TEST_F(FeedTopicDetailViewVideoTest, ACoverRestingInTheContentPlaysFromItsButton)
{
    const auto post = fetchPost("6001");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);
    int started = 0;
    view->setPlayVideo([&started] { ++started; });
    // The record is handed over directly, without a fetch. The button must play this one, which
    // the empty request log at the end confirms.
    view->setVideoData(post->videos.recordAt(0));
    const ui::Rect rest(20, 300, 200, 112);
    view->creatPlayerBtnWithFrame(rest);
    ASSERT_NE(view->playerDefaultImage(), nullptr);
    ASSERT_NE(view->playerDefaultBtn(), nullptr);
    ui::ImageView *cover = view->playerDefaultImage();
    ui::Button *button = view->playerDefaultBtn();
    EXPECT_EQ(cover->frame(), rest);
    // The button lies inside the image view, so the image view has to accept touches for a tap to
    // reach it.
    EXPECT_TRUE(cover->isUserInteractionEnabled());
    EXPECT_EQ(button->superview(), cover);
    EXPECT_EQ(button->frame(), ui::Rect(0, 0, 200, 112));
    EXPECT_FALSE(button->image(ui::ControlStateNormal).isNull()) << "动态-视频";
    // With all four margins flexible the button keeps its size and stays centred when the cover
    // grows from 200x112 to the player's size.
    EXPECT_EQ(button->autoresizingMask(), ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin
                                              | ui::FlexibleBottomMargin);
    // The test places the cover itself, so that it lies in a view where taps can reach its button.
    screen->view()->addSubview(cover);
    const ui::Rect tableFrame = table->frame();

    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    ui::test::tap(button);
    EXPECT_EQ(ui::Toast::status(), "网络已断开，请连接后重试");
    EXPECT_EQ(table->frame(), tableFrame);

    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::Cellular);
    ui::test::tap(button);
    ASSERT_TRUE(ui::test::runUntil([this] { return shownAlert() != nullptr; }, kWaitMs));
    // This title ends in an ASCII question mark, unlike the question asked for the page's call.
    EXPECT_EQ(shownAlert()->titleLabel()->text(), "非WiFi环境下是否播放?");
    ASSERT_TRUE(tapAlertButton("取消"));
    ui::test::runFor(50);
    EXPECT_EQ(view->playerController(), nullptr);
    EXPECT_EQ(table->frame(), tableFrame);
    EXPECT_EQ(cover->frame(), rest);

    ui::test::tap(button);
    ASSERT_TRUE(ui::test::runUntil([this] { return shownAlert() != nullptr; }, kWaitMs));
    ASSERT_TRUE(tapAlertButton("确定"));
    ASSERT_TRUE(waitForPlayer(view));
    EXPECT_EQ(cover->superview(), screen->view());
    // Once playing, the cover stays in its superview but takes the player's place, fully
    // transparent. Its button is disabled as well, so it cannot start a second player.
    EXPECT_EQ(cover->frame(), ui::Rect(0, 0, tableFrame.width(), playerHeight()));
    EXPECT_DOUBLE_EQ(cover->alpha(), 0);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_DOUBLE_EQ(table->frame().y(), playerHeight());
    EXPECT_DOUBLE_EQ(table->frame().height(), tableFrame.height() - playerHeight());
    // The player's own recovery may already have swapped in the server's
    // re-parsed copy of the same video: the id tells the record given.
    ASSERT_NE(view->playerController()->videoData(), nullptr);
    EXPECT_EQ(view->playerController()->videoData()->id, post->videos.recordAt(0)->id);
    // Here the button's path differs from the page's call, which ran this block once and fetched
    // the record first.
    EXPECT_EQ(started, 0) << "the host's play block is not run";
    EXPECT_TRUE(server().requestsFor("video.get").isEmpty()) << "the record given is played";
}

// The bundle's own parser script resolves 3003's source page from the
// server; the page is held back until the test has seen that nothing is
// queued before the answer.
class FeedTopicDetailViewParsedDownloadTest : public FeedTopicDetailViewVideoTest {
protected:
    void SetUp() override
    {
        FeedTopicDetailViewVideoTest::SetUp();
        // The order matters: the base prepares the test's surroundings, the shared script state is
        // dropped, and only then does the parser start, so it loads afresh for this test.
        luaMain::resetSharedInstanceForTests();
        m_parser.applicationDidFinishLaunchingWithOptions(nullptr, {});
    }
    void TearDown() override
    {
        // A test that fails half way would leave the page held on the server, so it is released
        // here too. After a passing test this is a second release of the same page.
        server().post("/__admin/release", "path=web/page.html");
        FeedTopicDetailViewVideoTest::TearDown();
        luaMain::resetSharedInstanceForTests(); // it read this test's sandbox
    }
    // Searches the whole request log. The path is compared by its beginning, so anything following
    // the page's name does not matter.
    static bool sourcePageAsked()
    {
        for (const QJsonValue request : server().requests())
            if (request.toObject().value("path").toString().startsWith("/files/web/page.html"))
                return true;
        return false;
    }

private:
    KXVideoParserManager m_parser;
};

TEST_F(FeedTopicDetailViewParsedDownloadTest, ADeviceResolvedVideoIsQueuedOnceTheScriptHasResolvedIt)
{
    // With the switch off the page would be told "hide", and the check for "true" at the end could
    // not hold.
    ASSERT_NO_FATAL_FAILURE(AccountScreenChecks::setSwitches({{"f_service_offlinedownloadbtn_switch", "1"}}));
    const auto post = fetchPost("6003");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);
    // The hold must be in place before the download is asked for, or the script could finish
    // before the unresolved state has been looked at.
    server().post("/__admin/hold", "path=web/page.html&bytes=0");

    view->handleBridgeAction(KXWebBridgeActionDownloadVideo, {});
    ASSERT_TRUE(ui::test::runUntil([] { return sourcePageAsked(); }, kWaitMs)) << "the script reads the source page";
    // The script needs the fetched record to know its source page, so by the time that page is
    // asked for the record must be in the view.
    ASSERT_TRUE(view->videoData());
    EXPECT_EQ(view->videoData()->parse_type, "2");
    EXPECT_NE(view->getVideoHandle(), -1) << "still resolving";
    EXPECT_EQ(shownSheet(), nullptr);
    EXPECT_EQ(OfflineVideoManager::shareInstance().getVideoItemWithItemID(3003), nullptr);
    EXPECT_FALSE(view->isDownloadedVideo());

    server().post("/__admin/release", "path=web/page.html");
    ASSERT_TRUE(ui::test::runUntil([this] { return shownSheet() != nullptr; }, kWaitMs)) << "resolved: the choice";
    // The handle is back at -1 when the sheet shows: the resolution has ended before the choice is
    // offered.
    EXPECT_EQ(view->getVideoHandle(), -1);
    ui::ActionSheet *sheet = shownSheet();
    const int first = sheet->cancelButtonIndex() == 0 ? 1 : 0;
    ui::test::tap(sheet->button(first));
    ASSERT_TRUE(waitForToast(ui::Toast::Kind::Success, "已成功添加至下载列表"));
    EXPECT_NE(OfflineVideoManager::shareInstance().getVideoItemWithItemID(3003), nullptr);
    EXPECT_TRUE(view->isDownloadedVideo());
    // This matches the raw text, including the space after the colon, so a change in how the
    // script's JSON is laid out breaks it even if the value stays the same.
    EXPECT_TRUE(view->sentScripts().last().contains("\"downloaded\": \"true\"")) << view->sentScripts().last().toStdString();
    EXPECT_GE(screen->verified, 1);
    // Resolving and queueing together take a single fetch: the resolved record is used as it is
    // and not asked for again.
    EXPECT_EQ(server().requestsFor("video.get").size(), 1);
}

} // namespace
