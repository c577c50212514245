/*
 * Sends each chat action to the test's server and checks both directions of the exchange. A table
 * gives the call, the action name, the parameters that should arrive and the class of the reply.
 * Every case starts from a reset server and a new login, runs its call to the end, and then reads
 * the recorded request and the returned record.
 */
#include "ImServerFixture.h"

#include "im/KXRequestManager+IM.h"
#include "im/MyFriendModel.h"

#include <QJsonArray>

namespace {

class RequestManagerIMTest : public imtest::ImServerFixture {
};

} // namespace

TEST_F(RequestManagerIMTest, EachChatActionSendsItsScreenedParametersAndAnswersItsReplyClass)
{
    using namespace KXRequestManagerIM;
    // Screening depends on the parameter: a null version or the text "<null>" arrives as "0",
    // while a missing reason arrives as an empty string.
    const struct {
        const char *name;
        Call call;
        const char *action;
        QVariantMap params; // what arrives; none at all for an empty map
        bool friendModel;
    } cases[] = {
        {"friends, no version", [](auto s, auto f) { return imGetFriendListWithVersion(QString(), s, f); },
         "im.getfriendslist", {{"version", "0"}}, true},
        {"friends, a version", [](auto s, auto f) { return imGetFriendListWithVersion("7", s, f); },
         "im.getfriendslist", {{"version", "7"}}, true},
        {"blacks, \"<null>\" screened", [](auto s, auto f) { return imGetBlackListWithVersion("<null>", s, f); },
         "im.getblacklist", {{"version", "0"}}, true},
        {"black-list addition", [](auto s, auto f) { return imAddBlackListWithUserId("10006", QString(), s, f); },
         "im.snsaddblacklist", {{"to_user", "10006"}, {"reason", ""}}, false},
        {"black-list removal", [](auto s, auto f) { return imDeleteBlackListWithUserId("10004", s, f); },
         "im.snsdeleteblacklist", {{"to_user", "10004"}}, false},
        {"chat identity", [](auto s, auto f) { return getImsigWithSuccess(s, f); }, "im.getimsig", {}, false},
        {"registration of another user", [](auto s, auto f) { return imregister("10003", s, f); },
         "im.imregister", {{"user_id", "10003"}}, true},
    };
    logInSample();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases use the same friend-list action, so without the reset the second would find
        // two requests instead of one. The login is made again after it, because the request must
        // carry the user id.
        server().reset();
        logInSample();
        const auto outcome = run(c.call);
        ASSERT_EQ(outcome.successes, 1) << qPrintable(outcome.error.localizedDescription());
        const QList<QJsonObject> sent = server().requestsFor(c.action);
        ASSERT_EQ(sent.size(), 1);
        // Comparing whole maps also catches a parameter that should not have been sent.
        EXPECT_EQ(sent.first().value("params").toObject().toVariantMap(), c.params);
        // An empty map looks the same whether the member was empty or absent, so the raw field
        // names are searched for one that begins with "params".
        const QStringList fieldNames = sent.first().value("fields").toObject().keys();
        EXPECT_EQ(std::any_of(fieldNames.cbegin(), fieldNames.cend(), [](const QString &n) { return n.startsWith("params"); }),
                  !c.params.isEmpty())
            << "no params member at all when there are none: " << qPrintable(fieldNames.join(','));
        EXPECT_EQ(sent.first().value("fields").toObject().value("userId").toString(), "10001");
        // The cast gives null when the reply is of another class, which is what the cases without
        // a friend model expect.
        const auto reply = std::dynamic_pointer_cast<MyFriendModel>(outcome.record);
        EXPECT_EQ(reply != nullptr, c.friendModel);
        if (reply) {
            EXPECT_EQ(reply->code, "200");
            EXPECT_FALSE(reply->data.records().empty());
        }
    }
}
