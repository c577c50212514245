// The offline queue with real transfers from the development server: the two
// download slots, pauses and network changes, resumed segments, failures and
// the records it keeps.
#include "VideoScreenFixture.h"

#include "video/OfflineVideoManager.h"

#include "core/NSFileManagerUtils.h"
#include "foundation/Device.h"
#include "foundation/KeyedArchive.h"
#include "foundation/Sandbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// The ceiling passed to runUntil by waitFor; a condition that stays false that long comes back as
// false and fails the ASSERT around it.
constexpr int kQueueWaitMs = 60000;
// The clip is 8388608 bytes long (8 * 1024 * 1024). The sizes given to items and the expected
// totals below rest on that length.
const QString kOfflineClip = QStringLiteral("video/offline.mp4");
// Segments are numbered from 0, so the third one is seg2.ts and sits at segmentPath(2).
const QString kPlaylistSegment3 = QStringLiteral("video/hls/seg2.ts");

using Item = OfflineVideoManager::ItemPtr;

QString playlistSegment(int i)
{
    return QString("video/hls/seg%1.ts").arg(i);
}

} // namespace

// Gives a test its own queue and a log of the items the queue reports. Tests pin a transfer with
// hold() at a known byte count, look at the states while it stands still, then release it and wait
// for the end.
class OfflineQueueTest : public videotest::VideoScreenFixture {
protected:
    void SetUp() override
    {
        VideoScreenFixture::SetUp();
        queue = std::make_unique<OfflineVideoManager>();
        // An item is appended once per notice, so told may hold the same item several times. Tests
        // that count notices clear it first.
        queue->addProgressTarget(&listener, [this](const Item &item) { told.append(item); });
    }
    void TearDown() override
    {
        // Released first, since the hold lives in the shared server and would otherwise go on
        // stalling this clip after the test.
        hold(kOfflineClip, -1);
        // The queue's callback writes to told through this fixture. Ending the queue here, ahead
        // of the network change and the base teardown, means neither can reach it. A test that has
        // already reset it loses nothing: resetting an empty unique_ptr does nothing.
        queue.reset();
        setNetwork(fnd::Reachability::Status::WiFi);
        VideoScreenFixture::TearDown();
    }

    static QString file(const QString &path) { return server().baseUrl() + "/files/" + path; }
    // Holds a served file at that many bytes; -1 releases it.
    static void hold(const QString &path, qint64 bytes)
    {
        // Zero is a real hold, used to stop a transfer before its first byte; just negative counts
        // release.
        if (bytes < 0)
            server().post("/__admin/release", "path=" + path.toUtf8());
        else
            server().post("/__admin/hold", "path=" + path.toUtf8() + "&bytes=" + QByteArray::number(bytes));
    }
    // The requests the server received for a file below files/.
    static QList<QJsonObject> fileRequests(const QString &path)
    {
        // The comparison is with the bare path. Clips queued by addClip differ in their ?n= query
        // yet are counted together here, so a count covers the items of a test jointly.
        QList<QJsonObject> found;
        for (const QJsonValue &entry : server().requests()) {
            if (entry.toObject().value("path").toString() == "/files/" + path)
                found << entry.toObject();
        }
        return found;
    }
    static QByteArray digest(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }
    static QByteArray fileDigest(const QString &path)
    {
        QFile f(path);
        // An unreadable file gives an empty array. A SHA-256 digest has 32 bytes, so a missing
        // download cannot pass for a match.
        return f.open(QIODevice::ReadOnly) ? digest(f.readAll()) : QByteArray();
    }

    // A single-file item queued under its own address of the clip.
    Item addClip(int id)
    {
        auto item = VideoItem::initWithVideoUrl(file(kOfflineClip + "?n=" + QString::number(id)), id,
                                                "离线" + QString::number(id), QString());
        // Set before queueing, so progress has a total from the start.
        // AFileWithoutASizeTakesItFromTheReply covers the item that lacks it.
        item->setVideoSize("8388608");
        queue->addVideoItem(item);
        return item;
    }
    bool waitFor(const std::function<bool()> &condition) { return ui::test::runUntil(condition, kQueueWaitMs); }
    // Gives the raw numbers that the expectations spell out: 1 is Downloading, 2 Paused and 5
    // Waiting. 3 is the state after a change to the mobile network and 4 the one after losing the
    // network.
    static QList<qint64> statesOf(const QList<Item> &items)
    {
        QList<qint64> states;
        for (const Item &item : items)
            states << item->states;
        return states;
    }
    // Looks at the length on disk and not at the item's own counter, because a resumed transfer
    // takes its range from the file. Wait for this before pausing when a test expects an exact
    // range.
    bool fileReaches(const Item &item, int segment, qint64 bytes)
    {
        return waitFor([&] { return qint64(OfflineVideoManager::fileSizeForPath(item->segmentPath(segment))) >= bytes; });
    }

