// The development server's live stream as a client sees it: a sliding
// playlist without end, and segments that libavformat reads with time stamps
// that keep rising as the six base segments come round again.
#include "support/DevServer.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace {

using testsupport::DevServer;

const QByteArray kForm = "application/x-www-form-urlencoded";
// Six base segments of two seconds each make one round, 6 * 2 = 12. A base segment's time stamps
// move on by this much each time it comes round again.
constexpr double kCycleSeconds = 12.0;

// While packets is 0, first and last hold no time, so a reader has to check packets before
// trusting them.
struct Span {
    double first = 0;
    double last = 0;
    int packets = 0;
};

// The video packets' presentation times of one served segment, in seconds.
std::optional<Span> videoSpan(const QString &path)
{
    const QByteArray url = (DevServer::shared().baseUrl() + path).toUtf8();
    AVFormatContext *context = nullptr;
    // A failed open frees the context and leaves the pointer null, so this early return has
    // nothing to close.
    if (avformat_open_input(&context, url.constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    Span span;
    // Without a video stream the index is negative, the loop is skipped and a Span with no packets
    // comes back. An empty optional therefore means that the segment could not be opened.
    const int video = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVPacket *packet = av_packet_alloc();
    while (video >= 0 && av_read_frame(context, packet) >= 0) {
        if (packet->stream_index == video && packet->pts != AV_NOPTS_VALUE) {
            // A pts counts ticks of the stream's time base. With a base of 1/90000, a pts of
            // 180000 is 2.0 seconds.
            const double t = double(packet->pts) * av_q2d(context->streams[video]->time_base);
            // Packets arrive in decoding order, which can differ from presentation order, so the
            // ends are found by min and max. The first packet seeds both, or the initial 0 would
            // win every min.
            span.first = span.packets == 0 ? t : std::min(span.first, t);
            span.last = span.packets == 0 ? t : std::max(span.last, t);
            ++span.packets;
        }
        // Each successful read hands over a reference, which must be dropped for skipped packets
        // too.
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&context);
    return span;
}

// A failed ASSERT returns from this helper but not from the test, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE.
void setRoom(const QString &room, const QString &state)
{
    int status = 0;
    DevServer::shared().post("/__admin/live", ("room=" + room + "&state=" + state).toUtf8(), kForm, &status);
    ASSERT_EQ(status, 200);
}

// Gives -1 when the tag is missing, which no valid sequence number can be.
int mediaSequence(const QByteArray &playlist)
{
    const QRegularExpressionMatch m = QRegularExpression("#EXT-X-MEDIA-SEQUENCE:(\\d+)").match(playlist);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The server is shared, so it is reset on both sides of a test. A room switched off or stalled
// here would otherwise stay so for the next one.
class LiveStreamServerTest : public ::testing::Test {
protected:
    void SetUp() override { DevServer::shared().reset(); }
    void TearDown() override { DevServer::shared().reset(); }
};

} // namespace

TEST_F(LiveStreamServerTest, ThePlaylistIsASlidingWindowWithoutEnd)
{
    int status = 0;
    const QByteArray playlist = DevServer::shared().get("/live/9001/index.m3u8", &status);
    ASSERT_EQ(status, 200);
    EXPECT_TRUE(playlist.startsWith("#EXTM3U\n"));
    EXPECT_TRUE(playlist.contains("#EXT-X-TARGETDURATION:2\n"));
    EXPECT_FALSE(playlist.contains("ENDLIST")) << "live";
    const int first = mediaSequence(playlist);
    ASSERT_GE(first, 0);
    QStringList entries;
    for (const QByteArray &line : playlist.split('\n')) {
        if (line.endsWith(".ts"))
            entries << QString::fromLatin1(line);
    }
    // The names must follow on from the media sequence: with a sequence of 7 the entries are 7.ts,
    // 8.ts and 9.ts.
    EXPECT_EQ(entries, (QStringList{QString::number(first) + ".ts", QString::number(first + 1) + ".ts",
                                    QString::number(first + 2) + ".ts"}));
}

TEST_F(LiveStreamServerTest, ServedSegmentsCarryRisingTimeStampsRoundTheCycle)
{
    std::optional<Span> previous;
    // The range crosses the repeat twice, from 6 to 7 and from 12 to 13, where unshifted time
    // stamps would jump back.
    for (int n = 4; n <= 13; ++n) {
        SCOPED_TRACE(n);
        const auto span = videoSpan(QStringLiteral("/live/9001/%1.ts").arg(n));
        ASSERT_TRUE(span.has_value());
        EXPECT_EQ(span->packets, 50) << "two seconds at 25 frames";
        if (previous)
            EXPECT_GT(span->first, previous->last) << "time goes on across the base segments' repeat";
        previous = span;
    }
    // Segments 1 and 13 share a base, as 13 - 1 = 12 is two rounds of six, so their starts lie 24
    // seconds apart.
    const auto base = videoSpan("/live/9001/1.ts");
    const auto repeat = videoSpan("/live/9001/13.ts");
    ASSERT_TRUE(base && repeat);
    EXPECT_NEAR(repeat->first - base->first, 2 * kCycleSeconds, 1e-3) << "base 1 moved on by two cycles";
}

TEST_F(LiveStreamServerTest, RoomsGoOffStallAndComeBack)
{
    int status = 0;
    DevServer::shared().get("/live/9003/index.m3u8", &status);
    EXPECT_EQ(status, 404) << "9003 starts off";
    DevServer::shared().get("/live/9003/4.ts", &status);
    EXPECT_EQ(status, 404);

    ASSERT_NO_FATAL_FAILURE(setRoom("8201", "stall"));
    const int stalled = mediaSequence(DevServer::shared().get("/live/8201/index.m3u8", &status));
    EXPECT_EQ(status, 200) << "a stalled room still answers its window";
    ASSERT_NO_FATAL_FAILURE(setRoom("8201", "off"));
    DevServer::shared().get("/live/8201/index.m3u8", &status);
    EXPECT_EQ(status, 404);
    ASSERT_NO_FATAL_FAILURE(setRoom("8201", "on"));
    const int resumed = mediaSequence(DevServer::shared().get("/live/8201/index.m3u8", &status));
    EXPECT_EQ(status, 200);
    EXPECT_GE(resumed, stalled) << "the window goes on from where it stopped";
    // One step of leeway covers a segment falling due between the two requests.
    EXPECT_LE(resumed, stalled + 1);

    // Posted directly because setRoom insists on a 200, and here the refusal is what is tested.
    DevServer::shared().post("/__admin/live", "room=8201&state=paused", kForm, &status);
    EXPECT_EQ(status, 400);
    DevServer::shared().get("/live/8201/x.ts", &status);
    EXPECT_EQ(status, 404);
    DevServer::shared().get("/live/lobby/index.m3u8", &status);
    EXPECT_EQ(status, 404) << "room ids are numbers";
    DevServer::shared().post("/__admin/live", "room=lobby&state=on", kForm, &status);
    EXPECT_EQ(status, 400);
}

#include "../network/RequestOutcome.h"
#include "video/KXRequestManager+Video.h"
#include "video/KXVideoReparse.h"

namespace {

// The server's decision on a room whose stream failed, asked the way the
// live room asks (the room id, no video type).
std::shared_ptr<KXVideoReparseData> reparseRoom(const QString &room, const QString &parseTime = {})
{
    const auto outcome = testsupport::runStartedRequest(
        [&](KXSuccess s, KXFailure f) { return KXRequestManagerVideo::videoReparse(room, "", parseTime, s, f); });
    const auto reply = std::dynamic_pointer_cast<KXVideoReparse>(outcome.record);
    // A failed or foreign reply becomes a default record, so a test can read its type and fail on
    // the comparison instead of dereferencing null.
    return reply && reply->data ? reply->data : std::make_shared<KXVideoReparseData>();
}

class LiveRoomReparseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(m_requests.setUp()); }
    void TearDown() override { m_requests.tearDown(); }

private:
    testsupport::RequestEnvironment m_requests;
};

} // namespace

TEST_F(LiveRoomReparseTest, BrokenRoomsAnswerTheirOwnRecovery)
{
    const auto moved = reparseRoom("9003");
    EXPECT_EQ(moved->type, "videoInfo");
    ASSERT_TRUE(moved->videoInfo && moved->videoInfo->video_urls);
    EXPECT_EQ(moved->videoInfo->video_urls->sd, DevServer::shared().baseUrl() + "/live/9001/index.m3u8");
    EXPECT_FALSE(moved->videoInfo->source_url.isEmpty()) << "a later failure can offer the web";

    // The same question is put three times and the answer depends on how often it was asked, so an
    // extra call for 9004 before this loop would shift the sequence.
    for (const char *expected : {"requestDelay", "requestDelay", "goweb"}) {
        SCOPED_TRACE(expected);
        const auto delayed = reparseRoom("9004");
        EXPECT_EQ(delayed->type, expected);
        EXPECT_EQ(delayed->delayTime, "");
    }
    EXPECT_EQ(reparseRoom("9005")->type, "goweb");
}
