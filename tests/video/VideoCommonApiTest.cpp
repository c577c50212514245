// Resolving a record's addresses on the device, and the play-error flow
// without a player.
#include "VideoScreenFixture.h"

#include "video/VideoCommonApi.h"

#include "ui/testing/EventLoop.h"

class VideoCommonApiTest : public videotest::VideoScreenFixture {};

TEST_F(VideoCommonApiTest, WithoutAPlayerTheFlowGoesStraightToTheWebPage)
{
    int goWeb = 0;
    int started = 0;
    VideoCommonApi::doVideoPlayErrorFlowWithPlayer(nullptr, record(R"({"id":"1"})"), [&] { ++goWeb; }, {},
                                                   [&] { ++started; });
    EXPECT_EQ(goWeb, 1);
    EXPECT_EQ(started, 0);
}

TEST_F(VideoCommonApiTest, ResolvingSucceedsOnlyWithSomethingToResolveAndAlwaysLater)
{
    const struct {
        const char *desc;
        QString json;
        bool resolves;
    } cases[] = {
        {"no record", "", false},
        {"nothing at all", R"({"id":"1"})", false},
        {"blank addresses", R"({"id":"1","source_url":" ","video_urls":{"hd":""}})", false},
        {"the source page", R"({"id":"1","parse_type":"2","source_url":"{{base}}/files/web/page.html"})", true},
        {"an address", R"({"id":"1","video_urls":{"shd":"{{base}}/files/video/hero.mp4"}})", true},
        {"a segment", R"({"id":"1","video_urls":{"multi_mp4_sd":[{"url":"{{base}}/files/video/hero.mp4"}]}})", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        int successes = 0;
        int errors = 0;
        VideoCommonApi::luaParserVideoWithVideoData(c.json.isEmpty() ? nullptr : record(c.json),
                                                    [&] { ++successes; }, [&] { ++errors; });
        EXPECT_EQ(successes + errors, 0) << "on a later turn";
        EXPECT_TRUE(ui::test::runUntil([&] { return successes + errors > 0; }));
        ui::test::runFor(10);
        EXPECT_EQ(successes, c.resolves ? 1 : 0);
        EXPECT_EQ(errors, c.resolves ? 0 : 1);
    }
}
