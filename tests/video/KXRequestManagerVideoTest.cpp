// "video.get" against the development server: what it sends and where, the
// record each fixture id answers, and the failures it passes on.
#include "video/KXRequestManager+Video.h"
#include "video/KXVideoDatas.h"
#include "video/KXVideoReparse.h"
#include "video/KXVideoResolution.h"
#include "video/KXVideoParserManager.h"

#include "core/KXAppEngine.h"
#include "../core/QStringPrinter.h"
#include "network/KXRequestObject.h"
#include "script/LuaUpdateData.h"
#include "script/luaMain.h"

#include "foundation/Reachability.h"
#include "support/DevServer.h"
#include "../network/RequestOutcome.h"
#include "support/TempSandbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using testsupport::DevServer;

using VideoRequestOutcome = testsupport::RequestOutcome;

// Gives a test a running request environment and a fresh shared luaMain. The instance is dropped
// before and after a test because it holds state between calls: the wrapper test stores update
// data with version "7" in it, and a later test that read that version would depend on the order
// in which tests run.
class KXRequestManagerVideoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion inside setUp() returns from that helper alone. The macro ends SetUp()
        // as well, and gtest then skips the test body but still calls TearDown().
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
        // The lambda borrows id by reference, which holds because the request has run to its end
        // before this call returns. The two callbacks are moved on into the request, so the counts
        // in the outcome come from what the request itself calls.
        return testsupport::runStartedRequest([&](KXSuccess success, KXFailure failure) {
            return KXRequestManagerTemp::getVideoSourceItemID(id, std::move(success), std::move(failure));
        });
    }

    // Declared before m_requests, so it is built first and destroyed last. gtest destroys the
    // fixture after TearDown(), so the folder is still there while the shared instance is dropped.
    testsupport::TempSandbox sandbox;

private:
    testsupport::RequestEnvironment m_requests;
};

} // namespace

// Takes one fixture id per row through the whole path: request, reply, record, then the addresses
// and sizes read from the record, and last the request the server logged. A row's failure carries
// its description through SCOPED_TRACE.
TEST_F(KXRequestManagerVideoTest, EachFixtureIdAnswersItsRecordFromTheVideoScriptServer)
{
    using R = KXVideoResolution::Resolution;
    // Built at run time from the server's own base address, so the expected text follows wherever
    // the server listens.
    const QString clip = DevServer::shared().baseUrl() + "/files/video/hero.mp4";
    const struct {
        const char *desc;
        QString id;
        QString parseType;
        QString isLive;
        // Compared as a list, so the order counts as well as the content: "3001" must give SD
        // before HD.
        QList<R> playable;
        // Bytes expected for the SD clip, such as 10485760 (10 × 1024 × 1024) for "3001". The rows
        // whose playable list lacks SD expect -1, which tells an unknown size from a size of zero.
        qint64 sdSize;
    } cases[] = {
        {"addresses as they are", "3001", "0", "0", {KXVideoResolution::SD, KXVideoResolution::HD}, 10485760},
        {"resolved by the server", "3002", "1", "0", {KXVideoResolution::HD}, -1},
        {"to be resolved on the device, in segments", "3003", "2", "0", {KXVideoResolution::SD}, 8388608},
        {"live", "3004", "1", "1", {KXVideoResolution::HD}, -1},
        {"only super-high", "3007", "1", "0", {KXVideoResolution::SHD}, -1},
    };
    // The two checks below give the later path comparison its meaning. If the path were empty or
    // the same as the game server's, a request sent to the wrong server could still match.
    const QString videoServerPath = QUrl(KXAppEngine::urlForApiType(KXApiTypeVideoLua)).path();
    ASSERT_FALSE(videoServerPath.isEmpty());
    ASSERT_NE(videoServerPath, QUrl(KXAppEngine::urlForGame()).path());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // Clears the requests logged by the row before. Without it the second row would find two
        // "video.get" requests and fail the size check further down.
        DevServer::shared().reset();
        const VideoRequestOutcome outcome = fetch(c.id);
        // Exactly one success: a callback that fired twice would give 2. Being an ASSERT, it
        // leaves the whole test, so the rows after a failing one do not run.
        ASSERT_EQ(outcome.successes, 1) << outcome.error.localizedDescription().toStdString();

        const auto video = KXVideoDatas::createWithDictionary(outcome.reply.value("data"));
        ASSERT_TRUE(video);
        EXPECT_EQ(video->id, c.id);
        EXPECT_EQ(video->parse_type, c.parseType);
        EXPECT_EQ(video->is_live, c.isLive);
        EXPECT_EQ(KXVideoResolution::withAddress(*video), c.playable);
        // Goes through the expected resolutions, not the reported ones, so an address is checked
        // for exactly what the row promises, for example SD and HD for "3001".
        for (R r : c.playable)
            EXPECT_EQ(KXVideoResolution::address(*video, r), clip) << "every address is the served clip";
        EXPECT_EQ(KXVideoResolution::size(*video, KXVideoResolution::SD), c.sdSize);
        EXPECT_FALSE(video->source_url.isEmpty());

        const QList<QJsonObject> sent = DevServer::shared().requestsFor("video.get");
        ASSERT_EQ(sent.size(), 1);
        // The path shows which server was chosen, since two servers could otherwise log the same
        // action name.
        EXPECT_EQ(sent.first().value("path").toString(), videoServerPath);
        // The installed parser's version: none installed yet, so the bundle's configured one.
        EXPECT_EQ(sent.first().value("params").toObject(), (QJsonObject{{"id", c.id}, {"ver", "1"}}));
    }

    // The clip the records point at is really there to be played.
    int status = 0;
    DevServer::shared().get("/files/video/hero.mp4", &status);
    EXPECT_EQ(status, 200);
}

