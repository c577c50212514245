// The post detail drawn on a small and a tall phone, in the day and the
// night theme: the section header with its order switch, the floor-anchor
// bar, and the downloaded-video bar that moves the list down while the
// post's video is in the offline queue.
#include "PostDetailFixture.h"

#include "post/model/VZPostListData.h"
#include "video/OfflineVideoManager.h"
#include "video/VideoItem.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/ViewFinder.h"

#include <cmath>

namespace {

// Each test runs once per phone size given at the end of the file. The size comes from GetParam(),
// and expected positions are worked out from its width.
class VZFeedDetailVCShotTest : public PostDetailFixture, public ::testing::WithParamInterface<ui::Size> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PostDetailFixture::SetUp());
        // The base SetUp has already opened a host in its own size. It is dropped and opened anew
        // only when the parameter asks for another one.
        if (GetParam() != host->screenSize()) {
            dropHost();
            ASSERT_NO_FATAL_FAILURE(openNavigatedHost(GetParam(), navigation));
        }
    }
    void TearDown() override
    {
        // The manager is shared by the whole process, so a video left in its queue would show the
        // bar in later tests. Doing this here covers a test that stops early at a failed ASSERT
        // too.
        OfflineVideoManager::shareInstance().mOfflineVideoItems().removeIf(
            [](const std::shared_ptr<VideoItem> &item) { return item->mItemId == kQueuedVideo; });
        PostDetailFixture::TearDown();
    }
    // The size is part of the name, so the runs do not overwrite each other's pictures: "section"
    // on the small phone gives "VZFeedDetailVC-section-320x568".
    QString shotName(const QString &what) const
    {
        return QStringLiteral("VZFeedDetailVC-%1-%2x%3").arg(what).arg(GetParam().width).arg(GetParam().height);
    }
    // Pixels of `area` (in `view`'s points) near `colour`.
    int count(const QImage &shot, ui::View *view, const ui::Rect &area, const QColor &colour) const
    {
        // The picture covers the window, so the area is moved into window coordinates, with one
        // pixel to a point. Edges are rounded outward and clamped to the picture: a strip from y
        // 34.5 to 35 still covers pixel row 34, where rounding inward would leave nothing to
        // count.
        const ui::Rect r = view->convertRectToView(area, window);
        int n = 0;
        for (int y = std::max(0, int(std::floor(r.minY()))); y < std::min(shot.height(), int(std::ceil(r.maxY()))); ++y)
            for (int x = std::max(0, int(std::floor(r.minX()))); x < std::min(shot.width(), int(std::ceil(r.maxX()))); ++x)
                if (isNear(shot.pixelColor(x, y), colour, 24))
                    ++n;
        return n;
    }
    // Must run before the screen opens for the bar to be there from the start. A paused item is
    // enough, as the bar asks for the video to be in the queue, not for a finished download.
    static void queueThePostsVideo()
    {
        auto item = VideoItem::initWithVideoUrl(QStringLiteral("http://127.0.0.1/clip.mp4"), kQueuedVideo,
                                                QStringLiteral("测试视频"), QString());
        item->states = VideoItem::Paused;
        OfflineVideoManager::shareInstance().mOfflineVideoItems().append(item);
    }
    // The first video of post 6001.
    static constexpr int kQueuedVideo = 3001;
};

} // namespace

// Sizes scale with the width against 375 while the side margin of 12 stays fixed. At 320 the
// factor is about 0.853, so the header is about 32.43 high and the switch, about 46.93 wide,
// starts at 320 - 12 - 46.93 = 261.07.
TEST_P(VZFeedDetailVCShotTest, TheSectionHeaderPlacesItsPictureAndSwitchByTheScreenWidth)
{
    VZFeedDetailVC *screen = openLoaded(new VZFeedDetailVC(Post));
    ui::TableView *table = screen->tableController()->tableView();
    table->layoutIfNeeded();
    ui::View *header = screen->sectionHeader();
    ASSERT_NE(header, nullptr);
    const double width = GetParam().width;
    const double u = width / 375;
    EXPECT_NEAR(header->frame().height(), 38 * u, 0.01);
    EXPECT_NEAR(screen->sectionHeaderHeight(0), 38 * u, 0.01);
    auto *picture = ui::test::findViewOfType<ui::ImageView>(header);
    ASSERT_NE(picture, nullptr);
    EXPECT_NEAR(picture->frame().x(), 12, 0.01);
    EXPECT_NEAR(picture->frame().y(), 10 * u, 0.01);
    EXPECT_NEAR(picture->frame().width(), 5 * u, 0.01);
    auto *orderSwitch = ui::test::findViewOfType<ui::Button>(header);
    ASSERT_NE(orderSwitch, nullptr);
    EXPECT_NEAR(orderSwitch->frame().x(), width - 12 - 55 * u, 0.01);
    EXPECT_NEAR(orderSwitch->frame().y(), 7 * u, 0.01);
    EXPECT_NEAR(orderSwitch->frame().width(), 55 * u, 0.01);
    EXPECT_NEAR(orderSwitch->frame().height(), 24 * u, 0.01);
    EXPECT_NE(ui::test::findViewWithText(header, "评论"), nullptr);

    // On screen where the list puts it.
    table->scrollToRow(ui::IndexPath::forRow(0, 0), ui::TableViewScrollPosition::Top, false);
    table->layoutIfNeeded();
    header = table->headerViewForSection(0);
    ASSERT_NE(header, nullptr);
    const DayAndNight shots = shotsInBothThemes(shotName("section"));
    // The theme switches made the header anew, in the same place.
    table->layoutIfNeeded();
    // The pointer from before the pictures may no longer be the header in use, so it is fetched
    // again before its frame and position are read.
    header = table->headerViewForSection(0);
    ASSERT_NE(header, nullptr);
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night ? "night" : "day");
        const QImage &shot = night ? shots.night : shots.day;
        const double h = header->frame().height();
        // The area starts at 2 and is 6 shorter than the header, so it ends 4 points above the
        // bottom and the line there is not counted as background.
        EXPECT_GT(count(shot, header, ui::Rect(60, 2, 100, h - 6), keyOnScreen("B2", night)), 200)
            << "the header's background";
        // One pixel row can give about `width` hits at most, so more than half of them means a
        // line across the header and not a stray mark.
        EXPECT_GT(count(shot, header, ui::Rect(0, h - 1, width, 1), keyOnScreen("L1", night)), width / 2)
            << "the line along its bottom";
    }
}

