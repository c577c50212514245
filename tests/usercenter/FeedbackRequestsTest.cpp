// The feedback actions on the first request stack against the development
// server: the nested parameters, the device id beside the envelope, what
// the blocks get and what the server keeps of a ticket.
#include "UserCenterServerFixture.h"

#include "usercenter/model/KXFeedbackModel.h"
#include "usercenter/model/KXHTTPManager+Feedback.h"

#include "core/KXAppEngine.h"
#include "core/KXDevice.h"

#include "foundation/Reachability.h"
#include "foundation/UserDefaults.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

namespace {

namespace F = KXHTTPManagerFeedback;

// SetUp stores this value under device_id, and the tests expect it back in the request's deviceId
// field.
const QString kDevice = QStringLiteral("dev-feedback-1");

// What one action handed back. listSize starts at -1, so a list block that reported 0 can be told
// from a list block that never ran.
struct FeedbackOutcome {
    int successes = 0;
    int failures = 0;
    QVariant data;
    int listSize = -1;
    int code = 0;
    QString message;
};

using FeedbackCall = std::function<net::HTTPRequestOperation *(F::DataSuccess, F::ListSuccess, F::Failure)>;

// Gives the action one block of each kind, runs the event loop until one of them has counted
// itself, and returns a copy of what it stored. Each block holds the outcome through its own
// shared pointer, so one that runs after the wait has timed out still writes to live memory.
FeedbackOutcome runFeedback(const FeedbackCall &call)
{
    auto outcome = std::make_shared<FeedbackOutcome>();
    // The plain data block leaves listSize at -1; the list block below is the one that sets it.
    auto *operation = call([outcome](const QVariant &data) { ++outcome->successes, outcome->data = data; },
                           [outcome](const QVariant &data, int size) {
                               ++outcome->successes;
                               outcome->data = data;
                               outcome->listSize = size;
                           },
                           [outcome](int code, const QString &message) {
                               ++outcome->failures;
                               outcome->code = code;
                               outcome->message = message;
                           });
    EXPECT_NE(operation, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome->successes + outcome->failures > 0; }, 10000));
    // The wait above ends with the first block. These 20 ms give a second one the chance to run,
    // without which the count of exactly one would prove little.
    QTest::qWait(20);
    EXPECT_EQ(outcome->successes + outcome->failures, 1) << "exactly one block";
    return *outcome;
}

// Gives each test a device id in the user defaults, from where the actions read it while building
// their requests. The defaults outlive a single test, so TearDown takes the key out again.
class FeedbackRequestsTest : public UserCenterServerFixture {
protected:
    void SetUp() override
    {
        UserCenterServerFixture::SetUp();
        fnd::UserDefaults::standard().setObject(kDevice, "device_id");
    }
    void TearDown() override
    {
        fnd::UserDefaults::standard().removeObjectForKey("device_id");
        UserCenterServerFixture::TearDown();
    }

    // Opens a ticket and answers its id.
    static QString submitTicket(const QString &content)
    {
        // The three parameters stand in the order of FeedbackCall: data, list, failure. This
        // action answers through the data block, so the list block stays unnamed. "11" and "1" are
        // the question and its parent, sent as fq_id and fq_parent_id.
        const auto outcome = runFeedback([&](auto s, auto, auto f) {
            return F::Feedback_submitUserFeedbackWithAttachment_id("", content, "11", "1", "", "", s, f);
        });
        // After a failure data is an invalid QVariant, which reads as an empty map, so the answer
        // is an empty string. Callers can take a non-empty id as proof that the ticket was opened.
        return outcome.data.toMap().value("feedback_id").toString();
    }
};

} // namespace

