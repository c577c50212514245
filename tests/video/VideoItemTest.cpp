// An offline item's record on disk, its source probe against the development
// server and the local playlists it writes.
#include "VideoScreenFixture.h"

#include "video/VideoItem.h"

#include "foundation/KeyedArchive.h"

#include <QDir>
#include <QFile>

namespace {

// The delegate a test waits on.
struct ProbeWatcher : VideoItemDelegate {
    // Results arrive through the event loop, so tests wait on this count. One watcher can serve
    // several items, and a failed parse is counted too.
    int told = 0;
    void videoItemParseFinish(const std::shared_ptr<VideoItem> &) override { ++told; }
};

} // namespace

class VideoItemTest : public videotest::VideoScreenFixture {
protected:
    static QString file(const QString &path) { return server().baseUrl() + "/files/" + path; }

    // The probe's answer: "M3U8", "MP4" or "error".
    static QString probe(const QString &url)
    {
        // Stays empty until one of the two callbacks runs. If neither does in time, the empty text
        // goes back and matches no expected answer, so the caller's comparison fails.
        QString answer;
        VideoItem::checkDownloadAbiltyWithUrl(
            url, [&answer](const QString &kind) { answer = kind; }, [&answer] { answer = "error"; });
        ui::test::runUntil([&] { return !answer.isEmpty(); }, 20000);
        return answer;
    }
};

TEST_F(VideoItemTest, EveryFieldSurvivesTheRecordAndEmptyOnesAreLeftOut)
{
    auto item = VideoItem::initWithVideoList({"http://a/0", "http://a/1"}, {"3", "4"}, 4101, "标题", "http://a/p.jpg");
    item->feedItemID = "4101";
    item->states = VideoItem::Paused;
    item->sourceType = 4;
    item->eVideoDownloadFlowState = 2;
    item->eVideoDownloadRetryType = 5;
    item->mDownloadList = QStringList{"http://a/1"};
    item->finishedCount = 1;
    item->mFileSize = 1500000000;
    // Above 2147483647, so a count kept or stored as a signed 32-bit integer would not survive the
    // round trip.
    item->totalBytesRead = 3'000'000'000LL;
    item->mFinishDownloadTime = 1700000000;
    item->haveWatched = false;
    item->last_parse_time = "1500000000";
    item->videoData = QVariantMap{{"id", "4101"}, {"parse_type", "2"}};
    ASSERT_TRUE(item->save());
    EXPECT_TRUE(QFile::exists(VideoItem::offlineFolder() + "/index/4101"));

    const auto read = VideoItem::itemWithPath(item->recordPath());
    ASSERT_NE(read, nullptr);
    // Both sides are held as QVariant, so one loop can compare fields of different types; the name
    // serves only the failure message. A field added to the record needs a row here, or its loss
    // goes unseen.
    const struct {
        const char *field;
        QVariant written;
        QVariant back;
    } fields[] = {
        {"itemId", item->mItemId, read->mItemId},
        {"feedItemID", item->feedItemID, read->feedItemID},
        {"name", item->title, read->title},
        {"picUrl", item->mPicUrl, read->mPicUrl},
        {"videoType", item->mVideoType, read->mVideoType},
        {"states", item->states, read->states},
        {"sourceType", item->sourceType, read->sourceType},
        {"eVideoDownloadFlowState", item->eVideoDownloadFlowState, read->eVideoDownloadFlowState},
        {"eVideoDownloadRetryType", item->eVideoDownloadRetryType, read->eVideoDownloadRetryType},
        {"urlList", item->urlList, read->urlList},
        {"downloadList", item->mDownloadList, read->mDownloadList},
        {"listCount", item->listCount, read->listCount},
        {"finishedCount", qulonglong(item->finishedCount), qulonglong(read->finishedCount)},
        {"fileSize", item->mFileSize, read->mFileSize},
        {"totalBytesRead", item->totalBytesRead, read->totalBytesRead},
        {"finishDownloadTime", item->mFinishDownloadTime, read->mFinishDownloadTime},
        {"haveWatched", item->haveWatched, read->haveWatched},
        {"last_parse_time", item->last_parse_time, read->last_parse_time},
        {"videoData", item->videoData, read->videoData},
    };
    for (const auto &f : fields)
        EXPECT_EQ(f.written, f.back) << f.field;
    EXPECT_FALSE(read->haveWatched);
    EXPECT_TRUE(read->mVideoUrl.isEmpty());

    // Reads the archive past VideoItem, because a loaded item can't tell a key that was left out
    // from one stored empty.
    const QVariantMap stored = fnd::KeyedArchive::readFile(item->recordPath())->toMap();
    EXPECT_FALSE(stored.contains("vidoeUrl")) << "an empty address is not written";
    // Sizes are stored as double, which holds integers exactly up to 2^53, far above the
    // 1500000000 here.
    EXPECT_EQ(stored.value("fileSize").typeId(), QMetaType::Double);
    EXPECT_TRUE(stored.contains("progress"));

    // A stored size of 1500000000.0 comes back as that integer.
    QVariantMap fraction = stored;
    // The fraction is cut off when read: 1500000000.75 gives 1500000000, not 1500000001.
    fraction["fileSize"] = 1500000000.75;
    ASSERT_TRUE(fnd::KeyedArchive::writeFile(item->recordPath(), fraction));
    EXPECT_EQ(VideoItem::itemWithPath(item->recordPath())->mFileSize, 1500000000);

    item->remove();
    EXPECT_FALSE(QFile::exists(item->recordPath()));
}

