// The way into the offline queue from a page: the questions asked before a
// video joins it, the quality sheet with its sizes, and the item it queues.
#include "VideoScreenFixture.h"

#include "video/OfflineVideoManager.h"

#include "widgets/KXAlertView.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/Device.h"
#include "foundation/Sandbox.h"
#include "ui/controls/Button.h"
#include "ui/text/Label.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>

#include <optional>
#include <vector>

namespace {

// Follows a download from the page's call to the queued item: the network check, a question on
// cellular, the quality sheet, the storage check and then the queue. The completion's answers are
// collected in order, so an empty list means it was not called, which is a different result from a
// single false. The last two tests also check how ids are read from text and how a failed source
// is struck from a stored record. The queue is one shared instance, so tests use ids of their own
// and tear-down takes out what they queued.
const QString kOfflineTestSheetTitle = QStringLiteral("请选择清晰度：");

// A record with sd and hd addresses and their sizes, under its own id.
QString offlineTestRecord(int id, const QString &hdSize = QStringLiteral("31457280"))
{
    // {{base}} stands for the test server's address. Sizes are byte counts written as text, and
    // the empty shd address means that quality is not offered. The first arg fills %1 and the
    // second %2, because arg replaces the lowest number left.
    return QString(R"({"id":"%1","parse_type":"1","last_parse_time":"1500000000","image_url":"{{base}}/files/images/green.jpg",
                       "video_urls":{"sd":"{{base}}/files/video/hero.mp4","hd":"{{base}}/files/video/hero.mp4","shd":""},
                       "video_sizes":{"sd":"10485760","hd":"%2","shd":""}})")
        .arg(id)
        .arg(hdSize);
}

} // namespace

class OfflineVideoManagerTest : public videotest::VideoScreenFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(VideoScreenFixture::SetUp());
        // Events must be recorded from the start, since downloadTypes reads them back from the
        // client's file.
        analytics::AnalyticsClient::shared().startWithAppKey("offline-test", 0, "test");
    }
    // The loop walks a copy of the list, because removing items from the live list would upset its
    // own iteration. The base tear-down comes last.
    void TearDown() override
    {
        // The run's queue: what a test queued goes with it.
        for (const auto &item : QList<OfflineVideoManager::ItemPtr>(queue().mOfflineVideoItems()))
            queue().removeProperty(item);
        VideoScreenFixture::TearDown();
    }
    // Starts a download; the completion's answers land in `answers`.
    void download(const std::shared_ptr<KXVideoDatas> &video, const QString &title)
    {
        // The callback keeps a pointer to the fixture, so it has to be called within the test's
        // lifetime.
        OfflineVideoManager::downloadVideo(video, title, kOfflineTestSheetTitle,
                                           [this](bool queued) { answers.push_back(queued); });
        // Gives the alert or sheet a moment to appear before the test looks for it.
        ui::test::runFor(10);
    }
    KXAlertView *shownAlert() const { return ui::test::findViewOfType<KXAlertView>(window); }
    static OfflineVideoManager &queue() { return OfflineVideoManager::shareInstance(); }
    // "download_type" labels recorded so far.
    static QStringList downloadTypes()
    {
        // Flushing first puts events still waiting in memory into the file.
        analytics::AnalyticsClient::shared().flush();
        QFile file(analytics::AnalyticsClient::eventFilePath());
        QStringList labels;
        // No file counts as no events, so the result is an empty list.
        if (!file.open(QIODevice::ReadOnly))
            return labels;
        // The piece after the last line break is empty; it parses to an empty object, fails the
        // comparison and is skipped.
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QJsonObject entry = QJsonDocument::fromJson(line).object();
            if (entry.value("type") == "event" && entry.value("event") == "download_type")
                labels << entry.value("label").toString();
        }
        return labels;
    }

    std::vector<bool> answers;
};

TEST_F(OfflineVideoManagerTest, OfflineItOnlySaysSo)
{
    // Must come after the set-up and before the download, which looks at the network when it is
    // called.
    setNetwork(fnd::Reachability::Status::NotReachable);
    download(record(offlineTestRecord(81001)), "断网");
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Error);
    EXPECT_EQ(ui::Toast::status(), "网络已断开，请连接后重试");
    EXPECT_TRUE(answers.empty()) << "no result without a network";
    EXPECT_EQ(shownSheet(), nullptr);
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_EQ(queue().getVideoItemWithItemID(81001), nullptr);
}

