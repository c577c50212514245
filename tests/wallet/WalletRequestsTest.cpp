// The currency and task-centre wrappers, their records and the currency
// defaults, against the development server.
#include "../guess/GuessServerFixture.h"

#include "wallet/KXHTTPManager+UserRoot.h"
#include "wallet/KXMoneyDefaults.h"
#include "wallet/KXRequestManager+Money.h"
#include "wallet/KXRequestManager+Task.h"
#include "wallet/KXRequestManager+WalletTemp.h"
#include "wallet/KXTaskCenterList.h"
#include "wallet/MoneyInfo.h"
#include "wallet/MoneyType.h"
#include "wallet/WelfareInfo.h"

#include "core/KXAppEngine.h"

#include "foundation/UserDefaults.h"

#include <functional>

namespace {

namespace M = KXRequestManagerMoney;

// Turns JSON text into the variant form that the records are made from: objects become maps,
// arrays become lists and numbers stay numbers, so a test can send a value of the wrong type.
QVariant walletJson(const char *text)
{
    return QJsonDocument::fromJson(text).toVariant();
}

// Removes the stored names and the currency in use before each test. Otherwise values from an
// earlier test could satisfy a check on their own, and the defaults test counts on currencyInUse()
// being empty at its start.
class WalletRequestsTest : public GuessServerFixture {
protected:
    void SetUp() override
    {
        GuessServerFixture::SetUp();
        for (const char *key : {"moxmoneya", "moxmoneyb", "moneyUseType"})
            fnd::UserDefaults::standard().removeObjectForKey(key);
    }
};

} // namespace

TEST_F(WalletRequestsTest, EachWrapperReachesItsServer)
{
    // The expected paths are taken from the application's own two server addresses. The same
    // action may go to either: the older name wrapper uses the game server, the newer one the user
    // server.
    const QString game = pathOf(KXAppEngine::urlForGame());
    const QString user = pathOf(KXAppEngine::urlForUser());
    // The wrappers are called with empty callbacks, which they must accept. The two cases without
    // an id expect a null string to be sent as an empty parameter, not left out.
    const struct {
        const char *name;
        std::function<void()> send;
        QString action;
        QString path;
        QJsonObject params;
    } cases[] = {
        {"names, older stack", [] { M::getMoneyType({}, {}); }, "coins.nametype", game, {}},
        {"names, newer stack", [] { KXHTTPManagerUserRoot::coinsTypeNameSuccess({}, {}); }, "coins.nametype", user,
         {}},
        {"balances", [] { M::getMoneyInfo({}, {}); }, "coins.info", user, {}},
        {"balances, temp", [] { KXRequestManagerTemp::coinsInfoWithSuccess({}, {}); }, "coins.info", user, {}},
        {"offers", [] { M::getWelforeInfo({}, {}); }, "freegains.list", user, {}},
        {"claim without id", [] { M::getmakeSureWelforeId(QString(), {}, {}); }, "freegains.get", user,
         QJsonObject{{"fgId", ""}}},
        {"tasks", [] { KXRequestManagerTemp::taskcenterListWithSuccess({}, {}); }, "taskcenter.list", game, {}},
        {"item share", [] { KXRequestManagerTask::itemshareByType("topic"); }, "taskcenter.itemshare", game,
         QJsonObject{{"type", "topic"}}},
        {"guess share without id", [] { KXRequestManagerTask::quizzesShareWithMatchID(QString()); },
         "taskcenter.quizzesshare", game, QJsonObject{{"quizid", ""}}},
    };
    for (const auto &c : cases) {
        // coins.nametype and coins.info each occur in two cases, so a request left from an earlier
        // case could be mistaken for the current one.
        server().reset();
        ASSERT_NO_FATAL_FAILURE(signIn("sample"));
        c.send();
        const QJsonObject sent = waitForRequest(c.action);
        EXPECT_EQ(sent.value("path").toString(), c.path) << c.name;
        // The whole parameter object is compared, so an additional parameter fails as well as a
        // missing one.
        EXPECT_EQ(sent.value("params").toObject(), c.params) << c.name;
        EXPECT_EQ(sent.value("fields").toObject().value("apiVersion").toString(), "v1") << c.name;
    }
}

