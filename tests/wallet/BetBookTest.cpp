// The development server's bets and wallet: what a stake, a refusal, a
// replayed envelope, a claim and a settlement do to the user's balance.
#include "../guess/GuessServerFixture.h"

#include "guess/KXBetReplay.h"
#include "network/KXRequestUser.h"
#include "foundation/UserDefaults.h"
#include "guess/KXRequestManager+Guess.h"
#include "guess/KXRequestManager+Poll.h"
#include "wallet/KXRequestManager+Money.h"
#include "wallet/MoneyInfo.h"

#include "account/KXUser.h"

#include <QUrlQuery>

namespace {

namespace G = KXRequestManagerGuess;

// A success leaves code at 0 and message empty. A wait that ran out also has code 0, but with
// succeeded false, so it matches neither a success nor a refusal.
struct BetOutcome {
    bool succeeded = false;
    int code = 0;
    QString message;
};

// Turns the asynchronous bet into a plain call by running the event loop until one of the two
// callbacks fires. A timeout is a non-fatal failure, and the default outcome is then returned.
BetOutcome placeBet(const QString &guess, const QString &option, qint64 stake, const QString &currency)
{
    // The callbacks share ownership of the outcome and the flag, so a reply that arrives after the
    // ten-second wait still writes to live memory.
    auto outcome = std::make_shared<BetOutcome>();
    auto done = std::make_shared<bool>(false);
    G::betByBetInfoId(
        guess, option, stake, currency,
        [outcome, done](const auto &) {
            outcome->succeeded = true;
            *done = true;
        },
        [outcome, done](int code, const QString &message) {
            outcome->code = code;
            outcome->message = message;
            *done = true;
        });
    EXPECT_TRUE(QTest::qWaitFor([&] { return *done; }, 10000));
    return *outcome;
}

// The balance as coins.info tells it.
qint64 balance(const QString &currency)
{
    const auto reply = testsupport::runStartedRequest([](auto s, auto f) { return KXRequestManagerMoney::getMoneyInfo(s, f); });
    const auto info = std::dynamic_pointer_cast<MoneyInfo>(reply.record);
    EXPECT_TRUE(info && info->data);
    // A missing record gives -1, so the caller's comparison fails as well instead of the test
    // crashing on a null pointer.
    if (!info || !info->data)
        return -1;
    // Any currency other than "b" reads the a balance.
    return (currency == "b" ? info->data->b_coins : info->data->a_coins).toLongLong();
}

// The logged request posted again byte for byte as its form.
QJsonObject repost(const QJsonObject &request)
{
    QUrlQuery form;
    const QJsonObject fields = request.value("fields").toObject();
    // Keys and values are encoded before they enter the query, because QUrlQuery leaves a plus
    // sign alone and a form reader would take it for a space.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        form.addQueryItem(QString::fromUtf8(QUrl::toPercentEncoding(it.key())),
                          QString::fromUtf8(QUrl::toPercentEncoding(it->toString())));
    // Posts straight to the server, past the request manager, so no new envelope is built on the
    // way.
    return QJsonDocument::fromJson(GuessServerFixture::server().post(request.value("path").toString(),
                                                                     form.query(QUrl::FullyEncoded).toUtf8()))
        .object();
}

class BetBookTest : public GuessServerFixture {};

} // namespace