TEST_F(OfflineVideoManagerTest, TheChosenQualityIsQueuedAsAnItemOfTheRecord)
{
    download(record(offlineTestRecord(81002)), "第一场");
    EXPECT_EQ(shownAlert(), nullptr) << "no question on WiFi";
    ui::ActionSheet *sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), kOfflineTestSheetTitle);
    // Sizes are shown in units of 1048576 bytes: 10485760 gives 10.00M and 31457280 gives 30.00M.
    EXPECT_EQ(choices(sheet), (QStringList{"标清(10.00M)", "高清(30.00M)"}));
    EXPECT_TRUE(answers.empty()) << "nothing told before a choice";

    // The clip is held, so the queue's own probe cannot replace the
    // record's size before it is read here.
    int status = 0;
    const QByteArray form = "application/x-www-form-urlencoded";
    server().post("/__admin/hold", "path=video/hero.mp4&bytes=0", form, &status);
    ASSERT_EQ(status, 200);
    ASSERT_TRUE(choose(sheet, "高清(30.00M)"));
    EXPECT_EQ(answers, std::vector<bool>{true});
    const auto item = queue().getVideoItemWithItemID(81002);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->title, "第一场");
    // The single hd address gives 1; the sd segment list in a later test gives 3.
    EXPECT_EQ(item->sourceType, 1);
    EXPECT_EQ(item->mVideoUrl, clip("hero.mp4"));
    // This is the size the record states, not one measured on the clip.
    EXPECT_EQ(item->mFileSize, 31457280);
    EXPECT_EQ(item->feedItemID, "81002");
    EXPECT_EQ(item->last_parse_time, "1500000000");
    EXPECT_EQ(item->eVideoDownloadFlowState, 1);
    EXPECT_EQ(item->mPicUrl, server().baseUrl() + "/files/images/green.jpg");
    EXPECT_EQ(item->videoData.value("id").toString(), "81002");
    EXPECT_EQ(downloadTypes(), QStringList{"hd"});
    // A neighbouring id finds nothing, so the lookup does not simply return whatever is queued.
    EXPECT_EQ(queue().getVideoItemWithItemID(81003), nullptr);
    EXPECT_EQ(shownSheet(), nullptr);
    // The queue probes it at once and starts it with a free slot.
    server().post("/__admin/release", "path=video/hero.mp4", form, &status);
    // The transfer can only end after the release above, and it gets up to a minute.
    EXPECT_TRUE(ui::test::runUntil([&] { return item->states == VideoItem::Finished; }, 60000));
}

TEST_F(OfflineVideoManagerTest, EveryWayOfNotQueueing)
{
    // Declining the cellular question leaves the answers empty, while cancelling the sheet answers
    // false. Both optionals are empty for the record without addresses, which ends in a toast
    // alone.
    const struct {
        const char *desc;
        int id;
        QString json;
        fnd::Reachability::Status network;
        // The alert's button to tap, or none when no alert is expected.
        std::optional<QString> alertButton;
        // The sheet's choice to take, or none when no sheet is expected.
        std::optional<QString> sheetChoice;
        std::vector<bool> answers;
        QString toast;
    } cases[] = {
        {"cellular, declined", 81010, offlineTestRecord(81010), fnd::Reachability::Status::Cellular, "取消", {}, {}, {}},
        {"cellular, accepted, then the sheet cancelled", 81011, offlineTestRecord(81011),
         fnd::Reachability::Status::Cellular, "确定", "取消", {false}, {}},
        {"the sheet cancelled", 81012, offlineTestRecord(81012), fnd::Reachability::Status::WiFi, {}, "取消", {false}, {}},
        {"nothing to download", 81014, R"({"id":"81014","source_url":"{{base}}/files/web/page.html"})",
         fnd::Reachability::Status::WiFi, {}, {}, {}, "该视频没有可用下载地址哦"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // The cases share one fixture, so answers of the case before would be counted again.
        answers.clear();
        ui::Toast::dismiss();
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
            // Button 0 is the refusal and button 1 the consent, as the two titles above confirm.
            ui::test::tap(c.alertButton == "取消" ? alert->buttons()[0] : alert->buttons()[1]);
            EXPECT_TRUE(ui::test::runUntil([&] { return shownAlert() == nullptr; }));
        }
        if (c.sheetChoice) {
            // After consent the sheet may come a little later than the alert's closing, so it is
            // waited for.
            ASSERT_TRUE(ui::test::runUntil([&] { return shownSheet() != nullptr; }));
            ui::ActionSheet *sheet = shownSheet();
            ASSERT_TRUE(choose(sheet, *c.sheetChoice)) << choices(sheet).join(", ").toStdString();
        } else {
            EXPECT_EQ(shownSheet(), nullptr);
        }
        EXPECT_EQ(answers, c.answers);
        // Cases with no toast text leave the toast unchecked.
        if (!c.toast.isEmpty())
            EXPECT_EQ(ui::Toast::status(), c.toast);
        EXPECT_EQ(queue().getVideoItemWithItemID(c.id), nullptr);
    }
}