TEST_F(WalletRequestsTest, RepliesArriveAsTheirRecords)
{
    // The lambda passes the helper's two handlers to the wrapper; the result then holds the
    // record, the raw reply, the error and how often each handler ran.
    const auto balances = testsupport::runStartedRequest([](auto s, auto f) { return M::getMoneyInfo(s, f); });
    const auto info = std::dynamic_pointer_cast<MoneyInfo>(balances.record);
    // The cast gives null for a record of another class, so this stops the test before a field is
    // read through a null pointer.
    ASSERT_TRUE(info && info->data);
    EXPECT_EQ(info->data->a_coins, "10000");
    EXPECT_EQ(info->data->b_coins, "500");

    const auto offers = testsupport::runStartedRequest([](auto s, auto f) { return M::getWelforeInfo(s, f); });
    const auto welfare = std::dynamic_pointer_cast<WelfareInfo>(offers.record);
    ASSERT_TRUE(welfare);
    QStringList states;
    for (const auto &offer : welfare->data.records())
        states << offer->status_4_user;
    EXPECT_EQ(states, QStringList({"1", "-1", "0"})) << "claimable, claimed, not yet achieved";

    const auto claim = testsupport::runStartedRequest(
        [&](auto s, auto f) { return M::getmakeSureWelforeId(welfare->data.records()[0]->id, s, f); });
    EXPECT_EQ(claim.successes, 1);
    EXPECT_FALSE(claim.record) << "the claim hands on the reply itself";
    // The same claim again. The server remembers the first one, so the order of the two calls
    // decides that this one fails, with the server's text in the error's user info.
    const auto again = testsupport::runStartedRequest(
        [&](auto s, auto f) { return M::getmakeSureWelforeId(welfare->data.records()[0]->id, s, f); });
    EXPECT_EQ(again.failures, 1);
    EXPECT_EQ(again.error.userInfo().value("message").toString(), "已领取");

    const auto tasks = testsupport::runStartedRequest([](auto s, auto f) {
        return KXRequestManagerTemp::taskcenterListWithSuccess(s, f, KXObjectClass::of<KXTaskCenterList>());
    });
    EXPECT_FALSE(tasks.record) << "the class is not used";
    // The wrapper hands on the plain reply although a class was passed, so the caller has to build
    // the list from it, as done here.
    const auto list = KXTaskCenterList::createWithDictionary(tasks.reply);
    EXPECT_EQ(list->code, "200");
    ASSERT_EQ(list->data.records().size(), 6u);
    EXPECT_EQ(list->data.records()[0]->weight, "30") << "a weight sent as a number";
}