// Runs each action once and compares what the server received: the action's own parameters belong
// in the nested params object, while deviceId and apiVersion stand beside it among the top-level
// fields.
TEST_F(FeedbackRequestsTest, EveryActionNestsItsParametersAndTheDeviceGoesBeside)
{
    // Both values depend on the machine and the build, so the expected parameters take them from
    // KXDevice instead of fixed text.
    const QString version = KXDevice::appVersion();
    const QString model = KXDevice::deviceModel();
    const struct {
        const char *desc;
        FeedbackCall call;
        QString action;
        QJsonObject params;
        // Whether the request must carry deviceId. The question list is the one case here that
        // goes without it; the ticket actions have it.
        bool deviceId;
    } cases[] = {
        {"question list", [](auto s, auto, auto f) { return F::Feedback_listWithParent_id("0", s, f); },
         "feedback.getquestionlist", {{"parent_id", "0"}}, false},
        {"a submission without picture, number or log",
         [](auto s, auto, auto f) {
             return F::Feedback_submitUserFeedbackWithAttachment_id(QString(), "登录不了", "11", "1", QString(),
                                                                    QString(), s, f);
         },
         "feedback.adduserfeedback",
         {{"attachment_id", ""}, {"content", "登录不了"}, {"equipment", model}, {"fq_id", "11"}, {"fq_parent_id", "1"},
          {"network", "ReachableViaWiFi"}, {"qq", ""}, {"script_log", ""}, {"version_name", version}},
         true},
        {"ticket list", [](auto, auto s, auto f) { return F::Feedback_getMyFeedbackWithLastID("0", s, f); },
         "feedback.getuserfeedbacklist", {{"last_id", "0"}}, true},
        {"a ticket's posts",
         [](auto s, auto, auto f) { return F::Feedback_getuserfeedbackWithFeedbackID("101", "0", s, f); },
         "feedback.getuserfeedbackpost", {{"feedback_id", "101"}, {"last_id", "0"}}, true},
        {"a text message: no attachment_id",
         [](auto s, auto, auto f) { return F::Feedback_addUserFeedbackWithAttachmentID(QString(), "还在吗", "101", s, f); },
         "feedback.adduserfeedbackpost", {{"content", "还在吗"}, {"feedback_id", "101"}}, true},
        {"a picture message: no content",
         [](auto s, auto, auto f) { return F::Feedback_addUserFeedbackWithAttachmentID("7", QString(), "101", s, f); },
         "feedback.adduserfeedbackpost", {{"attachment_id", "7"}, {"feedback_id", "101"}}, true},
    };
    for (const auto &c : cases) {
        // Two cases send feedback.adduserfeedbackpost. Without the reset the picture message would
        // find the text message's request still recorded under the same action.
        server().reset();
        runFeedback(c.call);
        const QJsonObject sent = onlyRequestFor(c.action);
        // The whole object is compared, so a key too many fails just as a missing one does. That
        // matters for empty values: a submission sends attachment_id as "", but a text message
        // must leave the key out altogether.
        EXPECT_EQ(compact(sent.value("params")), compact(c.params)) << c.desc;
        const QJsonObject fields = sent.value("fields").toObject();
        EXPECT_EQ(fields.contains("deviceId"), c.deviceId) << c.desc;
        if (c.deviceId)
            EXPECT_EQ(fields.value("deviceId").toString(), kDevice) << c.desc;
        EXPECT_EQ(fields.value("apiVersion").toString(), "v1") << c.desc;
        EXPECT_EQ(sent.value("path").toString(), QUrl(KXAppEngine::urlForGame()).path()) << c.desc;
        // Looks for the opposite mistake, a parameter that was also copied to the top level. For
        // the ticket's posts, neither feedback_id nor last_id may appear among the fields.
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            EXPECT_FALSE(c.params.contains(it.key())) << c.desc << ": " << it.key().toStdString()
                                                      << " is an action parameter at the top level";
        }
    }
}