    // Members are destroyed in reverse order, which would leave the queue for last, after the
    // listener and told it reports to. TearDown therefore resets it by hand.
    std::unique_ptr<OfflineVideoManager> queue;
    QObject listener;
    QList<Item> told;
};

TEST_F(OfflineQueueTest, TwoDownloadAtOnceAndTheThirdWaitsForASlot)
{
    // With 65536 of 8388608 bytes delivered, neither transfer can end, so the slots stay taken
    // until the test frees them.
    hold(kOfflineClip, 65536);
    const Item a = addClip(5101);
    const Item b = addClip(5102);
    // Both slots have to be taken before the third item is added, or c could get one of them.
    ASSERT_TRUE(waitFor([&] { return statesOf({a, b}) == QList<qint64>{1, 1}; }));
    const Item c = addClip(5103);
    ASSERT_TRUE(waitFor([&] { return statesOf({a, b, c}) == QList<qint64>{1, 1, 5}; }));
    EXPECT_TRUE(c->operations.isEmpty()) << "a waiting item has no transfer";
    // Leaving the foreground while downloading starts the background player.
    queue->offLineEnterBackground();
    EXPECT_TRUE(queue->isBackgroundPlaying());
    queue->offLineBecomeActive();
    EXPECT_FALSE(queue->isBackgroundPlaying());
    EXPECT_TRUE(queue->isDownloading());
    // The answer is no because a and b hold the two slots.
    EXPECT_FALSE(queue->isCanDowload(c));

    // Pausing one of two running downloads starts nothing.
    queue->pauseDownloadAtIndex(0);
    EXPECT_EQ(statesOf({a, b, c}), (QList<qint64>{2, 1, 5}));
    // Pausing the only running one hands its slot to the waiting item.
    queue->pauseDownloadAtIndex(1);
    EXPECT_EQ(statesOf({a, b, c}), (QList<qint64>{2, 2, 1}));

    // When a download ends, the first waiting item starts.
    queue->continueDownloadAtIndex(0);
    EXPECT_EQ(a->states, VideoItem::Downloading);
    queue->continueDownloadAtIndex(1);
    EXPECT_EQ(b->states, VideoItem::Waiting) << "both slots taken";
    hold(kOfflineClip, -1);
    ASSERT_TRUE(waitFor([&] { return a->states == VideoItem::Finished && c->states == VideoItem::Finished; }));
    // Checked as "not waiting" and not as Downloading: by the time both a and c are done, b may
    // have finished as well.
    EXPECT_NE(b->states, VideoItem::Waiting) << "the first to end handed its slot on";
    ASSERT_TRUE(waitFor([&] { return b->states == VideoItem::Finished; }));

    // Tapping a finished item leaves it finished.
    queue->continueDownloadAtIndex(0);
    EXPECT_EQ(a->states, VideoItem::Finished);
    EXPECT_TRUE(a->operations.isEmpty());

    // Fetched once as the reference. Three transfers of the same clip were paused and continued
    // differently, and they must still end with identical bytes.
    const QByteArray served = digest(server().get("/files/" + kOfflineClip));
    for (const Item &item : {a, b, c}) {
        EXPECT_EQ(fileDigest(item->segmentPath(0)), served) << item->mItemId;
        EXPECT_FLOAT_EQ(item->progressFloat(), 1.0f);
        EXPECT_GT(item->mFinishDownloadTime, 0);
    }
}

