// The guide's requests against the development server's request log: the
// action, the parameters exactly, the server they go to, the reply class and
// what the server's guide actions answer.
#include "guide/KXRequestManager+Strategy.h"
#include "guide/KXRequestManager+temp.h"
#include "guide/model/VZSubjectDetailBlock.h"

#include "script/LuaUpdateData.h"
#include "script/luaMain.h"

#include "core/KXAppEngine.h"
#include "core/LogCapture.h"
#include "core/QStringPrinter.h"

#include "../network/RequestOutcome.h"
#include "support/DevServer.h"
#include "support/TempSandbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using testsupport::DevServer;
using testsupport::RequestCall;
using testsupport::RequestOutcome;
namespace S = KXRequestManagerStrategy;
namespace T = KXRequestManagerTemp;

// The message counted in the captured log. The tables expect one occurrence for each null string
// argument, which then goes out as an empty string.
const QString kGuideScreened = QStringLiteral("参数有误，已自动替换,请检查");

// The value is wrapped in an array because a QJsonDocument needs an array or object at its root.
// QJsonObject keeps its keys sorted, so the order of the parameters plays no part: type "1" and id
// "3" give [{"id":"3","type":"1"}] whichever was inserted first.
QString guideJson(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

// A reply parsed into a record answers with the class name from its fields; one without a record
// answers "(raw)", the mark the tables use for untyped replies.
QString guideReplyClass(const RequestOutcome &outcome)
{
    return outcome.record ? outcome.record->recordFields().className() : QStringLiteral("(raw)");
}

// The ids of the reply's data list, "|"-joined.
QString guideIds(const QVariantList &items, const char *key = "id")
{
    // An item without the key adds an empty entry instead of being skipped, so a wrong key shows
    // up as bare separators. An empty list gives the empty string, which is what the unknown alias
    // expects.
    QStringList ids;
    for (const QVariant &item : items)
        ids << item.toMap().value(key).toString();
    return ids.join('|');
}

// Each test drives real calls through sent(), which does the checks common to all requests and
// returns the outcome, so that a test adds just what is special to its reply.
class GuideRequestsTest : public ::testing::Test {
protected:
    // A fatal assertion inside a helper leaves that helper alone. The wrapper makes this function
    // return too, and googletest then skips the test body.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(m_requests.setUp()); }
    void TearDown() override { m_requests.tearDown(); }

    // The one request the call sent, checked for its action, parameters and server.
    static RequestOutcome sent(const char *desc, const RequestCall &call, const QString &action,
                               const QJsonObject &params, const QString &serverUrl, int screened)
    {
        // The server is shared by all the cases, so its log has to start empty: the checks below
        // expect exactly one request and read it at index 0.
        DevServer::shared().reset();
        // Has to exist before the call starts, so that messages logged while the parameters are
        // put together are counted.
        LogCapture log;
        const RequestOutcome outcome = testsupport::runStartedRequest(call);
        // Exactly one success is wanted: a failure gives 0 and a callback fired twice gives 2, and
        // both fail here with the error's text.
        EXPECT_EQ(outcome.successes, 1) << desc << ": " << outcome.error.localizedDescription().toStdString();
        const QJsonArray requests = DevServer::shared().requests();
        EXPECT_EQ(requests.size(), 1) << desc;
        // With an empty log, at(0) gives an undefined value and then an empty object, so the
        // checks below report mismatches instead of crashing.
        const QJsonObject request = requests.at(0).toObject();
        EXPECT_EQ(request.value("action").toString(), action) << desc;
        // Comparing the whole object catches an extra or a missing parameter as well as a wrong
        // one, and also a changed type: "2" and 2 print differently.
        EXPECT_EQ(guideJson(request.value("params")), guideJson(params)) << desc;
        // The path alone tells the game server from the scripts server here; host and port are not
        // compared.
        EXPECT_EQ(request.value("path").toString(), QUrl(serverUrl).path()) << desc;
        EXPECT_EQ(log.all().count(kGuideScreened), screened) << desc;
        return outcome;
    }

    // Declared before the request environment, so it is built first and destroyed last, and the
    // environment lives entirely inside the sandbox.
    testsupport::TempSandbox m_sandbox;
    testsupport::RequestEnvironment m_requests;
};

// One table row per request. A row's parameters are what must reach the server, so a null argument
// in the call stands there as an empty string.
TEST_F(GuideRequestsTest, EachRequestSendsItsParametersAndAnswersItsReplyClass)
{
    // Default-constructed and therefore null, unlike "". Both are sent as an empty string, but the
    // null one is also logged as replaced: the search by alias passes "" and expects 0 messages,
    // the search by subject passes this and expects 1.
    const QString none; // a missing value
    const struct {
        const char *desc;
        // The lambdas take their two callbacks as auto, so a row need not spell out the callback
        // types of the request it wraps.
        RequestCall call;
        QString action;
        QJsonObject params;
        QString replyClass;
        QString ids; // of the reply's data list
        // The number of null arguments in the call, for instance 2 for the comic chapters, where
        // both the subject and the last id are missing.
        int screened;
    } cases[] = {
        {"music headers", [](auto s, auto f) { return S::musicGetheaderByaliasWithSuccess(s, f); },
         "supersubject.getheaderbyalias", {{"alias", "subject_music"}}, "(raw)", "3|31", 0},
        {"wallpaper headers", [](auto s, auto f) { return S::wallpaperGetheaderByaliasWithSuccess(s, f); },
         "supersubject.getheaderbyalias", {{"alias", "subject_wallpaper"}}, "(raw)", "2|21", 0},
        {"the older wallpaper headers", [](auto s, auto f) { return S::wallpaperGetheaderOldByaliasWithSuccess(s, f); },
         "supersubject.getheaderbyalias", {{"alias", "subject_wallpaper_new"}}, "(raw)", "4", 0},
        {"search by alias: keyword, singular",
         [](auto s, auto f) { return S::getSearchSubjectByAlias("subject_guide", "出装", "", s, f); },
         "supersubject.search", {{"alias", "subject_guide"}, {"keyword", "出装"}, {"lastId", ""}}, "VZFeedList",
         "1025|1020|1015|1010|1005|82025|82020|82015|82010|82005", 0},
        {"search by parent: keywords, the subjects",
         [](auto s, auto f) { return S::getSearchSubjectByParentid("82", "打野", "", s, f); },
         "supersubject.searchtopicbysubid", {{"parentId", "82"}, {"keywords", "打野"}, {"lastId", ""}},
         "KXSuperSubjecAliastList", "821", 0},
        {"search by subject, a missing last id",
         [none](auto s, auto f) { return S::getSearchTopicBySubid("84", "连招", none, s, f); },
         "supersubject.searchtopicbysubid", {{"subId", "84"}, {"keywords", "连招"}, {"lastId", ""}}, "VZFeedList",
         "84024|84019|84014|84009|84004", 1},
        {"search every subject, after a post",
         [](auto s, auto f) { return S::getSearchTopicBySubid("", "连招", "84004", s, f); },
         "supersubject.searchtopicbysubid", {{"subId", ""}, {"keywords", "连招"}, {"lastId", "84004"}}, "VZFeedList",
         "821024|821019|821014|821009|821004|822024|822019|822014|822009|822004", 0},
        {"subjects by alias", [](auto s, auto f) { return S::getSubjectListWithalias("subject_guide", s, f); },
         "supersubject.getheaderbyalias", {{"alias", "subject_guide"}}, "KXSuperSubjecAliastList", "1|82", 0},
        {"an unknown alias", [](auto s, auto f) { return S::getSubjectListWithalias("no_such", s, f); },
         "supersubject.getheaderbyalias", {{"alias", "no_such"}}, "KXSuperSubjecAliastList", "", 0},
        {"children of a subject", [](auto s, auto f) { return S::getSubjectListWithParentId("82", s, f); },
         "supersubject.getsub", {{"parentId", "82"}}, "KXSuperSubjecAliastList", "821|822", 0},
        {"play list: id and last_id", [](auto s, auto f) { return S::getTopicPlayListType("1", "3", "310", s, f); },
         "topic.playlist", {{"type", "1"}, {"id", "3"}, {"last_id", "310"}}, "KXPlayDetailList",
         "309|308|307|306|305|304|303|302|301", 0},
        {"posts of a subject, the third page",
         [](auto s, auto f) { return S::getSubjectListWithSubjectId("1", "1006", s, f); }, "supersubject.list",
         {{"subId", "1"}, {"lastId", "1006"}}, "VZFeedList", "1005|1004|1003|1002|1001", 0},
        {"surroundings of an item",
         [](auto s, auto f) { return S::getAroundByGeneralType("1", "101", "102006", s, f); },
         "aroundthegame.getaroundbygeneral", {{"type", "1"}, {"generalId", "101"}, {"lastId", "102006"}}, "(raw)",
         "102005|102004|102003|102002|102001", 0},
        {"surroundings without a tag", [](auto s, auto f) { return S::surroundListWithLastID("", "2", s, f); },
         "aroundthegame.getaround", {{"lastId", ""}, {"type", "2"}}, "(raw)",
         "1040|1039|1038|1037|1036|1035|1034|1033|1032|1031|1030|1029|1028|1027|1026", 0},
        {"surroundings of a tag, a missing tag id",
         [none](auto s, auto f) { return S::surroundListWithLastID("1027", "1", none, s, f); },
         "aroundthegame.getaround", {{"lastId", "1027"}, {"type", "1"}, {"tagId", ""}}, "(raw)",
         "1026|1025|1024|1023|1022|1021|1020|1019|1018|1017|1016|1015|1014|1013|1012", 1},
        {"wallpaper albums", [](auto s, auto f) { return S::paperGetSubWithParentId("2", s, f); },
         "supersubject.getsub", {{"parentId", "2"}}, "PaperSub", "201|202", 0},
        {"comic series", [](auto s, auto f) { return T::getAllCommicDataWithType("subject_guide", s, f); },
         "supersubject.getheaderbyalias", {{"alias", "subject_guide"}}, "VXComicList", "1|82", 0},
        {"comic chapters, both values missing",
         [none](auto s, auto f) { return T::getCommicListDataWithcatId(none, none, s, f); }, "supersubject.list",
         {{"subId", ""}, {"lastId", ""}}, "VXComicSubList", "", 2},
        {"the template list by its own action",
         [none](auto s, auto f) { return T::getStrategyNormalListWithApi("guide.normallist", none, s, f); },
         "guide.normallist", {{"last_id", ""}}, "KXTempleteList", "30|29|28|27|26|25|24|23|22|21", 1},
    };
    // The checks are non-fatal and carry the row's description, so one failing request does not
    // hide the rows after it.
    for (const auto &c : cases) {
        const RequestOutcome outcome = sent(c.desc, c.call, c.action, c.params, KXAppEngine::urlForGame(), c.screened);
        EXPECT_EQ(guideReplyClass(outcome), c.replyClass) << c.desc;
        // Typed and raw outcomes alike are read through the reply's data list. The ids also show
        // the paging: the list goes on below the last id sent, so 1027 is answered with the
        // fifteen ids from 1026 down to 1012.
        EXPECT_EQ(guideIds(outcome.reply.value("data").toList()), c.ids) << c.desc;
    }
}

// Covers what the table cannot express: the full set of envelope keys, a request without
// parameters, and a reply whose data is an object instead of a list.
TEST_F(GuideRequestsTest, RawRepliesAreTheWholeEnvelopeAndTheMarksGoWithoutParams)
{
    const RequestOutcome raw =
        sent("raw", [](auto s, auto f) { return S::surroundListWithLastID("", "1", "3", s, f); },
             "aroundthegame.getaround", {{"lastId", ""}, {"type", "1"}, {"tagId", "3"}}, KXAppEngine::urlForGame(), 0);
    EXPECT_EQ(raw.record, nullptr);
    // The expected names are in alphabetical order, the order in which a QVariantMap lists its
    // keys. A further key in the envelope would fail this too.
    EXPECT_EQ(QStringList(raw.reply.keys()), QStringList({"code", "data", "list_size", "message"}));
    EXPECT_EQ(raw.reply.value("list_size").toString(), "15");
    // The expected address is built from the running server's base address, not written out, so it
    // holds wherever that server listens.
    EXPECT_EQ(raw.reply.value("data").toList().first().toMap().value("pic").toString(),
              DevServer::shared().baseUrl() + "/files/images/green.jpg");

    const RequestOutcome marks = sent("marks", [](auto s, auto f) { return S::getStrateLabelWithSuccess(s, f); },
                                      "guidedata.taglist", {}, KXAppEngine::urlForGame(), 0);
    // The check in sent() compares against an empty object; this one looks at the field names of
    // the envelope, so an empty params object would fail here. The log still holds the request,
    // because sent() clears it at its start and not at its end.
    EXPECT_FALSE(DevServer::shared().requests().at(0).toObject().value("fieldOrder").toArray().contains("params"))
        << "the envelope has no params";
    EXPECT_EQ(guideReplyClass(marks), "StrategyStatusInfo");
    // The marks keep their id under guide_id, so the default key would give empty entries.
    EXPECT_EQ(guideIds(marks.reply.value("data").toList(), "guide_id"), "1|5");
    EXPECT_EQ(guideIds(marks.reply.value("data").toList(), "tagtype"), "1|2");

    // The block reply's data is one object: the blocks and what remains.
    const RequestOutcome blocks =
        sent("blocks", [](auto s, auto f) { return T::getTopicBlockListType("2", "5", "", s, f); }, "topic.playblock",
             {{"type", "2"}, {"id", "5"}, {"last_id", ""}}, KXAppEngine::urlForGame(), 0);
    // The cast gives null both for a missing record and for one of another class. The fatal check
    // is needed because the lines after it dereference the pointer.
    const auto block = std::dynamic_pointer_cast<VZSubjectDetailBlock>(blocks.record);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->data->block.records().size(), 10u);
    EXPECT_EQ(block->data->remain, "8");
}