// Runs the refusals against the opening balances of 10000 a and 500 b. Balances and ledger are
// checked once after the loop, since a single charge by one of the cases would already show there.
TEST_F(BetBookTest, RefusedBetsChargeNothing)
{
    // 800 answers a guess that takes no bets now, 801 a stake above the balance, 802 a bet that is
    // not valid in itself. The balance cases are one unit over: 10001 against 10000 and 501
    // against 500. The unknown option 40021 is the one the first case uses with guess 4002, so an
    // option has to belong to its guess.
    const struct {
        const char *name;
        QString guess;
        QString option;
        qint64 stake;
        QString currency;
        int code;
    } cases[] = {
        {"closed", "4002", "40021", 100, "a", 800},
        {"countdown over", "4003", "40031", 100, "a", 800},
        {"not opened", "4006", "40061", 100, "a", 800},
        {"above the balance", "4001", "40011", 10001, "a", 801},
        {"above the balance of b", "4008", "40081", 501, "b", 801},
        {"unknown guess", "9999", "99991", 100, "a", 802},
        {"unknown option", "4001", "40021", 100, "a", 802},
        {"no option", "4001", "", 100, "a", 802},
        {"zero stake", "4001", "40011", 0, "a", 802},
        {"negative stake", "4001", "40011", -5, "a", 802},
        {"wrong currency", "4008", "40081", 100, "a", 802},
    };
    for (const auto &c : cases) {
        const BetOutcome outcome = placeBet(c.guess, c.option, c.stake, c.currency);
        EXPECT_FALSE(outcome.succeeded) << c.name;
        EXPECT_EQ(outcome.code, c.code) << c.name;
        EXPECT_FALSE(outcome.message.isEmpty()) << c.name;
    }
    EXPECT_EQ(balance("a"), 10000);
    EXPECT_EQ(balance("b"), 500);
    EXPECT_TRUE(call("devserver.ledger").value("data").toArray().isEmpty());

    // Stakes as text through the older wrapper's form.
    for (const char *stake : {"", "1.5", "abc", " 10", "+10"}) {
        // This wrapper takes the stake as text, so malformed stakes can be sent, which placeBet's
        // qint64 rules out. Qt would read " 10" and "+10" as 10; here they are refused like the
        // others.
        const auto refused = testsupport::runStartedRequest([&](auto s, auto f) {
            return KXRequestManagerPoll::bet_betWithBetInfoID("4001", "40011", stake, "a", s, f);
        });
        EXPECT_EQ(refused.error.userInfo().value("code").toInt(), 802) << stake;
    }
    EXPECT_EQ(balance("a"), 10000);
}

// Clears the user to see both the bet and the balance request fail, then signs in again, because
// the balance can't be read without a user.
TEST_F(BetBookTest, TheUsersActionsNeedASignedInEnvelope)
{
    KXUser::clear();
    const BetOutcome outcome = placeBet("4001", "40011", 100, "a");
    EXPECT_EQ(outcome.code, 403);
    EXPECT_EQ(outcome.message, "请先登录");
    const auto info = testsupport::runStartedRequest(
        [](auto s, auto f) { return KXRequestManagerMoney::getMoneyInfo(s, f); });
    EXPECT_EQ(info.failures, 1);
    // A fatal assertion inside signIn only leaves signIn itself; the wrapper is what stops this
    // test too.
    ASSERT_NO_FATAL_FAILURE(signIn("sample"));
    EXPECT_EQ(balance("a"), 10000) << "nothing was charged";
}

TEST_F(BetBookTest, AReplayedEnvelopeGetsItsFirstReplyAndIsFree)
{
    ASSERT_TRUE(placeBet("4001", "40011", 300, "a").succeeded);
    // The logged form carries the envelope as it was sent. Posting it again makes a replay,
    // whereas another placeBet would make a new bet.
    const QJsonObject first = waitForRequest("bet.bet");
    const QJsonObject replayed = repost(first);
    // The reply tells 10000 - 300 = 9700; a second charge would show 9400.
    EXPECT_EQ(replayed.value("code").toInt(), 200);
    EXPECT_EQ(replayed.value("data").toObject().value("data").toObject().value("user").toObject().value(
                  "usable_score").toInt(),
              9700)
        << "the first reply, balance included";
    // Asked separately, since a repeated first reply would say 9700 even if the stake had been
    // taken twice.
    EXPECT_EQ(balance("a"), 9700) << "charged once";

    // A refused envelope replays its refusal (the log's third bet: the
    // repost above is the second).
    EXPECT_EQ(placeBet("4001", "40011", 20000, "a").code, 801);
    // 20000 is above the 9700 left, hence 801, and the repost has to bring the same code.
    EXPECT_EQ(repost(waitForRequest("bet.bet", 3)).value("code").toInt(), 801);

    // The same bet in a new envelope is a new bet.
    ASSERT_TRUE(placeBet("4001", "40011", 300, "a").succeeded);
    EXPECT_EQ(balance("a"), 9400);
}