TEST_F(VideoItemTest, ARecordWithoutAnyAddressOrNotAnItemIsRefused)
{
    QDir().mkpath(VideoItem::indexFolder());
    // 77 is also the id of the item below, so its save writes to this very path and the later
    // steps overwrite that file.
    const QString path = VideoItem::indexFolder() + "/77";
    auto bare = VideoItem::initWithVideoUrl(QString(), 77, "无地址", QString());
    // Saving succeeds without an address and the refusal comes on loading, so itemWithPath can
    // return null even for a file that save wrote.
    ASSERT_TRUE(bare->save());
    EXPECT_EQ(VideoItem::itemWithPath(path), nullptr) << "no address and no list";

    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
    junk.write("not an archive at all");
    junk.close();
    EXPECT_EQ(VideoItem::itemWithPath(path), nullptr);
    ASSERT_TRUE(fnd::KeyedArchive::writeFile(path, QVariantList{1, 2}));
    EXPECT_EQ(VideoItem::itemWithPath(path), nullptr) << "an archive of something else";
    EXPECT_EQ(VideoItem::itemWithPath(VideoItem::indexFolder() + "/missing"), nullptr);

    // The counterpart: one address is enough for the same kind of record to load, so the first
    // refusal above is due to the missing address.
    auto addressed = VideoItem::initWithVideoUrl(file("video/offline.mp4"), 78, "有地址", QString());
    ASSERT_TRUE(addressed->save());
    EXPECT_NE(VideoItem::itemWithPath(addressed->recordPath()), nullptr);
}

TEST_F(VideoItemTest, AnUnusableSingleAddressIsProbedAgainOnLoadingAndASegmentListStaysUnusable)
{
    auto single = VideoItem::initWithVideoUrl(file("video/offline.mp4"), 79, "单文件", QString());
    single->states = VideoItem::Unusable;
    single->mDownloadList = QStringList{"stale"};
    ASSERT_TRUE(single->save());
    auto list = VideoItem::initWithVideoList({file("video/offline.mp4?part=1")}, {}, 80, "分段", QString());
    list->states = VideoItem::Unusable;
    ASSERT_TRUE(list->save());

    // Loading itself starts the probe, so the item comes back in Probing and reaches Waiting only
    // through the event loop. Its download list is rebuilt from its own address by then, and the
    // stale entry is gone.
    const auto readSingle = VideoItem::itemWithPath(single->recordPath());
    ASSERT_NE(readSingle, nullptr);
    EXPECT_EQ(readSingle->states, VideoItem::Probing);
    ASSERT_TRUE(ui::test::runUntil([&] { return readSingle->states == VideoItem::Waiting; }, 20000));
    EXPECT_EQ(readSingle->mVideoType, VideoItem::SingleFile);
    EXPECT_EQ(readSingle->mDownloadList, QStringList{file("video/offline.mp4")});

    // A segment list has no single address to probe, so loading leaves its state alone.
    const auto readList = VideoItem::itemWithPath(list->recordPath());
    ASSERT_NE(readList, nullptr);
    EXPECT_EQ(readList->states, VideoItem::Unusable);
    EXPECT_TRUE(readList->mDownloadList.isEmpty()) << "the missing list is not read for an unusable item";
}

