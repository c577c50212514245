// The questions asked before a video joins the offline queue, the sheet of
// resolutions, and what the queue then holds.
#include "VideoScreenFixture.h"

#include "video/OfflineVideoManager.h"

#include "widgets/KXAlertView.h"

#include "ui/controls/Button.h"
#include "ui/text/Label.h"

#include <optional>
#include <vector>

namespace {

const QString kOfflineTestSheetTitle = QStringLiteral("请选择清晰度：");

// A record with sd and hd addresses and their sizes, under its own id: the
// queue is the run's, so every test queues ids of its own.
QString offlineTestRecord(int id, const QString &hdSize = QStringLiteral("31457280"))
{
    return QString(R"({"id":"%1","video_urls":{"sd":"{{base}}/files/video/hero.mp4","hd":"{{base}}/files/video/hero.mp4","shd":""},
                       "video_sizes":{"sd":"10485760","hd":"%2","shd":""}})")
        .arg(id)
        .arg(hdSize);
}

} // namespace

class OfflineVideoManagerTest : public videotest::VideoScreenFixture {
protected:
    // Starts a download; the completion's answers land in `answers`.
    void download(const std::shared_ptr<KXVideoDatas> &video, const QString &title)
    {
        OfflineVideoManager::downloadVideo(video, title, kOfflineTestSheetTitle,
                                           [this](bool queued) { answers.push_back(queued); });
        ui::test::runFor(10);
    }
    KXAlertView *shownAlert() const { return ui::test::findViewOfType<KXAlertView>(window); }
    static OfflineVideoManager &queue() { return OfflineVideoManager::shareInstance(); }

    std::vector<bool> answers;
};

TEST_F(OfflineVideoManagerTest, OfflineItOnlySaysSo)
{
    setNetwork(fnd::Reachability::Status::NotReachable);
    download(record(offlineTestRecord(81001)), "断网");
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Info);
    EXPECT_EQ(ui::Toast::status(), "网络已断开，请连接后重试");
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(shownSheet(), nullptr);
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_EQ(queue().getVideoItemWithItemID(81001), nullptr);
}

TEST_F(OfflineVideoManagerTest, TheChosenResolutionIsQueuedAndFoundByItsId)
{
    download(record(offlineTestRecord(81002)), "第一场");
    EXPECT_EQ(shownAlert(), nullptr) << "no question on WiFi";
    ui::ActionSheet *sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), kOfflineTestSheetTitle);
    EXPECT_EQ(choices(sheet), (QStringList{"标清 (10.0M)", "高清 (30.0M)"}));
    EXPECT_TRUE(answers.empty()) << "nothing told before a choice";

    ASSERT_TRUE(choose(sheet, "高清 (30.0M)"));
    EXPECT_EQ(answers, std::vector<bool>{true});
    const auto item = queue().getVideoItemWithItemID(81002);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->title, "第一场");
    EXPECT_EQ(item->resolution, KXVideoResolution::HD);
    EXPECT_EQ(item->address, clip("hero.mp4"));
    EXPECT_EQ(item->size, 31457280);
    EXPECT_EQ(item->video->id, "81002");
    EXPECT_EQ(queue().getVideoItemWithItemID(81003), nullptr);
    EXPECT_EQ(shownSheet(), nullptr);

    // The same video again is not queued twice.
    answers.clear();
    download(record(offlineTestRecord(81002)), "第一场");
    ASSERT_TRUE(choose(shownSheet(), "标清 (10.0M)"));
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(queue().getVideoItemWithItemID(81002)->resolution, KXVideoResolution::HD);
}