// Changes the reachability state and the stored id before each submission and reads both back from
// the request the server recorded.
TEST_F(FeedbackRequestsTest, TheNetworkAndTheDeviceIdAreReadWhenTheRequestIsBuilt)
{
    using S = fnd::Reachability::Status;
    const struct {
        const char *desc;
        S status;
        // The number 42 checks that a stored value which is no string is sent as "" and not
        // converted to "42".
        QVariant storedId; // invalid: none stored
        QString network;
        QString deviceId;
    } cases[] = {
        {"Wi-Fi", S::WiFi, kDevice, "ReachableViaWiFi", kDevice},
        {"cellular", S::Cellular, kDevice, "ReachableViaWWAN", kDevice},
        {"not determined yet", S::Unknown, kDevice, "NotReachable", kDevice},
        {"no device id", S::WiFi, QVariant(), "ReachableViaWiFi", ""},
        {"a device id that is no text", S::WiFi, QVariant(42), "ReachableViaWiFi", ""},
    };
    for (const auto &c : cases) {
        // Makes first() further down the request of this case; all the cases use the same action.
        server().reset();
        // An invalid QVariant stands for no entry at all, so the key has to be removed; the case
        // before has left kDevice there.
        if (c.storedId.isValid())
            fnd::UserDefaults::standard().setObject(c.storedId, "device_id");
        else
            fnd::UserDefaults::standard().removeObjectForKey("device_id");
        fnd::Reachability::shared().setForcedStatus(c.status);
        // No blocks are passed, so the action must also work with empty ones. The test looks at
        // the request and not at the answer.
        auto *operation = F::Feedback_submitUserFeedbackWithAttachment_id("", "x", "11", "1", "", "", {}, {});
        // The state counts as it was when the request was built.
        fnd::Reachability::shared().setForcedStatus(S::WiFi);
        // With ASSERT a failure ends the test here, because the lines below would otherwise read a
        // request that never came.
        ASSERT_NE(operation, nullptr) << c.desc;
        // Without blocks nothing reports completion, so the test polls the server's record until
        // the request has arrived.
        ASSERT_TRUE(QTest::qWaitFor([] { return !server().requestsFor("feedback.adduserfeedback").isEmpty(); }, 10000))
            << c.desc;
        const QJsonObject sent = server().requestsFor("feedback.adduserfeedback").first();
        // In the cellular case the state is back on Wi-Fi by now. Had the network been read at any
        // time after the call returned, ReachableViaWiFi would stand here instead of
        // ReachableViaWWAN.
        EXPECT_EQ(sent.value("params").toObject().value("network").toString(), c.network) << c.desc;
        EXPECT_EQ(sent.value("fields").toObject().value("deviceId").toString(), c.deviceId) << c.desc;
    }
}

// Starts with the development server's own question lists and then sets replies for a refusal, a
// missing list_size and a server error. The replies come last because they take the place of the
// server's own answers.
TEST_F(FeedbackRequestsTest, BlocksGetTheDataOrTheFixedMessage)
{
    const auto questions = runFeedback([](auto s, auto, auto f) { return F::Feedback_listWithParent_id("0", s, f); });
    const QVariantList types = questions.data.toList();
    ASSERT_EQ(types.size(), 3);
    // The entry's id, parent_id and script fields land in the model's members. An id that is
    // mapped to ID must not turn up again in extrInfo.
    const auto network = KXFeedbackModel::createWithDictionary(types[1]);
    EXPECT_EQ(network->ID, "2");
    EXPECT_EQ(network->parent_id, "0");
    EXPECT_EQ(network->script_name, "ping");
    EXPECT_EQ(network->scrpit_url, R"({"ping":"127.0.0.1"})");
    EXPECT_FALSE(network->extrInfo().toMap().contains("id")) << "mapped under another name";
    const auto children = runFeedback([](auto s, auto, auto f) { return F::Feedback_listWithParent_id("1", s, f); });
    const auto login = KXFeedbackModel::createWithDictionary(children.data.toList().value(0));
    EXPECT_TRUE(login->prompt.contains("\\n")) << "the prompt's line breaks are written as backslash-n";
    EXPECT_EQ(login->scrpit_url, "");
    // A question without children is a success with an empty list, not a failure.
    const auto childless =
        runFeedback([](auto s, auto, auto f) { return F::Feedback_listWithParent_id("3", s, f); });
    EXPECT_TRUE(childless.data.toList().isEmpty());

    // HTTP succeeds here and the body refuses with code 800. The failure block gets that code, but
    // a fixed text in place of the body's message.
    server().setReply("feedback.getquestionlist", 200, R"({"code":800,"message":"服务器自己的话","data":[]})");
    const auto refused = runFeedback([](auto s, auto, auto f) { return F::Feedback_listWithParent_id("0", s, f); });
    EXPECT_EQ(refused.failures, 1);
    EXPECT_EQ(refused.code, 800);
    EXPECT_EQ(refused.message, "请求失败，请稍后重试") << "never the server's own message";

    // The expected 0 comes from the list block itself, since an outcome it never touched would
    // still show -1.
    server().setReply("feedback.getuserfeedbacklist", 200, R"({"code":200,"message":"","data":[]})");
    const auto noSize =
        runFeedback([](auto, auto s, auto f) { return F::Feedback_getMyFeedbackWithLastID("0", s, f); });
    EXPECT_EQ(noSize.successes, 1);
    EXPECT_EQ(noSize.listSize, 0) << "a reply without list_size";

    // An HTTP error with a body that is no JSON has its own fixed text, different from the one for
    // a refusal inside a valid reply.
    server().setReply("feedback.getuserfeedbackpost", 500, "<html>down</html>", "text/html");
    const auto broken =
        runFeedback([](auto s, auto, auto f) { return F::Feedback_getuserfeedbackWithFeedbackID("1", "0", s, f); });
    EXPECT_EQ(broken.failures, 1);
    EXPECT_EQ(broken.message, "服务器繁忙，请稍后再试");
}

