// The currency and task-centre actions over the shared betting book
// (GuessBook.h):
//
//   coins.info         the signed-in user's a_coins and b_coins
//   coins.nametype     the display names {a: "晶豆", b: "星豆"}
//   freegains.list     three offers: 7001 claimable, 7002 claimed, 7003 not
//                      yet achieved
//   freegains.get      fgId: credits a claimable offer once (again: 802
//                      "已领取"; any other: 802)
//   taskcenter.list    the tasks, one for every rule the task screen has
//   taskcenter.itemshare  type: counted and kept per type (400 without one)
//   taskcenter.quizzesshare  quizid: kept with the item shares (type "quiz")
//   devserver.itemshares  the kept share reports of both kinds, oldest first
// The user's actions need a signed-in envelope (else 403 "请先登录").
#include "ActionRegistry.h"
#include "GuessBook.h"
#include "State.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

// Used for the offer's text, its number_of_times, the booked amount and the claim's reply, so what
// is announced and what is credited stay equal.
constexpr qint64 kOfferCredit = 200;
// Holds a map from user to the list of offer ids that user has claimed; claimed reads it and claim
// writes it.
const QString kClaimsKey = QStringLiteral("wallet.claims");
// One list shared by itemShare and quizzesShare. Both append maps with a "type" and a "userId",
// and itemShare counts over the entries of both.
const QString kSharesKey = QStringLiteral("news.itemshares");
const QString kLogin = QStringLiteral("请先登录");

// The registry is passed in only because guessbook::user needs it to find the user; an empty user
// counts as not signed in. Balances go out as decimal strings, not JSON numbers.
Reply coinsInfo(const ActionRegistry &registry, const Request &request, State &state)
{
    const QString user = guessbook::user(registry, state, request);
    if (user.isEmpty())
        return Reply::businessError(403, kLogin);
    return Reply::envelope(QJsonObject{{"a_coins", QString::number(guessbook::balance(state, user, "a"))},
                                       {"b_coins", QString::number(guessbook::balance(state, user, "b"))}});
}

Reply coinsNames(const Request &, State &)
{
    return Reply::envelope(QJsonObject{{"a", QStringLiteral("晶豆")}, {"b", QStringLiteral("星豆")}});
}

// A missing key, an unknown user and an empty list all end in an empty string list, so the answer
// is false without separate checks.
bool claimed(const State &state, const QString &user, const QString &offer)
{
    return state.value(kClaimsKey).toMap().value(user).toStringList().contains(offer);
}

// Only the id, name and userState differ between offers. In userState "1" is claimable, "-1"
// already claimed and "0" not yet achieved.
QJsonObject offer(const QString &id, const QString &name, const QString &userState)
{
    return QJsonObject{{"number_of_times", QString::number(kOfferCredit)},
                       {"period", "1"},
                       {"status", "1"},
                       {"id", id},
                       {"status_4_user", userState},
                       {"times", "1"},
                       {"coins_type", "a"},
                       {"desc", name + QStringLiteral("，领取") + QString::number(kOfferCredit) + QStringLiteral("晶豆")},
                       {"name", name}};
}

Reply offers(const ActionRegistry &registry, const Request &request, State &state)
{
    const QString user = guessbook::user(registry, state, request);
    if (user.isEmpty())
        return Reply::businessError(403, kLogin);
    // Only 7001 depends on stored state: it turns from "1" to "-1" once this user has claimed it.
    // The other two are fixed, and claim refuses both to match.
    return Reply::envelope(QJsonArray{offer("7001", QStringLiteral("每日登录"), claimed(state, user, "7001") ? "-1" : "1"),
                                      offer("7002", QStringLiteral("新手礼包"), "-1"),
                                      offer("7003", QStringLiteral("连续竞猜七天"), "0")});
}

// Refusals come before any change to the state, so a rejected claim neither records nor credits
// anything. Only 7001 can get through, once per user.
Reply claim(const ActionRegistry &registry, const Request &request, State &state)
{
    const QString user = guessbook::user(registry, state, request);
    if (user.isEmpty())
        return Reply::businessError(403, kLogin);
    const QString id = request.param("fgId").toString();
    // 7002 counts as claimed for every user without an entry in the stored claims, in line with
    // its fixed "-1" in the list.
    if (id == QLatin1String("7002") || (id == QLatin1String("7001") && claimed(state, user, id)))
        return Reply::businessError(802, QStringLiteral("已领取"));
    // Catches 7003, unknown ids and a missing fgId. The code is again 802, so only the message
    // tells this case from an offer already claimed.
    if (id != QLatin1String("7001"))
        return Reply::businessError(802, QStringLiteral("暂不可领取"));
    // The map is a copy, so the changed version must be written back with setValue. Appending to
    // the user's existing list keeps earlier claims, and other users' entries stay as they are.
    QVariantMap claims = state.value(kClaimsKey).toMap();
    claims.insert(user, claims.value(user).toStringList() << id);
    state.setValue(kClaimsKey, claims);
    // Books the credit under currency "a", the coins_type the offers announce.
    guessbook::move(state, user, "a", kOfferCredit, QStringLiteral("claim"));
    return Reply::envelope(QJsonObject{{"fgId", id}, {"coins", QString::number(kOfferCredit)}});
}