TEST_F(OfflineVideoManagerTest, TooLittleStorageAnswersNoWithTheToast)
{
    QDir().mkpath(fnd::Sandbox::preferences());
    QFile device(fnd::Device::settingsPath());
    ASSERT_TRUE(device.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 20971520 bytes is 20M, twice the 10M file chosen below, and the download is still refused:
    // room for the file alone is not enough.
    device.write("{\"freeBytes\": 20971520}");
    device.close();
    // The new figure takes effect with the reload, so it has to come before the download.
    fnd::Device::reload();
    download(record(offlineTestRecord(81013)), "空间不足");
    ASSERT_NE(shownSheet(), nullptr);
    ASSERT_TRUE(choose(shownSheet(), "标清(10.00M)"));
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(ui::Toast::status(), "目前手机储存空间不足,请清理空间后再次尝试下载");
    EXPECT_EQ(queue().getVideoItemWithItemID(81013), nullptr);
    // The file goes first and the reload second, so that the small figure does not stay for later
    // tests.
    QFile::remove(fnd::Device::settingsPath());
    fnd::Device::reload();
}

TEST_F(OfflineVideoManagerTest, ASegmentListIsOfferedByItsNameWhenItsSizeIsZero)
{
    download(record(R"({"id":"81020","parse_type":"2","video_urls":{"sd":"","hd":"{{base}}/files/video/hero.mp4",
                        "multi_mp4_sd":[{"url":"{{base}}/files/video/hero.mp4?p=1","seconds":"1"},
                                        {"url":"{{base}}/files/video/hero.mp4?p=2","seconds":"2"},
                                        {"url":"{{base}}/files/video/hero.mp4?p=3","seconds":"3"}]},
                        "video_sizes":{"multi_mp4_sd":"0","hd":"52428800"}})"),
             "分段");
    ASSERT_NE(shownSheet(), nullptr);
    // A size of 0 drops the bracket and leaves the bare name, but the choice stays on offer.
    // 52428800 / 1048576 gives 50.00M.
    EXPECT_EQ(choices(shownSheet()), (QStringList{"标清", "高清(50.00M)"}));
    // The sd address itself is empty, so this choice can only be met by the three segments.
    ASSERT_TRUE(choose(shownSheet(), "标清"));
    EXPECT_EQ(answers, std::vector<bool>{true});
    const auto item = queue().getVideoItemWithItemID(81020);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->sourceType, 3);
    EXPECT_EQ(item->mVideoType, VideoItem::SegmentList);
    EXPECT_EQ(item->urlList.size(), 3);
    EXPECT_EQ(item->urlSecondsList, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(item->eVideoDownloadFlowState, 2);

    // Leading blanks are skipped and digits read up to the first other character, so " 42abc"
    // gives 42. Text with no number at its start gives 0, and a number too large for an int stops
    // at 2147483647.
    const struct {
        QString id;
        int item;
    } ids[] = {{"3001", 3001}, {" 42abc", 42}, {"-7", -7}, {"v3001", 0}, {"", 0}, {"99999999999", 2147483647}};
    for (const auto &c : ids)
        EXPECT_EQ(OfflineVideoManager::itemIDOf(c.id), c.item) << c.id.toStdString();
}

TEST_F(OfflineVideoManagerTest, AFailedQualityIsTakenFromTheStoredRecord)
{
    auto item = VideoItem::initWithVideoList({"http://h/1"}, {}, 81030, "失败", QString());
    // 4 marks the item as coming from the hd segment list, and decides which addresses are removed
    // below.
    item->sourceType = 4;
    item->videoData = record(R"({"id":"81030","video_urls":{"sd":"http://h/sd","hd":"http://h/hd",
                                 "multi_mp4_hd":[{"url":"http://h/1"}]}})")
                          ->jsonDictionary();
    queue().removeCurrentDownloadSource(item);
    EXPECT_EQ(item->eVideoDownloadRetryType, 2);
    // Reading the record again from the item shows that the removal was written back into its
    // stored data. Both hd forms are gone, the single address and the segments, though only the
    // segments were in use.
    const auto after = KXVideoDatas::createWithDictionary(item->videoData);
    ASSERT_NE(after->video_urls, nullptr);
    EXPECT_TRUE(after->video_urls->hd.isEmpty());
    EXPECT_TRUE(after->video_urls->multi_mp4_hd.isEmpty());
    EXPECT_EQ(after->video_urls->sd, "http://h/sd");
    // The remaining sd address is enough for another try, whereas an address made of a blank does
    // not count as one.
    EXPECT_TRUE(OfflineVideoManager::checkDownloadAbility(*after));
    EXPECT_FALSE(OfflineVideoManager::checkDownloadAbility(*record(R"({"id":"1","video_urls":{"sd":" "}})")));
}