// Unlike the section header, the bar does not scale: it is 35 high with the indicator at x 50 on
// both phones, and only its width follows the screen.
TEST_P(VZFeedDetailVCShotTest, TheAnchorBarLeadsToThePostInBothThemes)
{
    auto reply = std::make_shared<VZPostListData>();
    reply->topic_id = Post;
    reply->floor = QStringLiteral("12");
    VZFeedDetailVC *screen = openLoaded(new VZFeedDetailVC(reply));
    ui::View *bar = screen->descView();
    ASSERT_NE(bar, nullptr);
    const double width = GetParam().width;
    EXPECT_DOUBLE_EQ(bar->frame().width(), width);
    EXPECT_DOUBLE_EQ(bar->frame().height(), 35);
    ASSERT_NE(screen->findicator(), nullptr);
    EXPECT_DOUBLE_EQ(screen->findicator()->frame().x(), 50);
    EXPECT_NE(ui::test::findViewWithText(bar, "查看动态与最新评论"), nullptr);
    const DayAndNight shots = shotsInBothThemes(shotName("anchor"));
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night ? "night" : "day");
        const QImage &shot = night ? shots.night : shots.day;
        // The left 40 points end before the indicator at 50, so this area of 1200 pixels is mostly
        // plain background.
        EXPECT_GT(count(shot, bar, ui::Rect(0, 2, 40, 30), keyOnScreen("B2", night)), 400) << "the bar's background";
        EXPECT_GT(count(shot, bar, ui::Rect(0, 34.5, width, 0.5), keyOnScreen("L1", night)), width / 2)
            << "the line along its bottom";
        // Glyph strokes cover little of the area and their edges blend into the background, so a
        // few pixels of the text colour are enough.
        EXPECT_GT(count(shot, bar, ui::Rect(width / 2 - 60, 8, 120, 20), keyOnScreen("T5", night)), 10)
            << "the title";
    }
}

// While the video is queued, the bar takes the top 30 points and the list gives up exactly that
// much height, so its bottom edge stays on the comment bar. Once the video has left the queue, the
// list gets the 30 points back.
TEST_P(VZFeedDetailVCShotTest, TheDownloadedBarShowsWhileTheVideoIsQueuedAndMovesTheList)
{
    queueThePostsVideo();
    VZFeedDetailVC *screen = openLoaded(new VZFeedDetailVC(Post));
    ui::Button *bar = screen->offlineVideoEntrance();
    ASSERT_NE(bar, nullptr);
    const double width = GetParam().width;
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->frame(), ui::Rect(0, 0, width, 30));
    EXPECT_NE(ui::test::findViewWithText(bar, "视频已下载,点击查看离线视频"), nullptr);
    ui::View *list = screen->tableController()->view();
    EXPECT_DOUBLE_EQ(list->frame().y(), 30);
    // The comment bar may be missing, and then it takes no height from the list.
    const double barHeight = screen->yjCommentView() ? screen->yjCommentView()->frame().height() : 0;
    EXPECT_DOUBLE_EQ(list->frame().height(), screen->view()->frame().height() - barHeight - 30);
    const DayAndNight shots = shotsInBothThemes(shotName("downloaded"));
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night ? "night" : "day");
        const QImage &shot = night ? shots.night : shots.day;
        EXPECT_GT(count(shot, bar, ui::Rect(width / 2 - 90, 5, 180, 20), keyOnScreen("T4", night)), 10)
            << "the bar's text";
    }

    OfflineVideoManager::shareInstance().mOfflineVideoItems().removeIf(
        [](const std::shared_ptr<VideoItem> &item) { return item->mItemId == kQueuedVideo; });
    // Makes the screen look at the queue again after the item was taken out directly. The bar is
    // hidden and not destroyed, so the pointer fetched earlier still serves.
    screen->verifyHaveDownload();
    EXPECT_TRUE(bar->isHidden());
    EXPECT_DOUBLE_EQ(list->frame().y(), 0);
    EXPECT_DOUBLE_EQ(list->frame().height(), screen->view()->frame().height() - barHeight);
}

INSTANTIATE_TEST_SUITE_P(Phones, VZFeedDetailVCShotTest, ::testing::Values(ui::Size(320, 568), ui::Size(375, 667)),
                         [](const ::testing::TestParamInfo<ui::Size> &info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ, so the width alone is used: "w320" and "w375".
                             return QStringLiteral("w%1").arg(info.param.width).toStdString();
                         });