TEST_F(OfflineVideoManagerTest, EveryWayOfNotQueueingAnswersNo)
{
    const struct {
        const char *desc;
        int id;
        QString json;
        fnd::Reachability::Status network;
        // The alert's button to tap, or none when no alert is expected.
        std::optional<QString> alertButton;
        // The sheet's choice to take, or none when no sheet is expected.
        std::optional<QString> sheetChoice;
    } cases[] = {
        {"cellular, declined", 81010, offlineTestRecord(81010), fnd::Reachability::Status::Cellular, "取消", {}},
        {"cellular, accepted, then the sheet cancelled", 81011, offlineTestRecord(81011),
         fnd::Reachability::Status::Cellular, "确定", "取消"},
        {"the sheet cancelled", 81012, offlineTestRecord(81012), fnd::Reachability::Status::WiFi, {}, "取消"},
        {"more than the storage holds", 81013, offlineTestRecord(81013, "1152921504606846976"),
         fnd::Reachability::Status::WiFi, {}, "高清 (1099511627776.0M)"},
        {"nothing to download", 81014, R"({"id":"81014","source_url":"{{base}}/files/web/page.html"})",
         fnd::Reachability::Status::WiFi, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        answers.clear();
        setNetwork(c.network);
        download(record(c.json), c.desc);
        if (c.alertButton) {
            KXAlertView *alert = shownAlert();
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->titleLabel()->text(), "在运营商网络下下载视频可能会产生超额的流量费，是否继续？");
            ASSERT_EQ(alert->buttons().size(), 2);
            EXPECT_EQ(alert->buttons()[0]->title(ui::ControlStateNormal), "取消");
            EXPECT_EQ(alert->buttons()[1]->title(ui::ControlStateNormal), "确定");
            EXPECT_EQ(shownSheet(), nullptr) << "the sheet waits for the answer";
            ui::test::tap(c.alertButton == "取消" ? alert->buttons()[0] : alert->buttons()[1]);
            EXPECT_TRUE(ui::test::runUntil([&] { return shownAlert() == nullptr; }));
        }
        if (c.sheetChoice) {
            ui::ActionSheet *sheet = shownSheet();
            ASSERT_NE(sheet, nullptr);
            ASSERT_TRUE(choose(sheet, *c.sheetChoice)) << choices(sheet).join(", ").toStdString();
        } else {
            EXPECT_EQ(shownSheet(), nullptr);
        }
        EXPECT_EQ(answers, std::vector<bool>{false});
        EXPECT_EQ(queue().getVideoItemWithItemID(c.id), nullptr);
    }

    // Accepted on a cellular network, the chosen one is queued.
    answers.clear();
    setNetwork(fnd::Reachability::Status::Cellular);
    download(record(offlineTestRecord(81015)), "流量下载");
    ASSERT_NE(shownAlert(), nullptr);
    ui::test::tap(shownAlert()->buttons()[1]);
    ASSERT_TRUE(ui::test::runUntil([&] { return shownSheet() != nullptr; }));
    ASSERT_TRUE(choose(shownSheet(), "标清 (10.0M)"));
    EXPECT_EQ(answers, std::vector<bool>{true});
    ASSERT_NE(queue().getVideoItemWithItemID(81015), nullptr);
    EXPECT_EQ(queue().getVideoItemWithItemID(81015)->resolution, KXVideoResolution::SD);
}

TEST_F(OfflineVideoManagerTest, SegmentsAreOfferedWithTheirOwnSizeAndIdsReadAsTheirLeadingInteger)
{
    download(record(R"({"id":"81020","video_urls":{"multi_mp4_sd":[{"url":"{{base}}/files/video/hero.mp4"}]},
                        "video_sizes":{"sd":"1","multi_mp4_sd":"8388608"}})"),
             "分段");
    ASSERT_NE(shownSheet(), nullptr);
    EXPECT_EQ(choices(shownSheet()), QStringList{"标清 (8.0M)"});
    ASSERT_TRUE(choose(shownSheet(), "标清 (8.0M)"));
    EXPECT_EQ(answers, std::vector<bool>{true});

    const struct {
        QString id;
        int item;
    } ids[] = {{"3001", 3001}, {" 42abc", 42}, {"-7", -7}, {"v3001", 0}, {"", 0}, {"99999999999", 2147483647}};
    for (const auto &c : ids)
        EXPECT_EQ(OfflineVideoManager::itemIDOf(c.id), c.item) << c.id.toStdString();
}