TEST_F(OfflineQueueTest, PausingAWaitingItemStartsTheNextWaitingOne)
{
    // The items go straight into the list, because with both slots free addVideoItem would start
    // the first one. This way two items wait while nothing runs. What the queue would have filled
    // in, the type, the address lists and the count, is set by hand.
    auto first = VideoItem::initWithVideoUrl(file(kOfflineClip), 5111, "一", QString());
    auto second = VideoItem::initWithVideoUrl(file(kOfflineClip), 5112, "二", QString());
    for (const Item &item : {first, second}) {
        item->mVideoType = VideoItem::SingleFile;
        item->urlList = item->mDownloadList = QStringList{file(kOfflineClip)};
        item->listCount = 1;
        item->states = VideoItem::Waiting;
        queue->mOfflineVideoItems().append(item);
    }
    // Must come before the pause, since the pause itself starts the second item's transfer, which
    // then stands still at zero bytes.
    hold(kOfflineClip, 0);
    queue->pauseDownloadAtIndex(0);
    EXPECT_EQ(first->states, VideoItem::Paused);
    EXPECT_EQ(second->states, VideoItem::Downloading);
    // Downloading alone could be a mere label; the one operation shows that a transfer was really
    // created.
    EXPECT_EQ(second->operations.size(), 1);
}

TEST_F(OfflineQueueTest, NetworkChangesPauseAndWiFiContinues)
{
    hold(kOfflineClip, 65536);
    const Item a = addClip(5121);
    const Item b = addClip(5122);
    ASSERT_TRUE(waitFor([&] { return statesOf({a, b}) == QList<qint64>{1, 1}; }));
    // Both files must stand at the held length before the network changes, as the range checked at
    // the end is built from it.
    ASSERT_TRUE(fileReaches(a, 0, 65536));
    ASSERT_TRUE(fileReaches(b, 0, 65536));

    // The steps build on one another: a row starts from the states the row before it left. That is
    // why Unknown expects 3 again, and why Wi-Fi has something to continue.
    const struct {
        const char *desc;
        fnd::Reachability::Status network;
        QList<qint64> states;
    } steps[] = {
        {"mobile network", fnd::Reachability::Status::Cellular, {3, 3}},
        {"unknown changes nothing", fnd::Reachability::Status::Unknown, {3, 3}},
        {"back on Wi-Fi", fnd::Reachability::Status::WiFi, {1, 1}},
        {"lost", fnd::Reachability::Status::NotReachable, {4, 4}},
    };
    for (const auto &step : steps) {
        told.clear();
        queue->networkDidChange(step.network);
        EXPECT_EQ(statesOf({a, b}), step.states) << step.desc;
        // Just the Wi-Fi row leaves transfers running; in the other rows the pause must have
        // dropped them as well as changed the state.
        if (step.states.first() != VideoItem::Downloading) {
            EXPECT_TRUE(a->operations.isEmpty()) << step.desc;
        }
    }

    // With only one of them paused by the network, user-paused items go on too.
    queue->pauseDownloadAtIndex(1);
    queue->networkDidChange(fnd::Reachability::Status::WiFi);
    EXPECT_EQ(statesOf({a, b}), (QList<qint64>{1, 1}));

    // Continued from where the file stands.
    const QList<QJsonObject> asked = fileRequests(kOfflineClip);
    ASSERT_FALSE(asked.isEmpty());
    // The hold kept the file at 65536 bytes through every pause, so the newest request asks for
    // byte 65536 onwards and not for the start.
    EXPECT_EQ(asked.last().value("headers").toObject().value("range").toString(), "bytes=65536-");
}

TEST_F(OfflineQueueTest, PauseAllTurnsEveryUnfinishedItemPausedAndStartAllTakesTheSlots)
{
    hold(kOfflineClip, 65536);
    const Item a = addClip(5131);
    const Item b = addClip(5132);
    ASSERT_TRUE(waitFor([&] { return statesOf({a, b}) == QList<qint64>{1, 1}; }));
    const Item c = addClip(5133);
    ASSERT_TRUE(waitFor([&] { return c->states == VideoItem::Waiting; }));
    // Set by hand so that pauseAllDownload meets two running items and a failed one, and has to
    // turn the failed one into Paused too.
    c->states = VideoItem::Failed;
    // Drops the notices from starting the downloads, so that the count below belongs to
    // pauseAllDownload.
    told.clear();
    queue->pauseAllDownload();
    EXPECT_EQ(statesOf({a, b, c}), (QList<qint64>{2, 2, 2}));
    EXPECT_EQ(told.size(), 3) << "each paused item is told";
    queue->startAllDownload();
    // Slots go out in list order: the first two items run and the third, Failed a moment ago,
    // waits.
    EXPECT_EQ(statesOf({a, b, c}), (QList<qint64>{1, 1, 5}));

    // The shared id finds the first item.
    auto twin = VideoItem::initWithVideoUrl(file(kOfflineClip), 5131, "同号", QString());
    queue->mOfflineVideoItems().append(twin);
    EXPECT_EQ(queue->getVideoItemWithItemID(5131), a);
    EXPECT_EQ(queue->getVideoItemWithItemID(999999), nullptr);
}