TEST_F(GuideRequestsTest, TheScriptCheckGoesToTheScriptsServerWithTheInstalledVersion)
{
    // Since sent() compares paths alone, equal paths would let a request to the wrong server pass;
    // this makes sure the comparison below means something.
    ASSERT_NE(QUrl(KXAppEngine::urlForLua()).path(), QUrl(KXAppEngine::urlForGame()).path());
    // The update data sits in the shared script instance and outlives a single request. Setting it
    // to null further down serves the second case and also clears the version "7" again.
    auto update = LuaUpdateData::create();
    update->version = QStringLiteral("7");
    luaMain::shareInstance().setUpdateData(update);
    const RequestOutcome outcome = sent("installed", [](auto s, auto f) { return S::luaUpdateWithSuccess(s, f); },
                                        "luaupdate", {{"ver", "7"}}, KXAppEngine::urlForLua(), 0);
    EXPECT_EQ(guideReplyClass(outcome), "(raw)");
    EXPECT_EQ(outcome.reply.value("code").toString(), "200");

    // Nothing downloaded: the version the bundle's scripts carry.
    luaMain::shareInstance().setUpdateData(nullptr);
    // The outcome is dropped on purpose: the parameters, the server and the single success are
    // already checked inside sent().
    sent("none downloaded", [](auto s, auto f) { return S::luaUpdateWithSuccess(s, f); }, "luaupdate",
         {{"ver", "1"}}, KXAppEngine::urlForLua(), 0);
}

} // namespace