TEST_F(VideoItemTest, TheProbeJudgesTheContentTypeOfTheFirstBytes)
{
    // The same hero.mp4 gives M3U8, MP4 or error by its type alone, so neither the file name nor
    // the content decides there. Letter case in the type is ignored. A missing file, a reply with
    // no bytes and an empty address end in the error callback too, so the caller still gets an
    // answer.
    const struct {
        const char *desc;
        QString url;
        QString answer;
    } cases[] = {
        {"a playlist type in mixed case", file("video/hero.mp4?type=application/X-MPEGURL"), "M3U8"},
        {"a playlist by its file name", file("video/hls/index.m3u8"), "M3U8"},
        {"a segment type in capitals", file("video/hero.mp4?type=VIDEO/MP2T"), "MP4"},
        {"a movie file", file("video/offline.mp4"), "MP4"},
        {"a web page", file("video/hero.mp4?type=text/html"), "error"},
        {"no such file", file("video/none.mp4"), "error"},
        {"a reply without a byte", server().baseUrl() + "/api/devserver.bytes?size=0&type=video/mp4", "error"},
        {"no URL", QString(), "error"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(probe(c.url), c.answer) << c.desc;
    EXPECT_FALSE(QFile::exists(VideoItem::offlineFolder() + "/downloadTemp")) << "the probe keeps no bytes";
}

TEST_F(VideoItemTest, PlaylistsBecomeSegmentAddressesAndALocalPlaylist)
{
    const QString folder = "/sandbox/video";
    // A segment is the line after an #EXTINF tag that has a comma on its own line; text without
    // such a tag, as in a master playlist, gives an empty list. A relative name is joined to the
    // playlist address cut after its last slash: v/list.m3u8 gives v/seg1.ts, while in
    // v/list.m3u8?k=a/b the last slash is in the query, which gives v/list.m3u8?k=a/seg1.ts.
    const struct {
        const char *desc;
        QString text;
        QString playlistUrl;
        QStringList segments;
    } cases[] = {
        {"no # after the last segment", "#EXTM3U\n#EXTINF:4,\nhttp://h/a.ts\n#EXTINF:3,\nhttp://h/b.ts",
         "http://h/list.m3u8", {"http://h/a.ts", "http://h/b.ts"}},
        {"relative names", "#EXTM3U\n#EXTINF:4,\nseg1.ts\n#EXT-X-ENDLIST\n", "http://h/v/list.m3u8",
         {"http://h/v/seg1.ts"}},
        {"a query holding / shifts the cut", "#EXTINF:4,\nseg1.ts\n", "http://h/v/list.m3u8?k=a/b",
         {"http://h/v/list.m3u8?k=a/seg1.ts"}},
        {"carriage returns", "#EXTINF:2.5,\r\nhttp://h/c.ts\r\n#EXT-X-ENDLIST", "http://h/l.m3u8",
         {"http://h/c.ts"}},
        {"a master playlist", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nlow.m3u8\n", "http://h/m.m3u8", {}},
        {"a tag without a comma on its line is no segment", "#EXTINF:4\nx,y.ts\n#EXTINF:3,\nb.ts\n",
         "http://h/l.m3u8", {"http://h/b.ts"}},
        {"two tags on one line make one segment", "#EXTINF#EXTINF:2,\nc.ts\n", "http://h/l.m3u8",
         {"http://h/c.ts"}},
    };
    for (const auto &c : cases) {
        const VideoItem::M3u8Result parsed = VideoItem::parseM3u8(c.text, c.playlistUrl, folder, 12);
        EXPECT_EQ(parsed.segments, c.segments) << c.desc;
    }

    const VideoItem::M3u8Result parsed = VideoItem::parseM3u8(
        "#EXTM3U\n#EXT-X-TARGETDURATION:4\n#EXTINF:4,\nseg0.ts\n#EXT-X-DISCONTINUITY\n#EXTINF:3,\nseg1.ts\n"
        "#EXT-X-ENDLIST\n#COMMENT after\n",
        "http://h/v/index.m3u8", folder, 12);
    EXPECT_EQ(parsed.localPlaylist, "#EXTM3U\n#EXT-X-TARGETDURATION:4\n#EXTINF:4,\nfile:///sandbox/video/12/0\n"
                                    "#EXT-X-DISCONTINUITY\n#EXTINF:3,\nfile:///sandbox/video/12/1\n#EXT-X-ENDLIST");
}

TEST_F(VideoItemTest, ASegmentListWritesItsConcatScript)
{
    EXPECT_EQ(VideoItem::concatScript("/v", 5, 2, {"10", "20"}),
              "ffconcat version 1.0\nfile '/v/5/0'\nduration 10\nfile '/v/5/1'\nduration 20");
    // One duration for two segments: the 10 that is there is dropped as well, not given to the
    // first segment.
    EXPECT_EQ(VideoItem::concatScript("/v", 5, 2, {"10"}),
              "ffconcat version 1.0\nfile '/v/5/0'\nduration \nfile '/v/5/1'\nduration ")
        << "durations that do not match the segments are left out";

    ProbeWatcher watcher;
    auto item = VideoItem::initWithVideoList({file("video/offline.mp4?part=1"), file("video/offline.mp4?part=2")},
                                             {"10", "20"}, 91, "分段", QString());
    item->delegate = &watcher;
    // A segment list needs no probe, so the state is already Waiting when parseUrl returns. The
    // delegate hears of it through the event loop, which is why the count is waited for.
    item->parseUrl();
    EXPECT_EQ(item->states, VideoItem::Waiting);
    ASSERT_TRUE(ui::test::runUntil([&] { return watcher.told == 1; }));
    QFile script(item->itemFolder() + "/videoFile");
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    // One header line and two lines for each of the two segments: 1 + 2 * 2 = 5, with no newline
    // at the end.
    EXPECT_EQ(QString::fromUtf8(script.readAll()).split('\n').size(), 5);

    auto empty = VideoItem::initWithVideoList({}, {}, 92, "空", QString());
    empty->delegate = &watcher;
    empty->parseUrl();
    EXPECT_EQ(empty->states, VideoItem::Unusable);
    // The delegate is told of an unusable item too, so a caller waiting on it doesn't hang. The
    // count goes on from the 1 above.
    ASSERT_TRUE(ui::test::runUntil([&] { return watcher.told == 2; }));
}

TEST_F(VideoItemTest, AServedPlaylistIsParsedIntoItsFolder)
{
    ProbeWatcher watcher;
    auto item = VideoItem::initWithVideoUrl(file("video/hls/index.m3u8"), 93, "直播回放", QString());
    item->delegate = &watcher;
    item->parseUrl();
    ASSERT_TRUE(ui::test::runUntil([&] { return watcher.told == 1; }, 20000));
    EXPECT_EQ(item->states, VideoItem::Waiting);
    EXPECT_EQ(item->mVideoType, VideoItem::Playlist);
    // The names in the playlist are relative; urlList gets them as full addresses in playing
    // order, and listCount follows their number.
    EXPECT_EQ(item->urlList, (QStringList{file("video/hls/seg0.ts"), file("video/hls/seg1.ts"), file("video/hls/seg2.ts")}));
    EXPECT_EQ(item->listCount, 3);
    QFile local(item->itemFolder() + "/video.m3u8");
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(local.readAll());
    EXPECT_TRUE(text.contains("file://" + VideoItem::offlineFolder() + "/93/2"));
    EXPECT_TRUE(text.endsWith("#EXT-X-ENDLIST"));

    // A master playlist (served here under a playlist type) is unusable.
    auto master = VideoItem::initWithVideoUrl(file("video/hero.mp4?type=application/x-mpegurl"), 94, "主列表", QString());
    master->delegate = &watcher;
    master->parseUrl();
    ASSERT_TRUE(ui::test::runUntil([&] { return watcher.told == 2; }, 20000));
    // The type passes the probe, but the text yields no segment, and that makes the item unusable.
    EXPECT_EQ(master->states, VideoItem::Unusable);
}

TEST_F(VideoItemTest, ProgressAndSizesKeepSixtyFourBits)
{
    auto item = VideoItem::initWithVideoUrl("http://h/a.mp4", 95, "大", QString());
    // 3221225472 is 3 * 2^30, beyond a signed 32-bit integer, and 1610612736 is half of it, hence
    // the progress of 0.5.
    item->setVideoSize("3221225472");
    EXPECT_EQ(item->mFileSize, 3221225472LL);
    item->totalBytesRead = 1610612736LL;
    EXPECT_FLOAT_EQ(item->progressFloat(), 0.5f);

    auto unknown = VideoItem::initWithVideoUrl("http://h/b.mp4", 96, "未知", QString());
    unknown->mVideoType = VideoItem::SingleFile;
    // Bytes may be counted before the size is known. There is nothing to divide by then, so
    // progress stays at 0.
    unknown->totalBytesRead = 5000;
    EXPECT_EQ(unknown->progressFloat(), 0.0f) << "no size yet";

    item->setProgress(QVariantMap{{"http://h/a.mp4", 0.25}});
    EXPECT_EQ(item->states, VideoItem::Downloading) << "a waiting item starts with its first report";
    EXPECT_EQ(item->progressDic.value("http://h/a.mp4").toDouble(), 0.25);
    // 1.0 means the address is done, and its entry is taken out of progressDic. A missing entry
    // can therefore mean finished as well as not yet started.
    item->setProgress(QVariantMap{{"http://h/a.mp4", 1.0}});
    EXPECT_FALSE(item->progressDic.contains("http://h/a.mp4"));
}
