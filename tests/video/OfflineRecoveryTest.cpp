// Fresh addresses for a failing offline download, from the development
// server's re-parse (the parser script has no parse function here, so the
// script step always fails): which step runs, what the item carries on with,
// and its end.
#include "VideoScreenFixture.h"

#include "video/OfflineVideoManager.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The ceiling for a whole recovery: the re-parse, any delays and the download that follows.
constexpr int kRecoveryWaitMs = 60000;
using Item = OfflineVideoManager::ItemPtr;

} // namespace

// Drives the recovery of an item whose address has failed. Most cases call reParseVideoSource
// directly on a prepared item; the last test gets there through addVideoItem.
class OfflineRecoveryTest : public videotest::VideoScreenFixture {
protected:
    void SetUp() override
    {
        VideoScreenFixture::SetUp();
        queue = std::make_unique<OfflineVideoManager>();
    }
    void TearDown() override
    {
        // The runner is static and outlives the test, while the one installed below writes to a
        // local list. It has to be taken out before another test can trigger a delay.
        OfflineVideoManager::setDelayRunnerForTests(nullptr);
        queue.reset();
        VideoScreenFixture::TearDown();
    }
    static QString file(const QString &path) { return server().baseUrl() + "/files/" + path; }
    // An item of the server's record for that id, failing as it stands.
    Item failing(const QString &id, qint64 flow, qint64 sourceType, qint64 bytesRead, qint64 type)
    {
        auto item = VideoItem::initWithVideoUrl(file("video/gone.mp4"), id.toInt(), "恢复" + id, QString());
        item->feedItemID = id;
        item->eVideoDownloadFlowState = flow;
        item->sourceType = sourceType;
        item->totalBytesRead = bytesRead;
        item->mVideoType = type;
        item->urlList = item->mDownloadList = QStringList{item->mVideoUrl};
        item->listCount = 1;
        item->states = VideoItem::Downloading;
        queue->mOfflineVideoItems().append(item);
        return item;
    }
    static int reparses() { return int(server().requestsFor("video.report").size()); }

    std::unique_ptr<OfflineVideoManager> queue;
};

TEST_F(OfflineRecoveryTest, EachFlowTakesItsStepsAndEndsFailedOrCarriesOn)
{
    // Flow 1 asks the server once, flow 0 adds up to two requests and flow 2 sends none. The bytes
    // read matter as well: with 40 bytes, 3008 may turn from a single file into a segment list,
    // while the playlist with 5000 bytes fails on a fresh file of another kind.
    const struct {
        const char *desc;
        QString id;
        qint64 flow;
        qint64 sourceType;
        qint64 bytesRead;
        qint64 type;
        QByteArray canned; // a re-parse reply in place of the server's own
        qint64 endState;
        qint64 endType;
        int reparses; // re-parse requests, the unanswered report included
    } cases[] = {
        {"flow 1, a fresh single file from scratch", "3010", 1, 0, 40, VideoItem::SingleFile, {},
         VideoItem::Finished, VideoItem::SingleFile, 1},
        {"flow 1, the server sends to the web page", "4999", 1, 0, 40, VideoItem::SingleFile, {}, VideoItem::Failed,
         VideoItem::SingleFile, 1},
        {"flow 1, videoInfo without a record", "3010", 1, 0, 40, VideoItem::SingleFile,
         R"({"code":200,"data":{"type":"videoInfo"}})", VideoItem::Failed, VideoItem::SingleFile, 1},
        {"flow 0 with 40 bytes: script, then server", "3010", 0, 0, 40, VideoItem::SingleFile, {},
         VideoItem::Finished, VideoItem::SingleFile, 2},
        {"flow 0 with 5000 bytes of a playlist: the fresh file is of another kind", "3010", 0, 0, 5000,
         VideoItem::Playlist, {}, VideoItem::Failed, VideoItem::Playlist, 2},
        {"flow 2: the script only", "3010", 2, 0, 40, VideoItem::SingleFile, {}, VideoItem::Failed,
         VideoItem::SingleFile, 0},
        {"hd gone but its segment list present", "3008", 1, 1, 40, VideoItem::SingleFile, {}, VideoItem::Finished,
         VideoItem::SegmentList, 1},
        {"a segment list carried on with its fresh list", "3012", 1, 3, 5000, VideoItem::SegmentList, {},
         VideoItem::Finished, VideoItem::SegmentList, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // Clears the canned reply and the request log of the case before, so it has to come before
        // setReply and the count of re-parses.
        server().reset();
        if (!c.canned.isEmpty())
            server().setReply("video.report", 200, c.canned);
        const Item item = failing(c.id, c.flow, c.sourceType, c.bytesRead, c.type);
        // failing() gives its items an address; a segment list is to be recovered without one.
        if (c.type == VideoItem::SegmentList)
            item->mVideoUrl.clear();
        queue->reParseVideoSource(item);
        ASSERT_TRUE(ui::test::runUntil(
            [&] { return item->states == VideoItem::Finished || item->states == VideoItem::Failed; }, kRecoveryWaitMs));
        EXPECT_EQ(item->states, c.endState);
        EXPECT_EQ(item->mVideoType, c.endType);
        EXPECT_EQ(reparses(), c.reparses);
        const auto stored = VideoItem::itemWithPath(item->recordPath());
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->states, c.endState) << "the end is saved";
        // Several cases share the id 3010. Without the removal, the next one would find the
        // finished item's record and files.
        queue->removeVideoWithItemID(item->mItemId);
    }
}

