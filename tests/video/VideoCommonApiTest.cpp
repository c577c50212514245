// The play-error ladder over a stand-in player: which rung each failure
// takes for each play-flow state, with the real script facade (a parser
// script of the test's own) and the development server's re-parse answers.
#include "VideoParserFixture.h"

#include "video/KXPlayerErrorFlow.h"
#include "video/VideoCommonApi.h"

#include "foundation/Reachability.h"
#include "ui/testing/EventLoop.h"

#include <QJsonObject>

namespace {

// Resolves a source page whose address holds "good" into one hd address;
// anything else fails. Counts its calls in the global `calls`.
const QByteArray kLadderScript = R"(calls = 0
function parse_video(request, handle)
    calls = calls + 1
    if string.find(request, "good", 1, true) then
        return '{"msg":"ok","code":"0","list":[{"vd":"2","hd_url":"http://127.0.0.1/new-hd.mp4"},{"vd":"4","sd_url":"x"}]}'
    end
    return '{"msg":"no address","code":"1"}'
end
)";

// A player that keeps the flow's state and notes what it was asked to do.
class FakeErrorFlow : public KXPlayerErrorFlow {
public:
    // The call is qualified because a virtual call in a constructor can't reach a subclass anyway.
    // The members below already hold their defaults when the body runs, so state starts from 0 and
    // then follows the record's parse_type.
    explicit FakeErrorFlow(std::shared_ptr<KXVideoDatas> video) { FakeErrorFlow::setVideoData(std::move(video)); }

    const std::shared_ptr<KXVideoDatas> &videoData() const override { return video; }
    // State is worked out again for each new record, from its parse_type and the state so far; a
    // null record passes an empty parse_type. This is how a fresh server record moves the player
    // to another rung.
    void setVideoData(std::shared_ptr<KXVideoDatas> v) override
    {
        video = std::move(v);
        state = videoPlayFlowStateFor(video ? video->parse_type : QString(), state);
    }
    std::shared_ptr<VideoLuaParserData> luaParserData() const override { return answer; }
    void setLuaParserData(std::shared_ptr<VideoLuaParserData> a) override { answer = std::move(a); }
    int eVideoPlayFlowState() const override { return state; }
    void setEVideoPlayFlowState(int s) override { state = s; }
    bool hasLuaReparsed() const override { return luaReparsed; }
    void setHasLuaReparsed(bool r) override { luaReparsed = r; }
    bool isLastVideoData() const override { return last; }
    void setIsLastVideoData(bool l) override { last = l; }
    int currentResolutionType() const override { return resolution; }
    void setCurrentResolutionType(int r) override { resolution = r; }
    void changeToCurrentVideoSourceWithAutoSearch(bool autoSearch) override
    {
        log.append(autoSearch ? "restart with search" : "restart");
    }
    // The answer comes from lowerFound. With true the flow ends here and calls none of its three
    // blocks, as the step-down case expects.
    bool changeToPlayLowerResolution() override
    {
        log.append("lower");
        return lowerFound;
    }
    void stopLoading() override { log.append("stopLoading"); }

    std::shared_ptr<KXVideoDatas> video;
    std::shared_ptr<VideoLuaParserData> answer;
    int state = 0;
    bool luaReparsed = false;
    bool last = false;
    int resolution = 1;
    bool lowerFound = true;
    QStringList log;
};

// Counts rather than flags, so that a block called twice shows up. The three follow the order of
// the flow's block arguments.
struct LadderOutcome {
    int goWeb = 0;
    int delayed = 0;
    int started = 0;
};

} // namespace

class VideoCommonApiTest : public videoparsertest::VideoParserFixture {
protected:
    // The bundle must be in place before the launch call, which reads it. The wrapped base call
    // ends this SetUp if the fixture fails, so nothing runs on a half-built manager.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(VideoParserFixture::SetUp());
        useBundle("1", kLadderScript);
        // Launch loads the bundle's parser script.
        manager->applicationDidFinishLaunchingWithOptions(nullptr, {});
    }
    // The runner is static and a test's lambda refers to its locals, so it has to go before the
    // next test could call it.
    void TearDown() override
    {
        VideoCommonApi::setDelayRunnerForTests({});
        VideoParserFixture::TearDown();
    }

    static std::shared_ptr<KXVideoDatas> video(const QString &json)
    {
        return KXVideoDatas::createWithDictionary(QJsonDocument::fromJson(json.toUtf8()).toVariant());
    }
    static int reportsTo(const QString &serverPath)
    {
        int count = 0;
        for (const QJsonObject &r : testsupport::DevServer::shared().requestsFor("video.report"))
            count += r.value("path").toString().startsWith(serverPath) ? 1 : 0;
        return count;
    }
};