TEST_F(OfflineQueueTest, ResumeStartsAnItemWithoutTransferAndRemovalTakesRecordsAndFolders)
{
    hold(kOfflineClip, 65536);
    const Item a = addClip(5136);
    const Item b = addClip(5137);
    ASSERT_TRUE(waitFor([&] { return statesOf({a, b}) == QList<qint64>{1, 1}; }));
    queue->pauseDownloadAtIndex(0);
    EXPECT_TRUE(a->operations.isEmpty());
    // The pause removed the transfer, so resuming has to create a new one; the count of 1 also
    // rules out a second beside it.
    queue->resumeDownloadAtIndex(0);
    EXPECT_EQ(a->states, VideoItem::Downloading);
    EXPECT_EQ(a->operations.size(), 1);
    queue->resumeDownloadAtIndex(7); // outside the list: nothing
    // Makes sure there are bytes on disk, so the folder check after the removal has something to
    // prove.
    ASSERT_TRUE(fileReaches(a, 0, 65536));

    told.clear();
    // The indexes mean positions before the removal: with 0 taken out first, b would move to 0 and
    // index 1 would miss it. Index 5 lies outside the list of two and is ignored.
    queue->removeVideoAtIndexSet({0, 1, 5});
    EXPECT_TRUE(queue->mOfflineVideoItems().isEmpty());
    EXPECT_TRUE(told.isEmpty()) << "removal tells no one";
    for (const Item &item : {a, b}) {
        EXPECT_TRUE(item->operations.isEmpty());
        EXPECT_FALSE(QFile::exists(item->recordPath()));
        // An item's folder is named after its id and stands apart from its record, so the two are
        // checked one by one.
        EXPECT_FALSE(QDir(VideoItem::offlineFolder() + "/" + QString::number(item->mItemId)).exists());
    }
}

TEST_F(OfflineQueueTest, APausedSegmentResumesWithARangeFromTheFileLength)
{
    constexpr qint64 kHeld = 100000;
    // Stops the playlist inside its last segment: segments 0 and 1 can complete, the third stays
    // at 100000 bytes.
    hold(kPlaylistSegment3, kHeld);
    auto item = VideoItem::initWithVideoUrl(file("video/hls/index.m3u8"), 5141, "分段暂停", QString());
    queue->addVideoItem(item);
    ASSERT_TRUE(fileReaches(item, 2, kHeld));
    // The third segment has bytes but isn't complete, so it is not counted.
    EXPECT_EQ(item->finishedCount, 2u);
    queue->pauseDownloadAtIndex(0);
    const qint64 have = qint64(OfflineVideoManager::fileSizeForPath(item->segmentPath(2)));
    EXPECT_EQ(have, kHeld);

    hold(kPlaylistSegment3, -1);
    queue->continueDownloadAtIndex(0);
    ASSERT_TRUE(waitFor([&] { return item->states == VideoItem::Finished; }));
    const QList<QJsonObject> asked = fileRequests(kPlaylistSegment3);
    // One request before the pause and one after it. A third would mean that the segment was asked
    // for again along the way.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.last().value("headers").toObject().value("range").toString(), QString("bytes=%1-").arg(have));
    // Comparing the third segment shows that the resumed part joins on at the right byte; the
    // first two must have come through the pause unchanged.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fileDigest(item->segmentPath(i)),
                  digest(server().get(QString("/files/video/hls/seg%1.ts").arg(i))))
            << i;
    // No size was given for the playlist. Once it is finished, its size is what its folder takes
    // up on disk.
    EXPECT_EQ(item->mFileSize, NSFileManagerUtils::folderSizeAtPath(item->itemFolder()));
}

