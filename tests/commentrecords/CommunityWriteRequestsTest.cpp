// The community's write requests against the development server: the
// action and fields each one sends, and what the server keeps of them.
#include "post/model/KXRequestManager+temp.h"

#include "account/KXUser.h"

#include "core/KXAppEngine.h"
#include "core/QStringPrinter.h"

#include "support/DevServer.h"
#include "../network/RequestOutcome.h"
#include "support/TempSandbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

#include <QCryptographicHash>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using testsupport::DevServer;
namespace T = KXRequestManagerTemp;

// A QJsonDocument holds just an array or an object at its top, so the value is wrapped in an array
// first: "0" becomes ["0"]. The text keeps "4" and 4 apart, and since QJsonObject sorts its keys,
// the order of insertion does not matter.
QString communityWriteText(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

// The form fields whose name starts with "params[", in the order sent.
QStringList communityWriteParamFields(const QJsonObject &request)
{
    QStringList names;
    for (const QJsonValue &name : request.value("fieldOrder").toArray()) {
        // Repeated names are kept, so a post with two pictures yields params[imageIds][] twice.
        if (name.toString().startsWith("params["))
            names << name.toString();
    }
    return names;
}

// Asks the development server for its own store and bypasses the request manager, so that the code
// under test is not used to check itself.
QJsonObject communityWriteKept(const char *action)
{
    return DevServer::shared().send("POST", QString("/api/") + action).json();
}

// SetUp() prepares the request environment and a user, and run() starts one wrapper and returns
// its outcome: how often success and failure were called, the reply and the error. Tests then
// compare that, or the server's record, with what they expect.
class CommunityWriteRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure inside a called function ends just that function. The wrapper passes it
        // on, so SetUp() stops too.
        ASSERT_NO_FATAL_FAILURE(m_requests.setUp());
        // This user is enough for tests that look at what is sent. The test that deletes a post
        // needs a token from a login and replaces this one.
        KXUser::me()->user_id = "10001";
        KXUser::me()->token = "token-10001";
    }
    void TearDown() override { m_requests.tearDown(); }

    static testsupport::RequestOutcome run(const testsupport::RequestCall &call)
    {
        // The call receives a success callback and a failure callback, the `s` and `f` of the
        // lambdas, and hands both to the wrapper under test.
        return testsupport::runStartedRequest(call);
    }

private:
    // Members are destroyed in reverse order, so declared first, the sandbox outlives the request
    // environment.
    testsupport::TempSandbox m_sandbox;
    testsupport::RequestEnvironment m_requests;
};

} // namespace

