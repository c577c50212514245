// The like and favourite requests against the development server: what each
// one sends, and what the server keeps of it.
#include "post/model/KXRequestManager+temp.h"

#include "community/model/KXRequestManager+Community.h"

#include "account/KXUser.h"

#include "network/KXRequestObject.h"

#include "core/KXAppEngine.h"
#include "core/QStringPrinter.h"

#include "foundation/Reachability.h"
#include "support/DevServer.h"
#include "../network/RequestOutcome.h"
#include "support/TempSandbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

namespace {

using testsupport::DevServer;

// A JSON document needs an array or object at its root, so the value is wrapped in an array: the
// text 0 prints as ["0"] and the number 0 as [0], which keeps the two apart. QJsonObject sorts its
// keys, so the order in which a case lists its parameters doesn't matter.
QString userActionRequestsText(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

// The kept entries of a kind ("actions" or "favourites"), each as its values joined by "/".
QStringList userActionRequestsKept(const char *kind)
{
    QStringList out;
    // Asks the development server itself what it has stored, so the tests see the effect of a
    // request and not just its reply. An unknown kind or an empty store gives an empty list.
    const QJsonObject kept = DevServer::shared().send("GET", "/api/devserver.useractions").json();
    for (const QJsonValue &value : kept.value("data").toObject().value(kind).toArray()) {
        const QJsonObject entry = value.toObject();
        QStringList parts{entry.value("target_type").toString(), entry.value("target_id").toString()};
        // Only likes carry an action, so their entries have four parts, as in "1/1001030/0/10001",
        // and favourites three, as in "0/1001/10001".
        if (entry.contains("action"))
            parts << entry.value("action").toString();
        parts << entry.value("user").toString();
        out << parts.join('/');
    }
    return out;
}

class UserActionRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure inside setUp() ends SetUp() as well; GoogleTest then skips the test body
        // but still runs TearDown().
        ASSERT_NO_FATAL_FAILURE(m_requests.setUp());
    }
    void TearDown() override
    {
        m_requests.tearDown();
    }

    // Fills in the user directly, without a login request, so the server's list of requests holds
    // only what a test sends. The id "10001" gets the token "token-10001".
    static void logIn(const QString &userId)
    {
        KXUser::me()->user_id = userId;
        KXUser::me()->token = QStringLiteral("token-") + userId;
        ASSERT_TRUE(KXUser::isLogin());
    }

    static testsupport::RequestOutcome run(const testsupport::RequestCall &call)
    {
        return testsupport::runStartedRequest(call);
    }

private:
    testsupport::TempSandbox m_sandbox; // a fresh, logged-out user per test
    testsupport::RequestEnvironment m_requests;
};

} // namespace

// The table pairs a call with the action and parameters the server should record. For favourites
// the last number picks the action, 0 for userfav.add and 1 for userfav.delete, and isn't sent as
// a parameter. A null text and the text "<null>" both go out as an empty id.
TEST_F(UserActionRequestsTest, EachRequestPostsExactlyItsKeysToTheGameServer)
{
    namespace T = KXRequestManagerTemp;
    logIn("10001");
    const struct {
        const char *desc;
        testsupport::RequestCall call;
        QString action;
        QJsonObject params;
    } cases[] = {
        {"like a news item", [](auto s, auto f) { return T::useractionAddWithTargetType("0", "1001", "0", s, f); },
         "useraction.add", {{"target_type", "0"}, {"target_id", "1001"}, {"action", "0"}}},
        {"dislike a comment, a missing id goes out empty",
         [](auto s, auto f) { return T::useractionAddWithTargetType("1", QString(), "1", s, f); }, "useraction.add",
         {{"target_type", "1"}, {"target_id", ""}, {"action", "1"}}},
        {"favourite", [](auto s, auto f) { return T::favTopicWithType("0", "1001", 0, s, f); }, "userfav.add",
         {{"target_type", "0"}, {"target_id", "1001"}}},
        {"take a favourite back", [](auto s, auto f) { return T::favTopicWithType("0", "<null>", 1, s, f); },
         "userfav.delete", {{"target_type", "0"}, {"target_id", ""}}},
    };
    const QString gamePath = QUrl(KXAppEngine::urlForGame()).path();
    for (const auto &c : cases) {
        // Clears the recorded requests of the case before, so the count of one below belongs to
        // this call alone.
        DevServer::shared().reset();
        run(c.call);
        const QJsonArray sent = DevServer::shared().requests();
        ASSERT_EQ(sent.size(), 1) << c.desc;
        const QJsonObject request = sent.at(0).toObject();
        EXPECT_EQ(request.value("action").toString(), c.action) << c.desc;
        // The whole object is compared, so a surplus key fails just as a missing one does.
        EXPECT_EQ(userActionRequestsText(request.value("params")), userActionRequestsText(c.params)) << c.desc;
        EXPECT_EQ(request.value("path").toString(), gamePath) << c.desc;
        // The user travels among the request's common fields, outside "params".
        EXPECT_EQ(request.value("fields").toObject().value("userId").toString(), "10001") << c.desc;
    }
}