TEST_F(OfflineQueueTest, AFileCompleteOnDiskFinishesAndAPartialOneIsContinued)
{
    const QByteArray served = server().get("/files/" + kOfflineClip);
    const struct {
        const char *desc;
        QByteArray onDisk;
    } cases[] = {
        // Asked from its end, the server answers 416 with the file's length.
        {"complete but not yet counted", served},
        {"a partial file", served.left(300000)},
    };
    // Raised before use, so the cases run as 5151 and 5152 and have folders of their own.
    int id = 5150;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        auto item = VideoItem::initWithVideoUrl(file(kOfflineClip), ++id, c.desc, QString());
        item->mVideoType = VideoItem::SingleFile;
        item->urlList = item->mDownloadList = QStringList{file(kOfflineClip)};
        item->listCount = 1;
        item->setVideoSize("8388608");
        // The same call pauses an item that is Downloading, so the item has to be Paused for
        // continueDownloadAtIndex to start it.
        item->states = VideoItem::Paused;
        queue->mOfflineVideoItems().append(item);
        // Written before the start, because the queue reads the file's length to choose the range:
        // 300000 bytes on disk leave 8088608 to fetch. The item's byte counter is left untouched
        // in both cases.
        QFile partial(item->segmentPath(0));
        ASSERT_TRUE(partial.open(QIODevice::WriteOnly | QIODevice::Truncate));
        partial.write(c.onDisk);
        partial.close();
        queue->continueDownloadAtIndex(queue->mOfflineVideoItems().indexOf(item));
        // Waits for either end, so a failure shows in the next line at once and not as a timeout.
        ASSERT_TRUE(waitFor([&] { return item->states == VideoItem::Finished || item->states == VideoItem::Failed; }));
        EXPECT_EQ(item->states, VideoItem::Finished);
        EXPECT_EQ(fileDigest(item->segmentPath(0)), digest(served));
        EXPECT_FLOAT_EQ(item->progressFloat(), 1.0f);
    }
}

// Servers that get "bytes=N-" wrong: the partial bytes on disk are not the
// clip's, so a reply appended after them, or one that continues from the
// wrong byte, leaves a file that differs from the served one.
TEST_F(OfflineQueueTest, AServerThatGetsTheRangeWrongStillLeavesTheWholeFile)
{
    constexpr qint64 kOnDisk = 300000;
    const QByteArray served = server().get("/files/" + kOfflineClip);
    // The request is for byte 300000 onwards. Shifted by 1000 the reply starts at 299000, shifted
    // by 300000 it starts at 0. A 200 brings the whole clip and can replace the file, so one
    // request is enough; a 206 from the wrong byte needs a second request.
    const struct {
        const char *desc;
        QByteArray fault;
        bool refetched; // asked again without a range after the reply
    } cases[] = {
        {"a 200 with the whole file", "mode=ignore", false},
        {"a 206 from an earlier byte", "mode=shift&by=1000", true},
        {"a 206 from the file's start", "mode=shift&by=300000", true},
    };
    int id = 5160;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // Empties the request log, including the fetch of the reference above, so the counts below
        // belong to this case. It has to come before the range fault is set.
        server().reset();
        server().post("/__admin/range", "path=" + kOfflineClip.toUtf8() + "&" + c.fault);
        auto item = VideoItem::initWithVideoUrl(file(kOfflineClip), ++id, c.desc, QString());
        item->mVideoType = VideoItem::SingleFile;
        item->urlList = item->mDownloadList = QStringList{file(kOfflineClip)};
        item->listCount = 1;
        item->setVideoSize("8388608");
        item->states = VideoItem::Paused;
        // Agrees with the file written below, so the item looks like one that was paused after
        // 300000 bytes.
        item->totalBytesRead = kOnDisk;
        queue->mOfflineVideoItems().append(item);
        QFile partial(item->segmentPath(0));
        ASSERT_TRUE(partial.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The filler differs from the clip, so the digest gives away old bytes that were kept,
        // even when the length is right.
        partial.write(QByteArray(kOnDisk, 'x'));
        partial.close();

        queue->continueDownloadAtIndex(queue->mOfflineVideoItems().indexOf(item));
        ASSERT_TRUE(waitFor([&] { return item->states == VideoItem::Finished || item->states == VideoItem::Failed; }));
        EXPECT_EQ(item->states, VideoItem::Finished);
        // A whole reply appended to the old bytes would give 300000 + 8388608 = 8688608, which
        // this check tells apart from wrong content of the right length.
        EXPECT_EQ(QFileInfo(item->segmentPath(0)).size(), served.size());
        EXPECT_EQ(fileDigest(item->segmentPath(0)), digest(served));
        EXPECT_FLOAT_EQ(item->progressFloat(), 1.0f);
        const QList<QJsonObject> asked = fileRequests(kOfflineClip);
        ASSERT_EQ(asked.size(), c.refetched ? 2 : 1);
        EXPECT_EQ(asked.first().value("headers").toObject().value("range").toString(),
                  QString("bytes=%1-").arg(kOnDisk));
        // The second request must carry no range header at all, so that it brings the clip from
        // its first byte.
        if (c.refetched)
            EXPECT_FALSE(asked.last().value("headers").toObject().contains("range"));
        server().post("/__admin/range", "path=" + kOfflineClip.toUtf8() + "&mode=honour");
    }
}