TEST_F(CommunityWriteRequestsTest, EachWrapperSendsItsActionAndFields)
{
    // Some rows pin down conversions: a null id and the text "<null>" both go out as "", the
    // unsigned 4u goes out as "4", and an empty list of pictures leaves imageIds out altogether
    // where an empty remark is still sent.
    const struct {
        const char *desc;
        testsupport::RequestCall call;
        QString action;
        QJsonObject params;
        QStringList fields; // the params[...] fields sent, sorted
    } cases[] = {
        {"like, a missing id goes out empty",
         [](auto s, auto f) { return T::useractionAddWithTargetType("0", QString(), "0", s, f); }, "useraction.add",
         {{"target_type", "0"}, {"target_id", ""}, {"action", "0"}},
         {"params[action]", "params[target_id]", "params[target_type]"}},
        {"take a dislike back",
         [](auto s, auto f) { return T::useractionDeleteWithTargetType("1", "7001", "1", s, f); },
         "useraction.delete", {{"target_type", "1"}, {"target_id", "7001"}, {"action", "1"}},
         {"params[action]", "params[target_id]", "params[target_type]"}},
        {"delete a post", [](auto s, auto f) { return T::topicDeleteWithID("6001", s, f); }, "dynamic.delete",
         {{"dynamicId", "6001"}}, {"params[dynamicId]"}},
        {"delete a floor", [](auto s, auto f) { return T::postDeleteWithID("<null>", s, f); },
         "dynamic.deletecomment", {{"commentId", ""}}, {"params[commentId]"}},
        {"a post without pictures sends no imageIds",
         [](auto s, auto f) { return T::topicAddWtihContent("新帖", {}, "0", "0", s, f); }, "dynamic.add",
         {{"content", "新帖"}, {"dynamicSourceType", "0"}, {"dynamicSourceId", "0"}},
         {"params[content]", "params[dynamicSourceId]", "params[dynamicSourceType]"}},
        {"a post with two pictures in upload order",
         [](auto s, auto f) { return T::topicAddWtihContent("图", {"12", "5"}, "0", "0", s, f); }, "dynamic.add",
         {{"content", "图"}, {"imageIds", QJsonArray{"12", "5"}}, {"dynamicSourceType", "0"},
          {"dynamicSourceId", "0"}},
         {"params[content]", "params[dynamicSourceId]", "params[dynamicSourceType]", "params[imageIds][]",
          "params[imageIds][]"}},
        {"report with the first reason",
         [](auto s, auto f) { return T::postReportWithType("3", "6001", "0", "", s, f); }, "report.add",
         {{"type", "3"}, {"target_id", "6001"}, {"reason", "0"}, {"remarks", ""}},
         {"params[reason]", "params[remarks]", "params[target_id]", "params[type]"}},
        {"the other report",
         [](auto s, auto f) { return T::reportPostWithType("1", "7001", 4u, s, f); }, "aroundthegame.getaround",
         {{"type", "1"}, {"target_id", "7001"}, {"reason", "4"}},
         {"params[reason]", "params[target_id]", "params[type]"}},
    };
    // Just the path is taken from the URL, because that is what the server's record of a request
    // is compared with.
    const QString gamePath = QUrl(KXAppEngine::urlForGame()).path();
    for (const auto &c : cases) {
        DevServer::shared().reset();
        // The outcome is ignored on purpose: the server records a request even when it refuses it,
        // and this test is about what went out.
        run(c.call);
        const QJsonArray sent = DevServer::shared().requests();
        // Asserted because the next line takes element 0. A second request from one call would
        // fail here as well.
        ASSERT_EQ(sent.size(), 1) << c.desc;
        const QJsonObject request = sent.at(0).toObject();
        EXPECT_EQ(request.value("action").toString(), c.action) << c.desc;
        EXPECT_EQ(request.value("path").toString(), gamePath) << c.desc;
        // Compared as text, so a failure prints both sides as readable JSON, and the two picture
        // ids must keep their order, 12 before 5.
        EXPECT_EQ(communityWriteText(request.value("params")), communityWriteText(c.params)) << c.desc;
        // Sorted: the ids' own order shows in params, where they arrive as a list.
        QStringList fields = communityWriteParamFields(request);
        fields.sort();
        EXPECT_EQ(fields, c.fields) << c.desc;
        EXPECT_TRUE(request.value("files").toArray().isEmpty()) << c.desc;
    }
}

TEST_F(CommunityWriteRequestsTest, AnUploadSendsOnePartNamedFile)
{
    DevServer::shared().reset();
    // The 900 bytes are all alike and no file name is passed, so the name file.jpg and the type
    // image/jpg checked below come from the wrapper and not from the content.
    const auto outcome =
        run([](auto s, auto f) { return T::attachmentAddWithAttachmentType("9", "2", QByteArray(900, '\xd8'), s, f); });
    EXPECT_EQ(outcome.successes, 1) << outcome.error.localizedDescription().toStdString();
    EXPECT_FALSE(outcome.data().value("attachment_id").toString().isEmpty());
    const QJsonObject request = DevServer::shared().requests().at(0).toObject();
    EXPECT_EQ(request.value("action").toString(), "file.uploadwithattachment");
    // Uploads have an address of their own, not the game address the other wrappers are checked
    // against.
    EXPECT_EQ(request.value("path").toString(), QUrl(KXAppEngine::urlForUpLoadFile()).path());
    // The wrapper's first two arguments map to these fields in order: "9" is the attachment type
    // and "2" the total.
    EXPECT_EQ(request.value("params").toObject().value("attachment_type").toString(), "9");
    EXPECT_EQ(request.value("params").toObject().value("total").toString(), "2");
    const QJsonArray files = request.value("files").toArray();
    ASSERT_EQ(files.size(), 1);
    const QJsonObject part = files.at(0).toObject();
    EXPECT_EQ(QStringList({part.value("name").toString(), part.value("filename").toString(),
                           part.value("contentType").toString()}),
              QStringList({"file", "file.jpg", "image/jpg"}));
    // All 900 bytes arrived in the one part.
    EXPECT_EQ(part.value("size").toInt(), 900);
}

