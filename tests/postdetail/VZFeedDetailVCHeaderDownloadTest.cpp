// What the post header tells its screen while the screen stays in view: a
// download queued from the header's page call brings the downloaded bar
// and moves the list under it, and closing the inline player puts the list
// back under the bar, both without the screen appearing again.
#include "PostDetailFixture.h"

#include "news/WebSupportList.h"
#include "post/header/FeedTopicDetailView.h"
#include "video/OfflineVideoManager.h"
#include "video/PlayerController.h"
#include "video/VideoItem.h"

#include "ui/controls/Button.h"
#include "ui/overlays/ActionSheet.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

namespace {

// The first video of post 6001, as "video.get" answers it.
constexpr int kHeaderVideo = 3001;
constexpr double kDownloadedBar = 30;

class VZFeedDetailVCHeaderDownloadTest : public PostDetailFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PostDetailFixture::SetUp());
        dropQueuedVideo();
        ASSERT_NO_FATAL_FAILURE(setSwitches({{"f_service_offlinedownloadbtn_switch", "1"}}));
    }
    void TearDown() override
    {
        dropQueuedVideo();
        PostDetailFixture::TearDown();
    }
    static void dropQueuedVideo()
    {
        OfflineVideoManager::shareInstance().mOfflineVideoItems().removeIf(
            [](const std::shared_ptr<VideoItem> &item) { return item->mItemId == kHeaderVideo; });
    }
    ui::ActionSheet *shownSheet()
    {
        return dynamic_cast<ui::ActionSheet *>(ui::test::findViewInHost(host.get(), [](ui::View *v) {
            auto *sheet = dynamic_cast<ui::ActionSheet *>(v);
            return sheet && sheet->isVisible();
        }));
    }
    static FeedTopicDetailView *headerOf(VZFeedDetailVC *screen)
    {
        return screen->topicView() ? qobject_cast<FeedTopicDetailView *>(screen->topicView()->view()) : nullptr;
    }
    static double listY(VZFeedDetailVC *screen) { return screen->tableController()->view()->frame().y(); }
    static bool barShown(VZFeedDetailVC *screen)
    {
        return screen->offlineVideoEntrance() && !screen->offlineVideoEntrance()->isHidden();
    }
};

TEST_F(VZFeedDetailVCHeaderDownloadTest, ADownloadQueuedFromTheHeaderShowsTheBarWhileTheScreenStays)
{
    VZFeedDetailVC *screen = openLoaded(new VZFeedDetailVC(Post));
    FeedTopicDetailView *header = headerOf(screen);
    ASSERT_NE(header, nullptr);
    ASSERT_FALSE(barShown(screen)) << "nothing queued yet";
    EXPECT_DOUBLE_EQ(listY(screen), 0);

    header->handleBridgeAction(KXWebBridgeActionDownloadVideo, {});
    ASSERT_TRUE(ui::test::runUntil([this] { return shownSheet() != nullptr; }, WaitMs));
    ui::ActionSheet *sheet = shownSheet();
    ui::test::tap(sheet->button(sheet->cancelButtonIndex() == 0 ? 1 : 0));
    ASSERT_TRUE(ui::test::runUntil(
        [] { return ui::Toast::kind() == ui::Toast::Kind::Success && ui::Toast::status() == "已成功添加至下载列表"; },
        WaitMs));
    ASSERT_NE(OfflineVideoManager::shareInstance().getVideoItemWithItemID(kHeaderVideo), nullptr);

    EXPECT_TRUE(barShown(screen));
    EXPECT_DOUBLE_EQ(listY(screen), kDownloadedBar);
    EXPECT_TRUE(header->isDownloadedVideo());
    EXPECT_EQ(screen->appearance(), ui::ViewController::Appearance::Appeared) << "the screen never left";
}

TEST_F(VZFeedDetailVCHeaderDownloadTest, ClosingTheInlinePlayerPutsTheListBackUnderTheBar)
{
    VZFeedDetailVC *screen = openLoaded(new VZFeedDetailVC(Post));
    FeedTopicDetailView *header = headerOf(screen);
    ASSERT_NE(header, nullptr);
    header->startVideoFromPage({{"dataType", "video"}, {"cover_width", "640"}, {"cover_height", "360"}, {"y", "120"}});
    ASSERT_TRUE(ui::test::runUntil([header] { return header->playerController() != nullptr; }, WaitMs));

    // Queued by another screen while this one plays: seen once the player closes.
    auto item = VideoItem::initWithVideoUrl(QStringLiteral("http://127.0.0.1/clip.mp4"), kHeaderVideo,
                                            QStringLiteral("测试视频"), QString());
    item->states = VideoItem::Paused;
    OfflineVideoManager::shareInstance().mOfflineVideoItems().append(item);
    ASSERT_FALSE(barShown(screen));

    header->verticalPlayerCloseFunc();
    ASSERT_EQ(header->playerController(), nullptr);
    // The header tells its screen once the cover has slid back.
    EXPECT_TRUE(ui::test::runUntil([screen] { return barShown(screen); }, WaitMs));
    EXPECT_DOUBLE_EQ(listY(screen), kDownloadedBar);
    EXPECT_TRUE(header->isDownloadedVideo());
}

} // namespace