TEST_F(OfflineQueueTest, AFileWithoutASizeTakesItFromTheReply)
{
    // Held early, so the size has to come from the reply itself and not from counting a finished
    // file.
    hold(kOfflineClip, 65536);
    auto item = VideoItem::initWithVideoUrl(file(kOfflineClip), 5145, "无大小", QString());
    queue->addVideoItem(item);
    ASSERT_TRUE(waitFor([&] { return item->mFileSize != 0; }));
    EXPECT_EQ(item->mFileSize, 8388608);
    // At most 65536 of 8388608 bytes have arrived, a progress of about 0.008: above zero, since
    // the total is known, and far from 1.
    EXPECT_GT(item->progressFloat(), 0.0f);
    EXPECT_LT(item->progressFloat(), 1.0f);
}

TEST_F(OfflineQueueTest, ASegmentMarkedAsDownloadingIsFetchedAgain)
{
    const QStringList segments{file(playlistSegment(0)), file(playlistSegment(1)), file(playlistSegment(2))};
    auto item = VideoItem::initWithVideoList(segments, {}, 5146, "补段", QString());
    // Emptied so that the start has to work out again what is left to fetch.
    item->mDownloadList.clear();
    item->states = VideoItem::Paused;
    queue->mOfflineVideoItems().append(item);
    // The marker is named after the segment's index. The test writes nothing for segments 0 and 2,
    // yet they count as finished below, so it is the marker that decides: one of three is left and
    // finishedCount becomes 2.
    QFile marked(item->itemFolder() + "/1.download");
    ASSERT_TRUE(marked.open(QIODevice::WriteOnly));
    marked.close();
    queue->startDownloadWithIndex(0);
    EXPECT_EQ(item->mDownloadList, QStringList{segments.at(1)});
    EXPECT_EQ(item->finishedCount, 2u);
    ASSERT_TRUE(waitFor([&] { return item->states == VideoItem::Finished; }));
    EXPECT_EQ(fileDigest(item->segmentPath(1)), digest(server().get("/files/" + playlistSegment(1))));
}

TEST_F(OfflineQueueTest, AMissingSegmentIsRetriedFiveTimesThenRecoveredThenFails)
{
    auto item = VideoItem::initWithVideoList({file("video/missing.mp4")}, {"1"}, 5161, "缺段", QString());
    item->feedItemID = "5161";
    item->eVideoDownloadFlowState = 1; // server re-parse only; it answers "goweb" for this id
    queue->addVideoItem(item);
    ASSERT_TRUE(waitFor([&] { return item->states == VideoItem::Failed; }));
    EXPECT_EQ(fileRequests("video/missing.mp4").size(), 6) << "one try and five retries";
    EXPECT_EQ(server().requestsFor("video.report").size(), 1) << "then the source is recovered once";
    // Read back from disk, because a state changed just in memory would be gone after a restart.
    const auto stored = VideoItem::itemWithPath(item->recordPath());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->states, VideoItem::Failed) << "the failure is saved";
}

