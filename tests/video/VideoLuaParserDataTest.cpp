// The parse_video answer as the script facade hands it over: the records a
// script's JSON becomes, the error answer, and the bundled script's reading
// of a source page served by the development server.
#include "video/VideoLuaParserData.h"

#include "VideoParserFixture.h"

#include "video/KXVideoParserManager.h"

#include "../core/QStringPrinter.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// The base SetUp has already pointed the bundle at a generated one and reset the shared facade, so
// each test starts without a script from the test before. Within one test the facade stays the
// same, and what an earlier script defined is still there when the next one loads.
class VideoLuaParserDataTest : public videoparsertest::VideoParserFixture {
protected:
    // Loads the script as the installed parser and calls parse_video once.
    KXResponse parseWith(const QByteArray &script, const QString &sourceUrl = "http://127.0.0.1/page")
    {
        // Each call overwrites the same file and loads it again, so in a table of cases the new
        // parse_video takes the place of the previous one.
        const QString path = sandbox.writeFile("scripts/parser.lua", script);
        luaMain::shareInstance().loadLuaWithPath(path);
        // The optional tells "not answered yet" from an answer that is empty. If nothing comes
        // within 5 seconds the caller gets a default KXResponse, and its own checks report the
        // failure.
        std::optional<KXResponse> answer;
        KXVideoParserManager::parseVideo(sourceUrl, [&](const KXResponse &r) { answer = r; });
        ui::test::runUntil([&] { return answer.has_value(); }, 5000);
        return answer.value_or(KXResponse());
    }
    // Wraps the JSON in a Lua long bracket, which takes quotes and backslashes as they stand. The
    // text must not contain two closing square brackets in a row: a nested array such as [[1]]
    // would end the Lua string early.
    static QByteArray answering(const QByteArray &json)
    {
        return "function parse_video(request, handle) return [[" + json + "]] end";
    }
};

} // namespace

// Keys the record has a field for go to that field, the others stay in extrInfo. So "from" is
// found there, while msg and code are not repeated in it.
TEST_F(VideoLuaParserDataTest, AnswersBecomeRecordsWithTheirAddressesAndTheRestInExtrInfo)
{
    const struct {
        const char *desc;
        QByteArray json;
        QString msg, code;
        QStringList vds;
        QVariantMap extrInfo;
        // In these cases a record is resolved when its code is "0", however many addresses it has:
        // the answer without a list still counts, the one with code "1" does not.
        bool resolved;
    } cases[] = {
        {"two resolutions", R"({"msg":"ok","code":"0","list":[{"vd":"1","sd_url":"a"},{"vd":"2","hd_url":"b"}]})",
         "ok", "0", {"1", "2"}, {}, true},
        {"no list", R"({"msg":"ok","code":"0","from":"x"})", "ok", "0", {}, {{"from", "x"}}, true},
        {"an empty list stays in extrInfo", R"({"msg":"ok","code":"0","list":[]})", "ok", "0", {},
         {{"list", QVariantList()}}, true},
        {"a resolution the caller ignores is kept", R"({"msg":"ok","code":"0","list":[{"vd":"4","url":"c"}]})",
         "ok", "0", {"4"}, {}, true},
        {"the code as a number", R"({"msg":"ok","code":0})", "ok", "0", {}, {}, true},
        {"a failure", R"({"msg":"no address","code":"1"})", "no address", "1", {}, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        const auto record = parseWith(answering(c.json)).as<VideoLuaParserData>();
        // Ends the whole test, not just this case, because the lines below dereference the record.
        ASSERT_TRUE(record);
        EXPECT_EQ(record->msg, c.msg);
        EXPECT_EQ(record->code, c.code);
        QStringList vds;
        // Collected in list order, so the one comparison covers the number, the order and the
        // values of the entries.
        for (const auto &entry : record->list.records())
            vds << entry->vd;
        EXPECT_EQ(vds, c.vds);
        EXPECT_EQ(record->extrInfo().toMap(), c.extrInfo);
        EXPECT_EQ(record->isResolved(), c.resolved);
    }

    // The same split applies one level down: shd_url has a field in the entry, "q" has none and
    // stays in the entry's own extrInfo as the number 1. A field the JSON leaves out, here sd_url,
    // reads as an empty string.
    const auto record = parseWith(answering(R"({"msg":"ok","code":"0","list":[{"vd":"3","shd_url":"s","q":1}]})"))
                            .as<VideoLuaParserData>();
    ASSERT_TRUE(record);
    const auto entry = record->list.recordAt(0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->shd_url, "s");
    EXPECT_EQ(entry->sd_url, "");
    EXPECT_EQ(entry->extrInfo().toMap(), (QVariantMap{{"q", 1}}));
}

TEST_F(VideoLuaParserDataTest, TheScriptGetsTheSourceAsJsonAndAMissingFunctionGivesTheErrorAnswer)
{
    // The one parameter is {"url": source}; the handle text follows it.
    const auto echoed = parseWith(R"(local cjson = require "cjson"
function parse_video(request, handle)
    return cjson.encode({msg = "ok", code = "0", list = {{vd = "1", sd_url = cjson.decode(request).url .. "#" .. handle}}})
end)",
                                  "http://127.0.0.1/a?b=%d")
                            .as<VideoLuaParserData>();
    ASSERT_TRUE(echoed);
    ASSERT_TRUE(echoed->list.recordAt(0));
    // The source carries "%d" and a query to show that it reaches the script unchanged and is not
    // taken for a format string. The handle's text cannot be predicted, so only the part up to "#"
    // is compared.
    EXPECT_TRUE(echoed->list.recordAt(0)->sd_url.startsWith("http://127.0.0.1/a?b=%d#"));

    // The echo script above has defined parse_video in this same facade, so the function has to be
    // set to nil for the call to find none. The answer is then a plain map with a code and no
    // record.
    const KXResponse missing = parseWith("parse_video = nil");
    EXPECT_FALSE(missing.record());
    EXPECT_EQ(missing.object().toMap(), (QVariantMap{{"code", "800"}}));
}