TEST_F(VideoCommonApiTest, EachFailureTakesTheRungItsStateAndFlagsChoose)
{
    // A row holds the record, the flags set on the player beforehand, the calls the player must
    // get, the block counts and what is left afterwards. parse_type chooses the first rung: 0
    // tries the script and then the server, 1 goes straight to the server, and 2 tries the script,
    // unless the video is live, and then the web. A set last flag overrides that: hd steps down,
    // sd goes to the web.
    const struct {
        const char *desc;
        QString json;
        bool luaReparsed;
        bool last;
        int resolution;
        QStringList log;
        LadderOutcome expected;
        // The ladder sets this flag itself: a fresh server record or the web rung of parse_type 2
        // turns it on, but a goweb answer from the server leaves it false.
        bool lastAfter;
        // Counts the failure report and the re-parse request together, since both go to
        // /videowork: 1 + 1 = 2 for a parse_type 0 record that reaches the server, 1 for
        // parse_type 1.
        int workReports;
        int scriptReports;
    } cases[] = {
        {"0: report, then a good script answer plays", R"({"id":"3001","parse_type":"0","source_url":"http://s/good"})",
         false, false, 1, {"restart"}, {0, 0, 1}, false, 1, 1},
        {"0, script already tried: report and server re-parse", R"({"id":"3002","parse_type":"0","source_url":"http://s/good"})",
         true, false, 1, {"restart"}, {0, 0, 1}, true, 2, 0},
        {"0, script fails twice: on to the server", R"({"id":"3004","parse_type":"0","source_url":"http://s/bad"})",
         false, false, 1, {"stopLoading"}, {1, 0, 0}, false, 2, 0},
        {"1: the server says goweb", R"({"id":"3004","parse_type":"1"})", false, false, 1, {"stopLoading"},
         {1, 0, 0}, false, 1, 0},
        {"2 live: the web at once, no script", R"({"id":"3004","parse_type":"2","is_live":"1","source_url":"http://s/good"})",
         false, false, 1, {}, {1, 0, 0}, true, 0, 0},
        {"2: script fails twice, the web", R"({"id":"3003","parse_type":"2","source_url":"http://s/bad"})", false,
         false, 1, {}, {1, 0, 0}, true, 0, 0},
        {"last addresses at hd: step down", R"({"id":"1","parse_type":"0"})", false, true, 1, {"lower"}, {0, 0, 0},
         true, 0, 0},
        {"last addresses at sd: the web, no toast or stop", R"({"id":"1","parse_type":"0"})", false, true, 0, {},
         {1, 0, 0}, true, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // The request counts below are exact, so the calls of the former row have to be forgotten
        // first.
        testsupport::DevServer::shared().reset();
        auto player = std::make_shared<FakeErrorFlow>(video(c.json));
        player->luaReparsed = c.luaReparsed;
        player->last = c.last;
        player->resolution = c.resolution;
        LadderOutcome got;
        VideoCommonApi::doVideoPlayErrorFlowWithPlayer(
            player, player->video, [&] { ++got.goWeb; }, [&] { ++got.delayed; }, [&] { ++got.started; });
        // A step-down calls no block, so the wait below has no counter to watch for it and must
        // pass at once.
        const bool steppedDown = c.log == QStringList{"lower"};
        ASSERT_TRUE(ui::test::runUntil([&] { return steppedDown || got.goWeb + got.delayed + got.started > 0; },
                                       10000));
        // Reports travel apart from the blocks and may reach the server later. The wait asks for
        // at least the expected number; the exact comparison below then catches one too many.
        ASSERT_TRUE(ui::test::runUntil(
            [&] { return reportsTo("/videowork") >= c.workReports && reportsTo("/videolua") >= c.scriptReports; }));
        EXPECT_EQ(got.goWeb, c.expected.goWeb);
        EXPECT_EQ(got.delayed, c.expected.delayed);
        EXPECT_EQ(got.started, c.expected.started);
        EXPECT_EQ(player->log, c.log);
        EXPECT_EQ(player->last, c.lastAfter);
        EXPECT_EQ(reportsTo("/videowork"), c.workReports);
        EXPECT_EQ(reportsTo("/videolua"), c.scriptReports);
    }
}

TEST_F(VideoCommonApiTest, AGoodScriptAnswerRewritesTheAddressesAndAServerRecordReplacesTheOldOne)
{
    auto player = std::make_shared<FakeErrorFlow>(
        video(R"({"id":"3002","parse_type":"0","source_url":"http://s/good",
                  "video_urls":{"sd":"http://old/sd","multi_mp4_hd":[{"url":"http://old/1"}]},
                  "video_sizes":{"sd":"10","multi_mp4_hd":"20"}})"));
    // Keeps the first record alive to tell a rewrite in place from a replacement: the script round
    // changes this very object, the server round swaps the pointer.
    const std::shared_ptr<KXVideoDatas> original = player->video;
    int started = 0;
    VideoCommonApi::doVideoPlayErrorFlowWithPlayer(player, original, {}, {}, [&] { ++started; });
    ASSERT_TRUE(ui::test::runUntil([&] { return started == 1; }, 10000));
    ASSERT_TRUE(player->answer);
    EXPECT_EQ(original->video_urls->hd, "http://127.0.0.1/new-hd.mp4");
    EXPECT_EQ(original->video_urls->sd, "") << "cleared; the vd 4 entry changes nothing";
    EXPECT_TRUE(original->video_urls->multi_mp4_hd.isEmpty());
    EXPECT_EQ(original->video_sizes->sd, "");
    EXPECT_EQ(original->video_sizes->multi_mp4_hd, "20") << "segment sizes are left";
    ASSERT_TRUE(ui::test::runUntil([&] { return reportsTo("/videolua") == 1; }));

    // The second failure goes to the server, whose fresh record replaces it.
    VideoCommonApi::doVideoPlayErrorFlowWithPlayer(player, original, {}, {}, [&] { ++started; });
    ASSERT_TRUE(ui::test::runUntil([&] { return started == 2; }, 10000));
    EXPECT_NE(player->video, original);
    EXPECT_EQ(player->video->last_parse_time, "1600000000");
    EXPECT_EQ(player->state, KXVideoPlayFlowServer) << "the fresh record's parse_type";
    // With last set, another failure of this player would step down or go to the web, as the final
    // rows of the table above show, and not ask the server again.
    EXPECT_TRUE(player->last);
}

TEST_F(VideoCommonApiTest, ADelayedAnswerAsksAgainAfterItsSecondsAndAFailedRequestOfflineOffersNothing)
{
    // These lists stand in for a timer: the flow hands over its wait and its block, and the test
    // decides when the time is over, without sleeping.
    QList<int> waits;
    QList<VideoCommonApi::Block> pending;
    VideoCommonApi::setDelayRunnerForTests([&](int ms, VideoCommonApi::Block block) {
        waits.append(ms);
        pending.append(std::move(block));
    });
    auto player = std::make_shared<FakeErrorFlow>(video(R"({"id":"3003","parse_type":"1"})"));
    int delayed = 0;
    int goWeb = 0;
    VideoCommonApi::doVideoPlayErrorFlowWithPlayer(player, player->video, [&] { ++goWeb; }, [&] { ++delayed; }, {});
    ASSERT_TRUE(ui::test::runUntil([&] { return !waits.isEmpty(); }));
    EXPECT_EQ(waits, QList<int>{1000});
    EXPECT_EQ(delayed, 0) << "not before the wait is over";
    pending.takeFirst()();
    EXPECT_EQ(delayed, 1);
    // Waiting is not a failure: the player is neither stopped nor restarted.
    EXPECT_TRUE(player->log.isEmpty());

    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    auto offline = std::make_shared<FakeErrorFlow>(video(R"({"id":"3002","parse_type":"1"})"));
    VideoCommonApi::doVideoPlayErrorFlowWithPlayer(offline, offline->video, [&] { ++goWeb; }, {}, {});
    ASSERT_TRUE(ui::test::runUntil([&] { return !offline->log.isEmpty(); }));
    EXPECT_EQ(offline->log, QStringList{"stopLoading"});
    // Unlike a goweb answer, which stops loading and calls the web block, a failed request only
    // stops loading. That is why the wait above watches the log and not a block count.
    EXPECT_EQ(goWeb, 0);
}