TEST_F(OfflineQueueTest, ALostConnectionOnTheFirstTryIsNotRetried)
{
    // Paced so the probe has its first bytes and lets go long before the cut:
    // only the transfer meets it.
    server().post("/__admin/throttle", "path=" + kOfflineClip.toUtf8() + "&bytesPerSecond=2000000&dropAfter=200000");
    const Item item = addClip(5171);
    ASSERT_TRUE(fileReaches(item, 0, 200000)) << "state " << item->states;
    // Once the broken transfer has ended, give a retry the chance to show.
    ASSERT_TRUE(waitFor([&] { return item->operations.isEmpty() || !item->operations.first(); }));
    // The result is dropped on purpose: a third request ends the wait early, silence lets the 1.5
    // seconds pass, and the count below decides.
    ui::test::runUntil([&] { return fileRequests(kOfflineClip).size() > 2; }, 1500);
    // The probe asked once, the transfer once; nothing more.
    EXPECT_EQ(fileRequests(kOfflineClip).size(), 2);
    // The item is neither failed nor finished: it stays Downloading, and no retry has been
    // counted.
    EXPECT_EQ(item->states, VideoItem::Downloading);
    EXPECT_EQ(item->reDownloadCount, 0);
    server().post("/__admin/throttle", "path=" + kOfflineClip.toUtf8() + "&bytesPerSecond=0");
}

TEST_F(OfflineQueueTest, TheLastSegmentHandsItsSlotToAWaitingItem)
{
    // The playlist is held in its last segment and the clips at 65536 bytes, so once segment 3 is
    // released, the playlist's slot is the one that can come free.
    hold(kPlaylistSegment3, 1000);
    hold(kOfflineClip, 65536);
    auto list = VideoItem::initWithVideoUrl(file("video/hls/index.m3u8"), 5183, "列表", QString());
    queue->addVideoItem(list);
    const Item a = addClip(5181);
    ASSERT_TRUE(waitFor([&] { return statesOf({list, a}) == QList<qint64>{1, 1}; }));
    const Item b = addClip(5182);
    ASSERT_TRUE(waitFor([&] { return b->states == VideoItem::Waiting; }));
    ASSERT_TRUE(fileReaches(list, 2, 1000));

    hold(kPlaylistSegment3, -1);
    ASSERT_TRUE(waitFor([&] { return list->states == VideoItem::Finished; }));
    // Checked without waiting, since b must have been started by the time the playlist is seen as
    // finished. The clip is still held, so b cannot have run to its end.
    EXPECT_EQ(b->states, VideoItem::Downloading) << "started with the end of the last segment";
    EXPECT_EQ(b->operations.size(), 1);
    EXPECT_EQ(list->mFileSize, NSFileManagerUtils::folderSizeAtPath(list->itemFolder()));
    EXPECT_TRUE(told.contains(list));

    // Removing takes the record and the folder.
    queue->removeVideoWithItemID(5183);
    // The two clips stay in the list; removal by id takes just the item that matches.
    EXPECT_EQ(queue->mOfflineVideoItems().size(), 2);
    EXPECT_FALSE(QFile::exists(VideoItem::offlineFolder() + "/index/5183"));
    EXPECT_FALSE(QDir(VideoItem::offlineFolder() + "/5183").exists());
}

