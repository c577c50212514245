// The video records the match page's sources resolve to on the development
// server: the replay, the live playlist, the hidden live source and the one
// the match names without an address, under their ids with or without the
// "v" the match record puts before them.
#include "video/KXRequestManager+Video.h"

#include "../core/QStringPrinter.h"
#include "../network/RequestOutcome.h"

#include "support/DevServer.h"
#include "support/TempSandbox.h"

#include <gtest/gtest.h>

namespace {

class MatchVideoSourcesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(m_requests.setUp()); }
    void TearDown() override { m_requests.tearDown(); }

private:
    testsupport::TempSandbox m_sandbox;
    testsupport::RequestEnvironment m_requests;
};

TEST_F(MatchVideoSourcesTest, EachMatchSourceAnswersItsRecord)
{
    const QString base = testsupport::DevServer::shared().baseUrl();
    const struct {
        QString id;
        QString isLive;
        QString sd, hd;
    } cases[] = {
        {"3101", "0", base + "/files/video/hero.mp4", base + "/files/video/hero.mp4"},
        {"v3101", "0", base + "/files/video/hero.mp4", base + "/files/video/hero.mp4"},
        {"v3102", "1", "", base + "/live/9001/index.m3u8"},
        {"v3103", "1", "", base + "/files/video/hls/index.m3u8"},
        {"v3104", "1", "", base + "/files/video/hero.mp4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        const auto outcome = testsupport::runStartedRequest([&](KXSuccess s, KXFailure f) {
            return KXRequestManagerTemp::getVideoSourceItemID(c.id, std::move(s), std::move(f));
        });
        ASSERT_EQ(outcome.successes, 1);
        const QVariantMap data = outcome.data();
        EXPECT_EQ(data.value("id").toString(), c.id);
        EXPECT_EQ(data.value("is_live").toString(), c.isLive);
        EXPECT_EQ(data.value("video_urls").toMap().value("sd").toString(), c.sd);
        EXPECT_EQ(data.value("video_urls").toMap().value("hd").toString(), c.hd);
        EXPECT_FALSE(data.value("source_url").toString().isEmpty());
    }
    const auto unknown = testsupport::runStartedRequest([](KXSuccess s, KXFailure f) {
        return KXRequestManagerTemp::getVideoSourceItemID("v3105", std::move(s), std::move(f));
    });
    EXPECT_EQ(unknown.failures, 1);
}

} // namespace