// The steps run on one server and build on each other: a and b are the balances after the step,
// not its change. Moving or removing a step that moves money shifts the figures below it.
TEST_F(BetBookTest, TheBalanceFollowsEveryStakeClaimAndPayout)
{
    // The settlements, worked out: 4001 for 40011 pays 1000 x 1.85 = 1850, so 8699 becomes 10549,
    // and the 500 on 40012 is gone. 4005 gives back the stake of 1, which makes 10550. 4008 goes
    // to 40081, so the 100 b on 40082 is lost and b stays at 400.
    const struct {
        const char *step;
        std::function<void()> run;
        qint64 a;
        qint64 b;
    } steps[] = {
        {"stake on 4001", [] { EXPECT_TRUE(placeBet("4001", "40011", 1000, "a").succeeded); }, 9000, 500},
        {"stake on the other side", [] { EXPECT_TRUE(placeBet("4001", "40012", 500, "a").succeeded); }, 8500, 500},
        {"stake in b", [] { EXPECT_TRUE(placeBet("4008", "40082", 100, "b").succeeded); }, 8500, 400},
        {"stake 1 at odds below 1", [] { EXPECT_TRUE(placeBet("4005", "40051", 1, "a").succeeded); }, 8499, 400},
        {"claim an offer", [] { EXPECT_EQ(call("freegains.get", {{"fgId", "7001"}}).value("code").toInt(), 403); },
         8499, 400},
        {"claim through the app",
         [] {
             // The bare call in the step before was refused with 403; the app's own request
             // succeeds and adds 200: 8499 + 200 = 8699.
             EXPECT_EQ(testsupport::runStartedRequest([](auto s, auto f) {
                           return KXRequestManagerMoney::getmakeSureWelforeId("7001", s, f);
                       }).successes,
                       1);
         },
         8699, 400},
        {"claim again",
         [] {
             // An offer pays once: the second claim fails and the balance stays at 8699.
             EXPECT_EQ(testsupport::runStartedRequest([](auto s, auto f) {
                           return KXRequestManagerMoney::getmakeSureWelforeId("7001", s, f);
                       }).failures,
                       1);
         },
         8699, 400},
        {"settle 4001 for option 1: 1000 x 1.85",
         [] { EXPECT_EQ(call("devserver.settleguess", {{"id", "4001"}, {"winner", "40011"}}).value("code").toInt(), 200); },
         10549, 400},
        {"settle it again",
         [] { EXPECT_EQ(call("devserver.settleguess", {{"id", "4001"}, {"winner", "40012"}}).value("code").toInt(), 802); },
         10549, 400},
        {"settle 4005: the stake comes back",
         [] { EXPECT_EQ(call("devserver.settleguess", {{"id", "4005"}, {"winner", "40051"}}).value("code").toInt(), 200); },
         10550, 400},
        {"settle 4008 for option 1: b lost",
         [] { EXPECT_EQ(call("devserver.settleguess", {{"id", "4008"}, {"winner", "40081"}}).value("code").toInt(), 200); },
         10550, 400},
        {"a settled guess takes no bet", [] { EXPECT_EQ(placeBet("4001", "40011", 10, "a").code, 800); }, 10550, 400},
    };
    // Both currencies are compared after each step, even when only one should move, so a charge to
    // the wrong one is caught at its step.
    for (const auto &s : steps) {
        s.run();
        EXPECT_EQ(balance("a"), s.a) << s.step;
        EXPECT_EQ(balance("b"), s.b) << s.step;
        // The ledger adds up to the same balance.
        qint64 a = 10000;
        qint64 b = 500;
        // The whole ledger is summed again from the opening balances at each step. Amounts are
        // signed: a stake has to be listed as negative for the sum to match.
        for (const QJsonValue &move : call("devserver.ledger").value("data").toArray()) {
            const QJsonObject m = move.toObject();
            (m.value("currency").toString() == "b" ? b : a) += m.value("amount").toInteger();
        }
        EXPECT_EQ(a, s.a) << s.step;
        EXPECT_EQ(b, s.b) << s.step;
    }

    // Every move, in order.
    const QJsonArray records = call("devserver.ledger").value("data").toArray();
    QStringList kinds;
    for (const QJsonValue &move : records)
        kinds << move.toObject().value("kind").toString();
    // Twelve steps leave seven moves. Refused steps write none, and neither does a lost bet, whose
    // stake was already taken when it was placed. A returned stake is a refund, not a payout.
    EXPECT_EQ(kinds, QStringList({"stake", "stake", "stake", "stake", "claim", "payout", "refund"}));
}

