// The offline videos screen lists the queue by title and follows it while shown.
#include "VideoScreenFixture.h"

#include "video/KXDownloadList.h"
#include "video/OfflineVideoManager.h"

#include "ui/controllers/ViewController.h"
#include "ui/table/TableView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/ViewFinder.h"

class KXDownloadListTest : public videotest::VideoScreenFixture {
protected:
    // Queues a video with one address under the title, through the sheet.
    bool queueThroughSheet(int id, const QString &title)
    {
        bool queued = false;
        OfflineVideoManager::downloadVideo(
            record(QString(R"({"id":"%1","video_urls":{"sd":"{{base}}/files/video/hero.mp4"}})").arg(id)), title,
            "请选择清晰度：", [&queued](bool ok) { queued = ok; });
        ui::ActionSheet *sheet = shownSheet();
        return sheet && choose(sheet, "标清") && queued;
    }
    // Once the table has laid its rows out.
    static bool shows(KXDownloadList *list, const QString &title)
    {
        ui::test::runUntil([&] { return ui::test::findViewWithText(list->tableView(), title) != nullptr; }, 500);
        return ui::test::findViewWithText(list->tableView(), title) != nullptr;
    }
};

TEST_F(KXDownloadListTest, TheQueuedTitlesAreListedAndANewOneJoinsWhileShown)
{
    ASSERT_TRUE(queueThroughSheet(82001, "下载列表一"));
    ASSERT_TRUE(queueThroughSheet(82002, "下载列表二"));

    auto *list = new KXDownloadList();
    bool shown = false;
    root->presentViewController(list, false, [&shown] { shown = true; });
    ASSERT_TRUE(ui::test::runUntil([&] { return shown; }));
    EXPECT_EQ(list->title(), "离线视频");
    ASSERT_NE(list->tableView(), nullptr);
    EXPECT_TRUE(shows(list, "下载列表一"));
    EXPECT_TRUE(shows(list, "下载列表二"));
    EXPECT_FALSE(shows(list, "下载列表三"));
    EXPECT_EQ(list->tableView()->numberOfRows(0),
              int(OfflineVideoManager::shareInstance().mOfflineVideoItems().size()));

    ASSERT_TRUE(queueThroughSheet(82003, "下载列表三"));
    EXPECT_TRUE(shows(list, "下载列表三"));
}
