// "video.get" against the development server: what it sends and where, the
// record each fixture id answers, and the failures it passes on.
#include "video/KXRequestManager+Video.h"
#include "video/KXVideoDatas.h"
#include "video/KXVideoResolution.h"

#include "core/KXAppEngine.h"
#include "../core/QStringPrinter.h"
#include "network/KXRequestObject.h"
#include "script/luaMain.h"

#include "foundation/Reachability.h"
#include "support/DevServer.h"
#include "../network/RequestOutcome.h"
#include "support/TempSandbox.h"

#include <QJsonObject>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using testsupport::DevServer;

using VideoRequestOutcome = testsupport::RequestOutcome;

class KXRequestManagerVideoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_requests.setUp());
        luaMain::resetSharedInstanceForTests();
    }
    void TearDown() override
    {
        m_requests.tearDown();
        luaMain::resetSharedInstanceForTests(); // it read this test's sandbox
    }

    // Sends "video.get" for the id and runs it to its end, and a moment more
    // so that a second callback would show.
    static VideoRequestOutcome fetch(const QString &id)
    {
        return testsupport::runStartedRequest([&](KXSuccess success, KXFailure failure) {
            return KXRequestManagerTemp::getVideoSourceItemID(id, std::move(success), std::move(failure));
        });
    }

    testsupport::TempSandbox sandbox;

private:
    testsupport::RequestEnvironment m_requests;
};

} // namespace

TEST_F(KXRequestManagerVideoTest, EachFixtureIdAnswersItsRecordFromTheVideoScriptServer)
{
    using R = KXVideoResolution::Resolution;
    const QString clip = DevServer::shared().baseUrl() + "/files/video/hero.mp4";
    const struct {
        const char *desc;
        QString id;
        QString parseType;
        QString isLive;
        QList<R> playable;
        qint64 sdSize;
    } cases[] = {
        {"addresses as they are", "3001", "0", "0", {KXVideoResolution::SD, KXVideoResolution::HD}, 10485760},
        {"resolved by the server", "3002", "1", "0", {KXVideoResolution::HD}, -1},
        {"to be resolved on the device, in segments", "3003", "2", "0", {KXVideoResolution::SD}, 8388608},
        {"live", "3004", "1", "1", {KXVideoResolution::HD}, -1},
    };
    const QString videoServerPath = QUrl(KXAppEngine::urlForApiType(KXApiTypeVideoLua)).path();
    ASSERT_FALSE(videoServerPath.isEmpty());
    ASSERT_NE(videoServerPath, QUrl(KXAppEngine::urlForGame()).path());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        DevServer::shared().reset();
        const VideoRequestOutcome outcome = fetch(c.id);
        ASSERT_EQ(outcome.successes, 1) << outcome.error.localizedDescription().toStdString();

        const auto video = KXVideoDatas::createWithDictionary(outcome.reply.value("data"));
        ASSERT_TRUE(video);
        EXPECT_EQ(video->id, c.id);
        EXPECT_EQ(video->parse_type, c.parseType);
        EXPECT_EQ(video->is_live, c.isLive);
        EXPECT_EQ(KXVideoResolution::withAddress(*video), c.playable);
        for (R r : c.playable)
            EXPECT_EQ(KXVideoResolution::address(*video, r), clip) << "every address is the served clip";
        EXPECT_EQ(KXVideoResolution::size(*video, KXVideoResolution::SD), c.sdSize);
        EXPECT_FALSE(video->source_url.isEmpty());

        const QList<QJsonObject> sent = DevServer::shared().requestsFor("video.get");
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.first().value("path").toString(), videoServerPath);
        // The installed parser's version: none installed yet, so the bundle's configured one.
        EXPECT_EQ(sent.first().value("params").toObject(), (QJsonObject{{"id", c.id}, {"ver", "1"}}));
    }

    // The clip the records point at is really there to be played.
    int status = 0;
    DevServer::shared().get("/files/video/hero.mp4", &status);
    EXPECT_EQ(status, 200);
}

TEST_F(KXRequestManagerVideoTest, FailuresCarryTheServersMessage)
{
    const struct {
        const char *desc;
        QString id;
        QString sentId;
        QString message;
    } cases[] = {
        {"a video taken down", "3005", "3005", "视频已下架"},
        {"an unknown video", "9999", "9999", "视频不存在"},
        {"a \"<null>\" id goes out empty", "<null>", "", "视频不存在"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        DevServer::shared().reset();
        const VideoRequestOutcome outcome = fetch(c.id);
        ASSERT_EQ(outcome.failures, 1);
        EXPECT_EQ(outcome.error.domain(), "BussinessErrorDoman");
        EXPECT_EQ(outcome.error.code(), -2);
        EXPECT_EQ(outcome.error.localizedDescription(), c.message);
        const QList<QJsonObject> sent = DevServer::shared().requestsFor("video.get");
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.first().value("params").toObject().value("id").toString(), c.sentId);
    }
}