// Follows an envelope through KXBetReplay: a lost reply keeps it, the next identical bet sends it
// again, and a known outcome lets it go. The second half does the same through the older wrapper.
TEST_F(BetBookTest, ABetWhoseReplyWasLostGoesOutAgainInItsFirstEnvelope)
{
    // Every reply is lost until the drops are cleared: the network stack may
    // send a request again on its own after a closed connection.
    const auto dropBets = [](int count) {
        // The count says how many replies to bet.bet get lost, and 0 ends the dropping. An empty
        // answer means that the order itself did not get through.
        EXPECT_FALSE(server().post("/__admin/drop", "action=bet.bet&count=" + QByteArray::number(count)).isEmpty());
    };
    // Kept envelopes live in the user defaults, so one from earlier would spoil the counts below.
    KXBetReplay::clear();
    dropBets(100);
    const BetOutcome lost = placeBet("4001", "40011", 300, "a");
    // No reply at all is reported as -1. The bet may have been taken or not, which is why its
    // envelope is kept.
    EXPECT_EQ(lost.code, -1);
    EXPECT_EQ(lost.message, "出错了,请稍候重试！");
    dropBets(0);
    EXPECT_EQ(balance("a"), 9700) << "the server took the bet";
    EXPECT_EQ(KXBetReplay::keptCount(), 1);
    const QString token = KXRequestUser::current().token;
    // An empty text counts as contained in any other, so without a token the check below would
    // fail for the wrong reason.
    ASSERT_FALSE(token.isEmpty());
    const QByteArray keptText =
        QJsonDocument(QJsonObject::fromVariantMap(
                          fnd::UserDefaults::standard().objectForKey(QStringLiteral("betReplayEnvelopes")).toMap()))
            .toJson();
    EXPECT_FALSE(keptText.contains(token.toUtf8())) << "the login token is not kept in the user defaults";

    ASSERT_TRUE(placeBet("4001", "40011", 300, "a").succeeded);
    const QList<QJsonObject> sent = server().requestsFor("bet.bet");
    // A lower bound only, because the dropped bet may have reached the server several times.
    ASSERT_GE(sent.size(), 2);
    EXPECT_EQ(sent.last().value("fields"), sent.first().value("fields")) << "the same envelope, field for field";
    EXPECT_EQ(balance("a"), 9700) << "charged once";
    EXPECT_EQ(KXBetReplay::keptCount(), 0) << "the outcome is known now";

    // A refusal is an outcome too: nothing stays kept.
    EXPECT_EQ(placeBet("4002", "40021", 100, "a").code, 800);
    EXPECT_EQ(KXBetReplay::keptCount(), 0);

    // The older wrapper, on the guess server's address.
    dropBets(100);
    // The stake goes as the text "50" in currency b, so the balance must end at 500 - 50 = 450,
    // however often the envelope is sent.
    const auto cut = testsupport::runStartedRequest([](auto s, auto f) {
        return KXRequestManagerPoll::bet_betWithBetInfoID("4008", "40081", "50", "b", s, f);
    });
    EXPECT_EQ(cut.failures, 1);
    dropBets(0);
    EXPECT_EQ(KXBetReplay::keptCount(), 1);
    // Taken before the retry, so that before - 1 is the last lost attempt of this bet. The log
    // still holds the earlier bets on 4001 and 4002, so its first entry would be the wrong one to
    // compare with.
    const qsizetype before = server().requestsFor("bet.bet").size();
    const auto retried = testsupport::runStartedRequest([](auto s, auto f) {
        return KXRequestManagerPoll::bet_betWithBetInfoID("4008", "40081", "50", "b", s, f);
    });
    EXPECT_EQ(retried.successes, 1);
    const QList<QJsonObject> poll = server().requestsFor("bet.bet");
    EXPECT_EQ(poll.last().value("fields"), poll.at(before - 1).value("fields"));
    EXPECT_EQ(balance("b"), 450);
    EXPECT_EQ(KXBetReplay::keptCount(), 0);
}