// The three rows share domain and code, so the message is what tells a withdrawn video from an
// unknown one. The text must arrive unchanged from the server.
TEST_F(KXRequestManagerVideoTest, FailuresCarryTheServersMessage)
{
    const struct {
        const char *desc;
        QString id;
        // Kept apart from id for the last row: the caller passes "<null>", the request carries "",
        // and the server answers as it does for the unknown "9999".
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

// Calls the wrappers one by one and compares action, server path and the complete parameter object
// with the row. Because whole objects are compared, a field that is missing, added or renamed
// fails the row, and so does a number sent where a text is expected.
TEST_F(KXRequestManagerVideoTest, EveryWrapperSendsItsFieldsToItsServer)
{
    namespace V = KXRequestManagerVideo;
    const QString game = QUrl(KXAppEngine::urlForGame()).path();
    const QString script = QUrl(KXAppEngine::urlForApiType(KXApiTypeVideoLua)).path();
    const QString work = QUrl(KXAppEngine::urlForApiType(KXApiTypeVideoWork)).path();
    // The "video.report" action goes to either server depending on the wrapper, so the path is
    // what separates those rows. Equal paths would make that check empty.
    ASSERT_NE(script, work);
    // Two versions are in play: this one is expected as lua_version in the error report, while
    // "7", set below, is expected as ver in the script report. The check that they differ makes a
    // mix-up of the two visible.
    const QString parserVersion = KXVideoParserManager::installedVersion();
    // The script report names the general script package, not the parser.
    auto general = LuaUpdateData::createWithDictionary(QVariantMap{{"version", "7"}});
    luaMain::shareInstance().setUpdateData(general);
    ASSERT_NE(parserVersion, "7");
    const struct {
        // Looks up the logged request and labels the trace. Four rows share "video.report", so a
        // failure there is told apart by its path and parameters.
        const char *action;
        testsupport::RequestCall call;
        QString path;
        // The complete set of expected fields. "<null>" for lastId is expected as "", and an empty
        // videoType is still sent as an empty text, not left out.
        QJsonObject params;
    } cases[] = {
        {"supersubject.getheaderbyalias", [](KXSuccess s, KXFailure f) { return V::videoGetheaderByalias(s, f); },
         game, {{"alias", "subject_video"}}},
        {"supersubject.list", [](KXSuccess s, KXFailure f) { return V::videoList("11", "<null>", s, f); }, game,
         {{"subId", "11"}, {"lastId", ""}}},
        {"supersubject.info", [](KXSuccess s, KXFailure f) { return V::videoInfo("12", s, f); }, game,
         {{"subId", "12"}}},
        {"supersubject.getsub", [](KXSuccess s, KXFailure f) { return V::videoGetSub("13", s, f); }, game,
         {{"parentId", "13"}}},
        {"supersubject.detail", [](KXSuccess s, KXFailure f) { return V::videoDetail("7001", s, f); }, game,
         {{"objId", "7001"}}},
        {"video.hotsearch", [](KXSuccess s, KXFailure f) { return V::videoHotsSearch(s, f); }, game, {}},
        {"supersubject.search", [](KXSuccess s, KXFailure f) { return V::videoSearch("英雄", "5", s, f); }, game,
         {{"alias", "subject_video"}, {"keyword", "英雄"}, {"lastId", "5"}}},
        {"video.report", [](KXSuccess s, KXFailure f) { return V::videoReparse("3001", "", "1500000000", s, f); },
         work, {{"id", "3001"}, {"videoType", ""}, {"parseTime", "1500000000"}}},
        {"video.report",
         [](KXSuccess s, KXFailure f) {
             // The extra map adds fields but cannot replace the wrapper's own: its id "9" loses to
             // the argument "3001", while extra "x" goes through. The row after this one passes a
             // text in place of the map, and it adds nothing.
             return V::videoReparse("3001", "", "1500000000", QVariantMap{{"id", "9"}, {"extra", "x"}}, s, f);
         },
         work, {{"id", "3001"}, {"videoType", ""}, {"pareseTime", "1500000000"}, {"extra", "x"}}},
        {"video.report",
         [](KXSuccess s, KXFailure f) { return V::videoReparse("3001", "", "1", QString("not a map"), s, f); }, work,
         {{"id", "3001"}, {"videoType", ""}, {"pareseTime", "1"}}},
        {"video.report",
         [](KXSuccess s, KXFailure f) { return V::videoReport("3003", "{}", "客户端解析成功", "http://s/p", s, f); },
         script, {{"id", "3003"}, {"data", "{}"}, {"reason", "客户端解析成功"}, {"url", "http://s/p"}, {"ver", "7"}}},
        {"video.errorReport",
         [](KXSuccess s, KXFailure f) {
             // The values are given by position: error text, network, parse type, quality, source,
             // page address, address type. The wrapper adds lua_version itself, so seven values go
             // in and eight fields go out.
             return V::videoErrorReport({"timeout", "ReachableViaWiFi", "0", "1", "http://a/hd.mp4", "http://s/p", ""},
                                        s, f);
         },
         script,
         {{"error_content", "timeout"}, {"lua_version", parserVersion}, {"network", "ReachableViaWiFi"},
          {"parse_type", "0"}, {"quality", "1"}, {"source", "http://a/hd.mp4"}, {"url", "http://s/p"},
          {"url_type", ""}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        DevServer::shared().reset();
        const VideoRequestOutcome outcome = testsupport::runStartedRequest(c.call);
        // Success or failure is equally good here, since the subject is what was sent. The sum
        // still demands that exactly one callback came, once.
        EXPECT_EQ(outcome.successes + outcome.failures, 1);
        const QList<QJsonObject> sent = DevServer::shared().requestsFor(c.action);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.first().value("path").toString(), c.path);
        EXPECT_EQ(sent.first().value("params").toObject(), c.params)
            << QJsonDocument(sent.first().value("params").toObject()).toJson().toStdString();
    }
}

// Follows the server's decisions for a video whose parsing is reported as stale. The answer
// depends on how often the same id was asked, so the order of the calls in this test is part of
// it.
TEST_F(KXRequestManagerVideoTest, ReparseAnswersPerVideoUntilReset)
{
    const auto reparse = [](const QString &id) {
        return testsupport::runStartedRequest([&](KXSuccess s, KXFailure f) {
            return KXRequestManagerVideo::videoReparse(id, "", "1500000000", s, f);
        });
    };
    // Gives null when the reply is not a KXVideoReparse or has no data, since the dynamic cast
    // yields null for another type.
    const auto decision = [](const VideoRequestOutcome &o) {
        const auto reply = std::dynamic_pointer_cast<KXVideoReparse>(o.record);
        return reply && reply->data ? reply->data : nullptr;
    };
    // No reset between the rounds, because the server counts them: the first two requests for
    // "3003" answer a delay of "1", and the third gives the record with an empty delay.
    for (const char *type : {"requestDelay", "requestDelay", "videoInfo"}) {
        SCOPED_TRACE(type);
        const auto data = decision(reparse("3003"));
        ASSERT_TRUE(data);
        EXPECT_EQ(data->type, type);
        EXPECT_EQ(data->delayTime, QString(type) == "requestDelay" ? "1" : "");
    }
    // "3002" gets its record on the first request, right after three for "3003". The time it
    // carries, 1600000000, is later than the 1500000000 sent with the request.
    const auto fresh = decision(reparse("3002"));
    ASSERT_TRUE(fresh && fresh->videoInfo);
    EXPECT_EQ(fresh->type, "videoInfo");
    EXPECT_EQ(fresh->videoInfo->id, "3002");
    EXPECT_EQ(fresh->videoInfo->last_parse_time, "1600000000") << "a fresh record, not the stale one";
    EXPECT_EQ(decision(reparse("3004"))->type, "goweb");

    // Without the reset this would be the fourth request for "3003". The delay coming back shows
    // that the count was cleared.
    DevServer::shared().reset();
    EXPECT_EQ(decision(reparse("3003"))->type, "requestDelay") << "counts start again after reset";
}

// Sends one report of either kind and then reads them back through the server's listing. What the
// two requests answer is not looked at, as the listing is the evidence.
TEST_F(KXRequestManagerVideoTest, ReportsAreKeptAndListed)
{
    testsupport::runStartedRequest([](KXSuccess s, KXFailure f) {
        return KXRequestManagerVideo::videoReport("3003", "{\"code\":\"0\"}", "播放解析成功", "http://s/p", s, f);
    });
    testsupport::runStartedRequest([](KXSuccess s, KXFailure f) {
        return KXRequestManagerVideo::videoErrorReport({"failed", "", "2", "0", "http://a/sd", "http://s/p", ""}, s, f);
    });
    int status = 0;
    // A body that is not JSON gives an empty object, and the lists read from it are empty too, so
    // the size checks below would catch it.
    const QJsonObject listed =
        QJsonDocument::fromJson(DevServer::shared().get("/api/devserver.videoreports", &status)).object();
    ASSERT_EQ(status, 200);
    const QJsonObject data = listed.value("data").toObject();
    const QJsonArray scripts = data.value("scriptReports").toArray();
    const QJsonArray errors = data.value("errorReports").toArray();
    // One entry in either list also shows that the server keeps the two kinds apart. The checks
    // come before at(0) so that a missing report fails here and not as an empty field.
    ASSERT_EQ(scripts.size(), 1);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(scripts.at(0).toObject().value("reason").toString(), "播放解析成功");
    EXPECT_EQ(errors.at(0).toObject().value("network").toString(), "") << "an unknown network goes empty";
    EXPECT_EQ(errors.at(0).toObject().value("quality").toString(), "0");
}