TEST_F(CommunityWriteRequestsTest, TheServerKeepsPostsDeletionsAndReports)
{
    DevServer::shared().reset();
    // The server removes a post only for its poster, known by a real token.
    const QByteArray digest = QCryptographicHash::hash("kx123456", QCryptographicHash::Md5).toHex();
    // The login is posted directly, with the digest as hex text in `pwd`. Any missing step of the
    // reply's chain turns into an empty object or text, so a refused login shows up as an empty
    // token in the assertion below.
    KXUser::me()->token = QJsonDocument::fromJson(DevServer::shared().post("/api/user.login", "name=sample&pwd=" + digest))
                              .object().value("data").toObject().value("token").toString();
    ASSERT_FALSE(KXUser::me()->token.isEmpty());
    // A post names only pictures the upload server took.
    const auto uploaded =
        run([](auto s, auto f) { return T::attachmentAddWithAttachmentType("8", "1", QByteArray(64, 'j'), s, f); });
    // Each step feeds the next: the upload gives the attachment id, the post needs it, and the
    // deletion needs the post's id. A failed step therefore ends the test here instead of causing
    // a chain of misleading failures.
    ASSERT_EQ(uploaded.successes, 1) << uploaded.error.localizedDescription().toStdString();
    const QString attachment = uploaded.data().value("attachment_id").toString();
    ASSERT_FALSE(attachment.isEmpty());
    const auto added = run(
        [attachment](auto s, auto f) { return T::topicAddWtihContent("第一帖", {attachment}, "0", "0", s, f); });
    ASSERT_EQ(added.successes, 1) << added.error.localizedDescription().toStdString();
    // `reply` is the whole answer with its code, while data() gives the part under "data", where
    // the new id is found.
    EXPECT_EQ(added.reply.value("code").toInt(), 200) << "the reply map itself";
    const QString id = added.data().value("id").toString();
    EXPECT_FALSE(id.isEmpty());
    // Deletes the post that was just added; the id was issued by the server, so it cannot be
    // written down beforehand.
    EXPECT_EQ(run([id](auto s, auto f) { return T::topicDeleteWithID(id, s, f); }).successes, 1);
    EXPECT_EQ(run([](auto s, auto f) { return T::postReportWithType("2", "7002", "3", "广告", s, f); }).successes, 1);

    const QJsonObject posts = communityWriteKept("devserver.dynamics").value("data").toObject();
    // Deleting does not take the post out of "added": the store keeps it there and notes the
    // deletion separately under "deleted", so both lists can be checked afterwards.
    ASSERT_EQ(posts.value("added").toArray().size(), 1);
    const QJsonObject post = posts.value("added").toArray().at(0).toObject();
    EXPECT_EQ(post.value("content").toString(), "第一帖");
    EXPECT_EQ(post.value("imageIds").toArray(), QJsonArray{attachment});
    // No user is among the fields the wrapper sends for a post, so the server has worked out the
    // poster by itself.
    EXPECT_EQ(post.value("user").toString(), "10001");
    EXPECT_EQ(posts.value("deleted").toArray().at(0).toObject().value("dynamicId").toString(), id);
    const QJsonArray reports = communityWriteKept("devserver.reports").value("data").toArray();
    ASSERT_EQ(reports.size(), 1);
    // The kept report is the four fields sent plus the user, which the server adds.
    EXPECT_EQ(communityWriteText(reports.at(0)),
              communityWriteText(QJsonObject{{"type", "2"}, {"target_id", "7002"}, {"reason", "3"},
                                             {"remarks", "广告"}, {"user", "10001"}}));

    // A type the server does not know: the failure callback must run once, and the error must
    // carry the server's own wording.
    const auto refused = run([](auto s, auto f) { return T::postReportWithType("9", "7002", "0", "", s, f); });
    EXPECT_EQ(refused.failures, 1);
    EXPECT_EQ(refused.error.localizedDescription(), "未知的举报类型：9") << "the server's message";
    // Neither text nor pictures: the server refuses the post, and its message again reaches the
    // caller unchanged.
    const auto empty = run([](auto s, auto f) { return T::topicAddWtihContent("", {}, "0", "0", s, f); });
    EXPECT_EQ(empty.failures, 1);
    EXPECT_EQ(empty.error.localizedDescription(), "内容不能为空");
}

TEST_F(CommunityWriteRequestsTest, ALikeTakenBackLeavesTheStore)
{
    DevServer::shared().reset();
    // Action "0" is the like and "1" the dislike. Both go to the same target, so they differ in
    // nothing but the action.
    ASSERT_EQ(run([](auto s, auto f) { return T::useractionAddWithTargetType("1", "7001", "0", s, f); }).successes, 1);
    ASSERT_EQ(run([](auto s, auto f) { return T::useractionAddWithTargetType("1", "7001", "1", s, f); }).successes, 1);
    // Takes back just action "0". If the server matched on the target alone, the dislike would go
    // too and the list below would be empty.
    ASSERT_EQ(run([](auto s, auto f) { return T::useractionDeleteWithTargetType("1", "7001", "0", s, f); }).successes,
              1);
    const QJsonArray kept = communityWriteKept("devserver.useractions").value("data").toObject().value("actions").toArray();
    ASSERT_EQ(kept.size(), 1) << "only the like went";
    // The count alone would also be 1 if the wrong entry had been removed, so the remaining action
    // is checked as well.
    EXPECT_EQ(kept.at(0).toObject().value("action").toString(), "1");
}