TEST_F(OfflineRecoveryTest, AServerDelayRunsTheStepsAgainAfterItsSeconds)
{
    QList<int> delays;
    // Stands in for the timer: it notes the seconds and runs the block at once, so the test
    // doesn't have to wait.
    OfflineVideoManager::setDelayRunnerForTests([&delays](int seconds, std::function<void()> block) {
        delays << seconds;
        // The third run is answered by the server's own record.
        if (delays.size() == 2)
            server().reset();
        block();
    });
    server().setReply("video.report", 200, R"({"code":200,"data":{"type":"requestDelay","delayTime":"5"}})");
    const Item item = failing("3010", 1, 0, 40, VideoItem::SingleFile);
    queue->reParseVideoSource(item);
    ASSERT_TRUE(ui::test::runUntil([&] { return item->states == VideoItem::Finished; }, kRecoveryWaitMs));
    // One entry for each of the two delayed replies, with the text "5" read as a number.
    EXPECT_EQ(delays, (QList<int>{5, 5}));
    EXPECT_EQ(item->videoData.value("last_parse_time").toString(), "1600000000") << "the fresh record is kept";
}

TEST_F(OfflineRecoveryTest, ADeadAddressIsProbedUnusableAndRecoveredToTheEnd)
{
    std::shared_ptr<KXVideoDatas> video;
    KXRequestObject::cancelall();
    // Takes the server's record for the video, so the item carries the address, size and data that
    // a real one would have.
    const QString json = QString::fromUtf8(server().get("/api/video.get?id=3013"));
    const QJsonObject data = QJsonDocument::fromJson(json.toUtf8()).object().value("data").toObject();
    ASSERT_FALSE(data.isEmpty()) << json.toStdString();
    video = KXVideoDatas::createWithDictionary(data.toVariantMap());
    auto item = VideoItem::initWithVideoUrl(video->video_urls->sd, 3013, "失效", video->image_url);
    item->setVideoSize(video->video_sizes->sd);
    item->feedItemID = video->id;
    item->eVideoDownloadFlowState = 1;
    item->last_parse_time = video->last_parse_time;
    item->videoData = video->jsonDictionary();
    // Takes the normal way in, unlike failing(): the queue has to find out by itself that the
    // address is of no use.
    queue->addVideoItem(item);
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return item->states == VideoItem::Finished || item->states == VideoItem::Failed; }, kRecoveryWaitMs));
    EXPECT_EQ(item->states, VideoItem::Finished);
    // The recovery replaced the item's address with the fresh one, and the full 8388608 bytes came
    // from there.
    EXPECT_EQ(item->mVideoUrl, file("video/offline.mp4"));
    EXPECT_EQ(OfflineVideoManager::fileSizeForPath(item->segmentPath(0)), 8388608u);
}