// Opens 13 tickets, reads them back in pages of 10 and 3, and then follows the oldest one through
// a reply, a further post and its closing.
TEST_F(FeedbackRequestsTest, TicketsPageTenAtATimeAndAClosedOneTakesNoMorePosts)
{
    // Oldest first, the reverse of the server's order: ids[0] is the first ticket, ids[11] the
    // twelfth, and ids[12] an empty placeholder for the one without text.
    QStringList ids;
    for (int i = 1; i <= 12; ++i)
        ids << submitTicket(QStringLiteral("问题%1").arg(i));
    EXPECT_FALSE(submitTicket(QString()).isEmpty()) << "an empty description opens a ticket too";
    ids << QString(); // the 13th, newest
    const auto first = runFeedback([](auto, auto s, auto f) { return F::Feedback_getMyFeedbackWithLastID("0", s, f); });
    const QVariantList page = first.data.toList();
    ASSERT_EQ(page.size(), 10);
    EXPECT_EQ(first.listSize, 10);
    // Index 0 is the 13th ticket, whose id was not kept, so the comparison starts with the 12th:
    // page.at(1) against ids.at(11).
    EXPECT_EQ(page.at(1).toMap().value("id").toString(), ids.at(11)) << "newest first";
    EXPECT_EQ(page.first().toMap().value("fq_name").toString(), "无法登录");
    EXPECT_EQ(page.first().toMap().value("fq_parent_name").toString(), "账号问题");
    // The last id shown is the cursor for the next page. The first page holds tickets 13 down to
    // 4, so asking from ticket 4 leaves 3, 2 and 1, and the last of those is ids.first().
    const QString lastShown = page.last().toMap().value("id").toString();
    const auto second =
        runFeedback([&](auto, auto s, auto f) { return F::Feedback_getMyFeedbackWithLastID(lastShown, s, f); });
    ASSERT_EQ(second.data.toList().size(), 3);
    EXPECT_EQ(second.data.toList().last().toMap().value("id").toString(), ids.first());

    // Another device sees none of them.
    fnd::UserDefaults::standard().setObject(QStringLiteral("dev-other"), "device_id");
    EXPECT_TRUE(runFeedback([](auto, auto s, auto f) { return F::Feedback_getMyFeedbackWithLastID("0", s, f); })
                    .data.toList()
                    .isEmpty());
    // The ticket used below belongs to kDevice, so its id must be back before the next request.
    fnd::UserDefaults::standard().setObject(kDevice, "device_id");

    const QString ticket = ids.first();
    // Adds a post from the support side, hence is_user "0" below. It is given id 1 outright, so
    // its place in the list follows from the id although it arrives after the question.
    server().post("/api/devserver.feedback", "feedback_id=" + ticket.toUtf8() + "&content=%E5%B7%B2%E5%A4%84%E7%90%86&id=1");
    const auto posts = runFeedback(
        [&](auto s, auto, auto f) { return F::Feedback_getuserfeedbackWithFeedbackID(ticket, "0", s, f); });
    const QVariantList shown = posts.data.toList();
    ASSERT_EQ(shown.size(), 2) << "the question and the reply";
    EXPECT_EQ(shown[0].toMap().value("is_question").toString(), "1");
    EXPECT_EQ(shown[1].toMap().value("id").toString(), "1") << "posts come by id, not by arrival";
    EXPECT_EQ(shown[1].toMap().value("is_user").toString(), "0");

    // The same kind of post succeeds while the ticket is open, so the 403 below can be put down to
    // the closing.
    EXPECT_EQ(runFeedback([&](auto s, auto, auto f) {
                  return F::Feedback_addUserFeedbackWithAttachmentID(QString(), "谢谢", ticket, s, f);
              }).successes,
              1);
    // Status 2 closes the ticket.
    server().post("/api/devserver.feedback", "feedback_id=" + ticket.toUtf8() + "&status=2");
    const auto closed = runFeedback([&](auto s, auto, auto f) {
        return F::Feedback_addUserFeedbackWithAttachmentID(QString(), "再问一句", ticket, s, f);
    });
    EXPECT_EQ(closed.failures, 1) << "a closed ticket takes no more posts";
    EXPECT_EQ(closed.code, 403);
}