// The bundled script's page reading on its own: the served source page gives
// its two addresses.
TEST_F(VideoLuaParserDataTest, TheBundledScriptReadsTheServedSourcePage)
{
    // SetUp switched the bundle to a generated one with a stand-alone main.lua; previousBundle
    // still holds the path from before, where the real script lies.
    const QString bundled = previousBundle + "/LuaResource/main.lua";
    ASSERT_TRUE(QFile::exists(bundled));
    luaMain::shareInstance().loadLuaWithPath(bundled);
    testsupport::DevServer &server = testsupport::DevServer::shared();
    const QString page = "/files/web/page.html?source=3003";
    int status = 0;
    // The test fetches the page itself and hands its text to the script, so this test covers the
    // reading alone.
    const QByteArray html = server.get(page, &status);
    ASSERT_EQ(status, 200);

    const struct {
        const char *desc;
        QByteArray html;
        QStringList addresses; // sd, hd
        QString code;
    } cases[] = {
        {"the served page", html, {server.baseUrl() + "/files/video/hero.mp4", server.baseUrl() + "/files/video/hero.mp4"}, "0"},
        {"a page without sources", "<html><body><p>none</p></body></html>", {}, "1"},
        {"an absolute address and a resolution nobody plays",
         R"(<a class="video-source" data-vd="3" href="http://cdn.example/x.mp4">x</a><a class="video-source" data-vd="9" href="/y">y</a>)",
         {"http://cdn.example/x.mp4"}, "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        std::shared_ptr<VideoLuaParserData> answer;
        // Called by name and past the parser manager, so the record class has to be passed along
        // for the answer to become a VideoLuaParserData.
        luaMain::shareInstance().callFunction(
            "parse_video_page", {QString::fromUtf8(c.html), server.baseUrl() + page},
            [&](const KXResponse &r) { answer = r.as<VideoLuaParserData>(); }, KXObjectClass::of<VideoLuaParserData>());
        // Waits for the record and not just for the callback: an answer that does not turn into a
        // record also ends in the failed check below.
        ui::test::runUntil([&] { return answer != nullptr; }, 5000);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->code, c.code);
        QStringList addresses;
        // Joins the three address fields because the cases name no field. An entry with one
        // address gives exactly that address; an entry with two would give a run-on text and fail.
        // The link with data-vd "9" must leave no entry at all.
        for (const auto &entry : answer->list.records())
            addresses << entry->sd_url + entry->hd_url + entry->shd_url;
        EXPECT_EQ(addresses, c.addresses);
    }
}

// The whole call through the bundled script: it fetches the source page with
// the scripts' HTTP module and answers through lhc from the fetch's callback.
TEST_F(VideoLuaParserDataTest, TheBundledScriptFetchesTheSourcePageAndAnswersItsAddresses)
{
    const QString bundled = previousBundle + "/LuaResource/main.lua";
    ASSERT_TRUE(QFile::exists(bundled));
    luaMain::shareInstance().loadLuaWithPath(bundled);
    testsupport::DevServer &server = testsupport::DevServer::shared();
    const QString video = server.baseUrl() + "/files/video/hero.mp4";

    const struct {
        const char *desc;
        QString source;
        // "0" goes with addresses found, "1" with a page that was asked for but is not there, "2"
        // with a connection that could not be made.
        QString code;
        QStringList addresses; // sd, hd
    } cases[] = {
        {"the served page", server.baseUrl() + "/files/web/page.html?source=3003", "0", {video, video}},
        {"a page that is not there", server.baseUrl() + "/files/web/missing.html", "1", {}},
        {"nobody listening", "http://127.0.0.1:1/page.html", "2", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        std::optional<KXResponse> response;
        KXVideoParserManager::parseVideo(c.source, [&](const KXResponse &r) { response = r; });
        ui::test::runUntil([&] { return response.has_value(); }, 10000);
        ASSERT_TRUE(response.has_value());
        const auto answer = response->as<VideoLuaParserData>();
        // The failures must come as records too, with a code and an empty list, unlike the bare
        // map a missing function gives.
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->code, c.code);
        QStringList addresses;
        for (const auto &entry : answer->list.records())
            addresses << entry->sd_url + entry->hd_url + entry->shd_url;
        EXPECT_EQ(addresses, c.addresses);
    }
}