// The weight is the one value sent as a JSON number; scores and times are strings. An empty score
// text is passed through as it is, which differs from "0".
QJsonObject task(const QString &id, const QString &alias, const QString &name, int weight, qint64 created,
                 const QString &scoreA, const QString &scoreB, const QString &display, const QString &jump)
{
    return QJsonObject{{"id", id},          {"score_type", "1"},       {"status", "0"},
                       {"update_time", ""}, {"score_b", scoreB},       {"btn_jump_type", "1"},
                       {"adapt_game", "1"}, {"type", "1"},             {"btn_display", display},
                       {"btn_text", "去完成"}, {"weight", weight},    {"alias", alias},
                       {"score_a", scoreA}, {"creator_id", "1"},       {"game", "1"},
                       {"create_time", QString::number(created)},      {"btn_jump_text", jump},
                       {"name", name},      {"content", name + QStringLiteral("即可获得奖励")}};
}

// Weights and creation times put every ordering rule to work: equal weights
// ordered by time, a weight as a number, rewards hidden and shown, the go
// button hidden, and jumps to a page, a web address and an unknown target.
Reply tasks(const Request &, State &)
{
    // The array is deliberately not in weight order: task 5 has the highest weight, 40, but stands
    // fifth. Tasks 1 and 2 share weight 30 and differ in creation time, 1462600000 against
    // 1462700000. The list needs no signed-in user.
    return Reply::envelope(QJsonArray{
        task("1", "share_info", QStringLiteral("分享一条资讯"), 30, 1462600000, "10", "5", "1", "page_news"),
        task("2", "share_topic", QStringLiteral("分享一个帖子"), 30, 1462700000, "10", "5", "1", "page_community"),
        task("3", "quiz_share", QStringLiteral("分享一次竞猜"), 20, 1462500000, "20", "0", "1", "page_user_bet"),
        task("4", "web_task", QStringLiteral("参与活动"), 10, 1462400000, "", "8", "1", "http://127.0.0.1/activity"),
        task("5", "daily_login", QStringLiteral("每日登录"), 40, 1462300000, "5", "5", "0", ""),
        task("6", "unknown_jump", QStringLiteral("神秘任务"), 5, 1462200000, "1", "1", "1", "page_not_here"),
    });
}

// Stores the share under the fixed type "quiz", so an itemShare report of type "quiz" counts these
// entries too. A missing quizid is kept as an empty text instead of being refused.
Reply quizzesShare(const Request &request, State &state)
{
    QVariantList kept = state.value(kSharesKey).toList();
    kept.append(QVariantMap{{"type", "quiz"}, {"quizid", request.param("quizid").toString()},
                            {"userId", request.field("userId")}});
    state.setValue(kSharesKey, kept);
    return Reply::envelope(QJsonObject{{"quizid", request.param("quizid").toString()}});
}

Reply itemShare(const Request &request, State &state)
{
    // Checked before the list is touched, so a report without a type leaves no entry behind.
    const QString type = request.param("type").toString();
    if (type.isEmpty())
        return Reply::businessError(400, QStringLiteral("缺少分享类型"));
    QVariantList kept = state.value(kSharesKey).toList();
    kept.append(QVariantMap{{"type", type}, {"userId", request.field("userId")}});
    state.setValue(kSharesKey, kept);
    // Counts after the append, so the new share is included and the first of a type answers "1".
    // Only the type is compared, not the userId: with news, quiz, news kept, the last report
    // answers "2" whoever sent them.
    const auto count = std::count_if(kept.cbegin(), kept.cend(),
                                     [&](const QVariant &share) { return share.toMap().value("type") == type; });
    return Reply::envelope(QJsonObject{{"type", type}, {"share_count", QString::number(count)}});
}

// Both share actions append at the end, so the stored order is already oldest first. Before any
// share the result is an empty array.
Reply keptShares(const Request &, State &state)
{
    return Reply::envelope(QJsonArray::fromVariantList(state.value(kSharesKey).toList()));
}

} // namespace

KX_DEVSERVER_ACTIONS(wallet)
{
    // Handlers receive only the request and the state, so those that look up the user capture this
    // pointer. It does not own the registry, which must stay alive at the same address as long as
    // the handlers can be called.
    const ActionRegistry *server = &registry;
    registry.add("coins.info", [server](const Request &r, State &s) { return coinsInfo(*server, r, s); });
    registry.add("coins.nametype", &coinsNames);
    registry.add("freegains.list", [server](const Request &r, State &s) { return offers(*server, r, s); });
    registry.add("freegains.get", [server](const Request &r, State &s) { return claim(*server, r, s); });
    registry.add("taskcenter.list", &tasks);
    registry.add("taskcenter.itemshare", &itemShare);
    registry.add("taskcenter.quizzesshare", &quizzesShare);
    registry.add("devserver.itemshares", &keptShares);
}