TEST_F(OfflineQueueTest, TheStorageReportAndTheFreeSpaceFloor)
{
    // Values are in megabytes. Above 1024 they are shown in gigabytes, 1536 / 1024 = 1.50; exactly
    // 1024 still counts as megabytes.
    const struct {
        double downloaded;
        double free;
        QString text;
    } reports[] = {
        {1536, 800, "已下载1.50GB,剩余800.00MB"},
        {20, 2048, "已下载20.00MB,剩余2.00GB"},
        {1024, 1024, "已下载1024.00MB,剩余1024.00MB"},
        {4096, 3072, "已下载4.00GB,剩余3.00GB"},
    };
    for (const auto &r : reports)
        EXPECT_EQ(OfflineVideoManager::sizeReport(r.downloaded, r.free), r.text);

    // A finished item counts with its full size and a partial one with the bytes it has: 1024 MB +
    // 512 MB = 1536 MB, reported as 1.50GB.
    auto done = VideoItem::initWithVideoUrl(file(kOfflineClip), 5191, "完", QString());
    done->mFileSize = 1024LL * 1024 * 1024;
    done->states = VideoItem::Finished;
    auto half = VideoItem::initWithVideoUrl(file(kOfflineClip), 5192, "半", QString());
    half->mFileSize = 1024LL * 1024 * 1024;
    half->totalBytesRead = half->mFileSize / 2;
    half->states = VideoItem::Paused;
    queue->mOfflineVideoItems() << done << half;

    // The phone says 20 MB are free: under the floor.
    QDir().mkpath(fnd::Sandbox::preferences());
    QFile device(fnd::Device::settingsPath());
    ASSERT_TRUE(device.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 20971520 is 20 * 1024 * 1024, the 20.00MB expected in the report.
    device.write("{\"freeBytes\": 20971520}");
    device.close();
    fnd::Device::reload();
    QString report;
    queue->upDateSizeWork([&report](const QString &text) { report = text; });
    // The report arrives through the callback, which writes to a local variable, so the test waits
    // for it before going on.
    ASSERT_TRUE(waitFor([&] { return !report.isEmpty(); }));
    EXPECT_EQ(report, "已下载1.50GB,剩余20.00MB");
    EXPECT_TRUE(queue->freeSizeIsNotEnough());

    const Item running = addClip(5193);
    // Below the floor a new item ends up Paused, although both slots are free.
    ASSERT_TRUE(waitFor([&] { return running->states == VideoItem::Paused; }));
    EXPECT_EQ(half->states, VideoItem::Paused);
    EXPECT_EQ(done->states, VideoItem::Finished);
    EXPECT_EQ(ui::Toast::status(), "目前手机储存空间不足,请清理空间后再次尝试下载");
    // Removing the file is not enough: the device values were loaded by reload(), so they are read
    // once more to take the 20 MB back.
    QFile::remove(fnd::Device::settingsPath());
    fnd::Device::reload();
}

TEST_F(OfflineQueueTest, ARestartReadsTheRecordsBackAndStartsNothing)
{
    hold(kOfflineClip, 65536);
    const Item a = addClip(5201);
    const Item b = addClip(5202);
    ASSERT_TRUE(waitFor([&] { return statesOf({a, b}) == QList<qint64>{1, 1}; }));
    ASSERT_TRUE(fileReaches(a, 0, 65536));
    queue->pauseDownloadAtIndex(1);
    // Stores a while it is Downloading, so the next manager meets a record that claims a running
    // transfer.
    a->save();
    // An earlier release's list, and a folder under that name elsewhere.
    const QVariantList legacy{VideoItem::initWithVideoUrl(file(kOfflineClip), 5203, "旧版", QString())->record()};
    ASSERT_TRUE(fnd::KeyedArchive::writeFile(VideoItem::offlineFolder() + "/offlineVideos", legacy));
    // The old manager has to go before the hold is released, or a's transfer would carry on and
    // change the file the restart is to find.
    queue.reset();
    hold(kOfflineClip, -1);
    server().reset();

    OfflineVideoManager again;
    const QList<Item> &items = again.mOfflineVideoItems();
    // Two stored records and the one entry of the old list. That list is taken over once, and its
    // file is gone afterwards.
    ASSERT_EQ(items.size(), 3);
    EXPECT_FALSE(QFile::exists(VideoItem::offlineFolder() + "/offlineVideos"));
    const Item ra = again.getVideoItemWithItemID(5201);
    const Item rb = again.getVideoItemWithItemID(5202);
    ASSERT_TRUE(ra && rb && again.getVideoItemWithItemID(5203));
    EXPECT_EQ(ra->states, VideoItem::Downloading) << "shown as it was stored";
    EXPECT_EQ(rb->states, VideoItem::Paused);
    // Gives a transfer started by the constructor time to reach the server; checking at once could
    // miss it.
    ui::test::runFor(200);
    EXPECT_TRUE(fileRequests(kOfflineClip).isEmpty()) << "nothing starts at start-up";
    EXPECT_TRUE(ra->operations.isEmpty());

    // The user's tap twice: pause, then start from the bytes on disk.
    again.continueDownloadAtIndex(again.mOfflineVideoItems().indexOf(ra));
    EXPECT_EQ(ra->states, VideoItem::Paused);
    again.continueDownloadAtIndex(again.mOfflineVideoItems().indexOf(ra));
    ASSERT_TRUE(waitFor([&] { return ra->states == VideoItem::Finished; }));
    const QList<QJsonObject> asked = fileRequests(kOfflineClip);
    // Counted before the reference is fetched below, which would add a request of its own. A
    // continued item asks for the file just once.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().value("headers").toObject().value("range").toString(), "bytes=65536-");
    EXPECT_EQ(fileDigest(ra->segmentPath(0)), digest(server().get("/files/" + kOfflineClip)));

    // A folder under the legacy name is left alone.
    QDir().mkpath(VideoItem::offlineFolder() + "/offlineVideos");
    OfflineVideoManager third;
    EXPECT_TRUE(QDir(VideoItem::offlineFolder() + "/offlineVideos").exists());
}