TEST_F(WalletRequestsTest, RecordsOfOddRepliesStayUsable)
{
    const auto noData = MoneyInfo::createWithDictionary(walletJson(R"({"code":200})"));
    ASSERT_TRUE(noData->data) << "always a balances record";
    EXPECT_EQ(noData->data->a_coins, "");
    // Here data is present but is a list instead of a map; the balances record still exists, with
    // empty texts.
    EXPECT_EQ(MoneyInfo::createWithDictionary(walletJson(R"({"data":[1]})"))->data->b_coins, "");

    // Offers are taken from a list, and from its map entries alone. A single object in place of
    // the list gives none, and the last case keeps "1" and "2" while dropping "x" and 3.
    const struct {
        const char *reply;
        int offers;
    } offerCases[] = {
        {R"({"code":200})", 0},
        {R"({"data":null})", 0},
        {R"({"data":{"id":"1"}})", 0},
        {R"({"data":[{"id":"1"},"x",3,{"id":"2"}]})", 2},
    };
    for (const auto &c : offerCases)
        EXPECT_EQ(WelfareInfo::createWithDictionary(walletJson(c.reply))->data.records().size(), size_t(c.offers))
            << c.reply;

    // The same rule for tasks, with the kept ones in their order. In the last case "junk", 7 and
    // null are dropped, the number 5 becomes the text "5" and "9" stays as it is.
    const struct {
        const char *reply;
        QStringList weights;
    } taskCases[] = {
        {R"({"code":200})", {}},
        {R"({"data":null})", {}},
        {R"({"data":"tasks"})", {}},
        {R"({"data":{"weight":1}})", {}},
        {R"({"data":[{"weight":5},"junk",7,null,{"weight":"9"}]})", {"5", "9"}},
    };
    for (const auto &c : taskCases) {
        const auto list = KXTaskCenterList::createWithDictionary(walletJson(c.reply));
        QStringList weights;
        for (const auto &task : list->data.records())
            weights << task->weight;
        EXPECT_EQ(weights, c.weights) << c.reply;
    }
    const auto task = KXTaskCenterListData::createWithDictionary(walletJson(R"({"weight":5,"extra":"x"})"));
    EXPECT_EQ(task->btn_display, "") << "a missing button flag shows the button";
    EXPECT_FALSE(task->extrInfo().toMap().contains("extra")) << "a task keeps no unmapped key";
}

TEST_F(WalletRequestsTest, TheReportsSucceedWithoutArgumentsAndFailWithACode)
{
    // The second report is sent after the first has succeeded, which fixes the order in which the
    // server lists them.
    int done = 0;
    KXRequestManagerTask::quizzesShareWithMatchID("4004", [&] { ++done; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done == 1; }, 10000));
    KXRequestManagerTask::itemshareByType("topic", [&] { ++done; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done == 2; }, 10000));
    // Both kinds of share report are kept in one list, in the order they came.
    const QJsonArray shares = call("devserver.itemshares").value("data").toArray();
    // Checked fatally because the lines below read both entries by position.
    ASSERT_EQ(shares.size(), 2);
    // The caller passed just the match id; the kind "quiz" is what the server's list holds for
    // this report, whereas the other report keeps the type it was given.
    EXPECT_EQ(shares.at(0).toObject().value("type").toString(), "quiz");
    EXPECT_EQ(shares.at(0).toObject().value("quizid").toString(), "4004");
    EXPECT_EQ(shares.at(1).toObject().value("type").toString(), "topic");
    // The caller gives no user id: it travels with the request's common fields, and the stored
    // share must carry the same one.
    EXPECT_EQ(shares.at(1).toObject().value("userId").toString(),
              waitForRequest("taskcenter.itemshare").value("fields").toObject().value("userId").toString());
    // Without this, two missing ids would compare as equal above and pass unnoticed.
    EXPECT_FALSE(shares.at(1).toObject().value("userId").toString().isEmpty());

    // Zero means that the failure handler has not run yet, and the waits below end on another
    // value.
    int code = 0;
    QString message;
    KXRequestManagerTask::itemshareByType("", {}, [&](int c, const QString &m) {
        code = c;
        message = m;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return code != 0; }, 10000));
    EXPECT_EQ(code, 400) << "the server refuses a share without its kind";

    server().setReply("taskcenter.itemshare", 502, "<html>bad gateway</html>", "text/html");
    // Set back to zero, since the 400 left from the refusal would end the next wait at once.
    code = 0;
    KXRequestManagerTask::itemshareByType("info", {}, [&](int c, const QString &m) {
        code = c;
        message = m;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return code != 0; }, 10000));
    // A reply that cannot be read has no code or message of its own, so the handler gets -1 and a
    // fixed text.
    EXPECT_EQ(code, -1);
    EXPECT_EQ(message, "出错了,请稍候重试！");
}