TEST_F(UserActionRequestsTest, LikesCountOncePerUserAndNeedNoLogin)
{
    namespace T = KXRequestManagerTemp;
    // Makes a call for the given id. The inner lambda copies the id, since it runs after the
    // reference passed in may be gone.
    const auto like = [](const QString &id) {
        return [id](KXSuccess s, KXFailure f) { return T::useractionAddWithTargetType("1", id, "0", s, f); };
    };
    // Must run before logIn(), while the test's user is still logged out.
    const testsupport::RequestOutcome guest = run(like("1001030"));
    EXPECT_EQ(guest.successes, 1) << guest.error.localizedDescription().toStdString();
    EXPECT_EQ(guest.reply.value("code").toInt(), 200) << "the reply map itself";
    logIn("10001");
    EXPECT_EQ(run(like("1001030")).successes, 1);
    EXPECT_EQ(run(like("1001030")).successes, 1) << "a repeat is answered like the first";
    const QStringList kept = userActionRequestsKept("actions");
    // Three likes succeeded but two entries remain: one for the guest and one for user 10001,
    // whose repeat added nothing.
    ASSERT_EQ(kept.size(), 2) << kept.join(", ").toStdString();
    // A guest is kept under a "device:" name. Only the start is compared, because the test doesn't
    // fix what follows it.
    EXPECT_TRUE(kept.at(0).startsWith("1/1001030/0/device:")) << kept.at(0).toStdString();
    EXPECT_EQ(kept.at(1), "1/1001030/0/10001");

    // An action that isn't known ends in a single failure, whose message repeats the value that
    // was sent.
    const testsupport::RequestOutcome refused =
        run([](auto s, auto f) { return T::useractionAddWithTargetType("1", "1001030", "3", s, f); });
    EXPECT_EQ(refused.failures, 1);
    EXPECT_EQ(refused.error.code(), -2);
    EXPECT_EQ(refused.error.localizedDescription(), "未知的操作：3");
}

TEST_F(UserActionRequestsTest, AFavouriteIsKeptForTheUserUntilTakenBack)
{
    namespace T = KXRequestManagerTemp;
    // Builds the call for topic 1001: 0 adds the favourite, 1 takes it back.
    const auto favourite = [](int action) {
        return [action](KXSuccess s, KXFailure f) { return T::favTopicWithType("0", "1001", action, s, f); };
    };
    const testsupport::RequestOutcome guest = run(favourite(0));
    EXPECT_EQ(guest.failures, 1) << "the server keeps no favourites of a guest";
    EXPECT_EQ(guest.error.localizedDescription(), "请先登录");
    // The refusal must also leave nothing behind; otherwise the exact list expected after the
    // login would hold an extra entry.
    EXPECT_TRUE(userActionRequestsKept("favourites").isEmpty());

    logIn("10001");
    const testsupport::RequestOutcome added = run(favourite(0));
    EXPECT_EQ(added.successes, 1);
    EXPECT_EQ(added.reply.value("code").toInt(), 200) << "the reply map itself";
    EXPECT_EQ(userActionRequestsKept("favourites"), QStringList{"0/1001/10001"});
    // Taking back names the same type and id as adding did, and the entry of the logged-in user
    // disappears.
    EXPECT_EQ(run(favourite(1)).successes, 1);
    EXPECT_TRUE(userActionRequestsKept("favourites").isEmpty());
}