TEST_F(WalletRequestsTest, TheNamesAndTheCurrencyInUseLandInTheDefaults)
{
    // The names are not taken from the result: the request itself stores them, and displayName()
    // reads them back.
    testsupport::runStartedRequest([](auto s, auto f) { return M::getMoneyType(s, f); });
    EXPECT_EQ(KXMoneyDefaults::displayName("a"), "晶豆");
    EXPECT_EQ(KXMoneyDefaults::displayName("b"), "星豆");

    // The newer wrapper hands the names to its callback as a map by currency; a valid variant is
    // the sign that they have arrived.
    QVariant names;
    KXHTTPManagerUserRoot::coinsTypeNameSuccess([&](const QVariant &data) { names = data; }, {});
    EXPECT_TRUE(QTest::qWaitFor([&] { return names.isValid(); }, 10000));
    EXPECT_EQ(names.toMap().value("b").toString(), "星豆");

    // Nothing but non-empty text replaces a stored name.
    const struct {
        // The rows run in order on the same stored names. Blank text, a number, null and a list
        // leave both alone; the last row replaces a and, having no b, keeps 星豆.
        const char *names;
        QString a;
        QString b;
    } cases[] = {
        {R"({"a":"","b":"  "})", "晶豆", "星豆"},
        {R"({"a":5,"b":null})", "晶豆", "星豆"},
        {R"(["甲","乙"])", "晶豆", "星豆"},
        {R"({"a":"金豆"})", "金豆", "星豆"},
    };
    for (const auto &c : cases) {
        KXMoneyDefaults::storeDisplayNames(walletJson(c.names));
        EXPECT_EQ(KXMoneyDefaults::displayName("a"), c.a) << c.names;
        EXPECT_EQ(KXMoneyDefaults::displayName("b"), c.b) << c.names;
    }
    // An unknown currency gives empty text for its name as well as for its balance field.
    EXPECT_EQ(KXMoneyDefaults::displayName("c"), "");
    EXPECT_EQ(KXMoneyDefaults::balanceField("b"), "b_coins");
    EXPECT_EQ(KXMoneyDefaults::balanceField("c"), "");

    EXPECT_EQ(KXMoneyDefaults::currencyInUse(), "");
    // The refresh returns before the answer is stored, so the value is polled; the sample user's
    // currency is a.
    KXMoneyDefaults::refreshCurrencyInUse();
    EXPECT_TRUE(QTest::qWaitFor([] { return KXMoneyDefaults::currencyInUse() == "a"; }, 10000));
    // Each row starts from what the row before left. The first stores "b", so an unknown currency,
    // a number and a data value that is not a map can be seen to change nothing; the last shows
    // that a valid "a" still replaces it.
    const struct {
        const char *reply;
        QString kept;
    } useCases[] = {
        {R"({"data":{"currency_type":"b"}})", "b"},
        {R"({"data":{"currency_type":"c"}})", "b"},
        {R"({"data":{"currency_type":1}})", "b"},
        {R"({"data":"a"})", "b"},
        {R"({"data":{"currency_type":"a"}})", "a"},
    };
    for (const auto &c : useCases) {
        KXMoneyDefaults::storeCurrencyInUse(walletJson(c.reply));
        EXPECT_EQ(KXMoneyDefaults::currencyInUse(), c.kept) << c.reply;
    }
}

TEST_F(WalletRequestsTest, TheResponseCacheStoresNoBetNorBalanceNorTask)
{
    // The keys are the names of the actions whose replies may be cached.
    const QVariantMap times =
        KXAppEngine::dictionaryForSystemKey(QStringLiteral("CacheApiTime")).value_or(QVariantMap());
    // With no entries the loop below would check nothing and the test would pass.
    ASSERT_FALSE(times.isEmpty()) << "the bundle names cached actions";
    // These actions change something or report what has just changed. A cached coins.info, for
    // instance, could still show 10000 after a claim of 200. The prefix covers the task list and
    // both share reports.
    for (const QString &action : times.keys()) {
        EXPECT_NE(action, "bet.bet");
        EXPECT_NE(action, "freegains.get");
        EXPECT_NE(action, "coins.info");
        EXPECT_FALSE(action.startsWith("taskcenter.")) << action.toStdString();
    }
}
