// The betting actions over invented guesses, with real stakes:
//
//   guesses 4001..4008 (options <id>1 and <id>2):
//     4001 open, 4002 closed, 4003 countdown over (drawing), 4004 closed
//     (settle it to see it won), 4005 open with odds below 1 (a won stake of
//     1 is refunded), 4006 not opened yet,
//     4007 a topic guess of news 1001, 4008 open in currency "b"
//   bet.infov2         betInfoId, or relatedId (the match, type "0"); any
//                      other id falls back to the sample file
//   bet.bet            betInfoId, betOptionId, betScore, currency_type:
//                      800 closed, 801 stake above the balance, 802 unknown
//                      guess or option, stake not a positive whole number,
//                      wrong currency; else charges and records the bet. An
//                      envelope seen before (userId, deviceId, time, params)
//                      gets its first reply and charges nothing.
//   bet.betrecordnew   betRecordId: the guess with that bet of the user's
//   bet.checkcorrency  the currency bets use ("a")
//   bet.rank4score, bet.rank4win (130 players), bet.rank4betscore,
//   bet.rank4winscore  pageSize, page
//   bet.betrecord      betRecordId: the user's record itself
//   bet.myrewardrecords  sort: 14 past periods, 10 a page
//   competition.match  match_id 3101 finished (a replay), 3102 running
//                      (live), 3103 not started (its source hidden), 3104
//                      running, its source without an address
//   devserver.settleguess  id, winner (option id): pays floor(stake x odds),
//                      below 1 returns the stake
//   devserver.ledger   every move of currency
// On the game server's address bet.infov2, bet.betrecordnew and bet.bet nest
// their reply envelope in `data`; on the guess server's they answer directly.
// The user's actions need a signed-in envelope (else 403 "请先登录").
#include "ActionRegistry.h"
#include "GuessBook.h"
#include "State.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <optional>

namespace {

constexpr int kFirstGuess = 4001;
constexpr int kGuessCount = 8;
constexpr int kBoardPlayers = 130;
const QString kRecordsKey = QStringLiteral("guess.records");
const QString kSettledKey = QStringLiteral("guess.settled");
const QString kRepliesKey = QStringLiteral("guess.replies");
const QString kLogin = QStringLiteral("请先登录");

struct Guess {
    int id;
    QString title;
    QString relatedId;
    QString relatedType;
    QString currency;
    bool opened;
    bool betting;
    int countdown;
    double rates[2];
};

const Guess kGuesses[kGuessCount] = {
    {4001, "晨曦战队 vs 怒潮战队", "5601", "0", "a", true, true, 5400, {1.85, 2.1}},
    {4002, "苍穹战队 vs 烈焰战队", "5602", "0", "a", true, false, 0, {1.85, 2.1}},
    {4003, "星河战队 vs 雷霆战队", "5603", "0", "a", true, true, 0, {1.6, 2.4}},
    {4004, "晨曦战队 vs 烈焰战队", "5604", "0", "a", true, false, 0, {1.85, 2.1}},
    {4005, "怒潮战队 vs 星河战队", "5605", "0", "a", true, true, 1800, {0.5, 0.4}},
    {4006, "雷霆战队 vs 苍穹战队", "5606", "0", "a", false, false, 86400, {1.9, 1.9}},
    {4007, "新英雄上线首周胜率能否过半？", "1001", "1", "a", true, true, 7200, {1.5, 2.6}},
    {4008, "烈焰战队 vs 晨曦战队", "5608", "0", "b", true, true, 3600, {1.7, 2.2}},
};

const Guess *findGuess(const QString &id, const QString &relatedId = {})
{
    for (const Guess &guess : kGuesses) {
        if (QString::number(guess.id) == id || (id.isEmpty() && !relatedId.isEmpty() && guess.relatedId == relatedId))
            return &guess;
    }
    return nullptr;
}

QString optionId(const Guess &guess, int index)
{
    return QString::number(guess.id) + QString::number(index + 1);
}

// Text or a JSON number's text.
QString paramText(const Request &request, const char *name)
{
    const QVariant value = request.param(QString::fromLatin1(name));
    return value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 17) : value.toString();
}

QVariantList records(const State &state)
{
    return state.value(kRecordsKey).toList();
}

// The settled winner's option id, or "".
QString winnerOf(const State &state, const Guess &guess)
{
    return state.value(kSettledKey).toMap().value(QString::number(guess.id)).toString();
}

bool acceptsBets(const State &state, const Guess &guess)
{
    return guess.opened && guess.betting && guess.countdown > 0 && winnerOf(state, guess).isEmpty();
}

QJsonObject guessObject(const State &state, const Guess &guess, const QString &userId,
                        const QVariantMap &record = {})
{
    qint64 total = 0;
    qint64 optionTotals[2] = {0, 0};
    qint64 ownStakes[2] = {0, 0};
    int count = 0;
    for (const QVariant &entry : records(state)) {
        const QVariantMap bet = entry.toMap();
        if (bet.value("guess").toInt() != guess.id)
            continue;
        const int index = bet.value("option").toString() == optionId(guess, 0) ? 0 : 1;
        optionTotals[index] += bet.value("stake").toLongLong();
        total += bet.value("stake").toLongLong();
        ++count;
        if (bet.value("user").toString() == userId)
            ownStakes[index] += bet.value("stake").toLongLong();
    }
    const QString winner = winnerOf(state, guess);
    QJsonArray options;
    for (int i = 0; i < 2; ++i) {
        options.append(QJsonObject{{"id", optionId(guess, i)},
                                   {"name", guess.title.section(" vs ", i, i)},
                                   {"rate", guess.rates[i]},
                                   {"sort_order", QString::number(i)},
                                   {"bet_score_total", optionTotals[i]},
                                   {"bet_score", ownStakes[i]},
                                   {"is_win", winner == optionId(guess, i) ? "1" : "0"}});
    }
    QJsonObject betRecord;
    if (!record.isEmpty()) {
        betRecord = QJsonObject{{"id", record.value("id").toString()},
                                {"user_id", userId},
                                {"bet_score", record.value("stake").toLongLong()},
                                {"result_status", record.value("result_status").toInt()},
                                {"result_score", record.value("result_score").toLongLong()},
                                {"sort_order", record.value("option").toString() == optionId(guess, 0) ? "0" : "1"},
                                {"share_url", QStringLiteral("/share/bet/%1").arg(record.value("id").toString())}};
    }
    return QJsonObject{{"id", QString::number(guess.id)},
                       {"title", guess.title},
                       {"content", guess.title},
                       {"related_id", guess.relatedId},
                       {"related_type", guess.relatedType},
                       {"currency_type", guess.currency},
                       {"status", guess.opened ? 1 : 0},
                       {"bet_status", acceptsBets(state, guess) ? 1 : 0},
                       {"bet_countdown_time", guess.countdown},
                       {"bet_score_options", QJsonArray{100, 500, 1000}},
                       {"bet_score_total", total},
                       {"bet_count", count},
                       {"options", options},
                       {"bet_record", betRecord},
                       {"user", QJsonObject{{"usable_score", userId.isEmpty() ? 0
                                                             : guessbook::balance(state, userId, guess.currency)}}}};
}

bool onGameServer(const Request &request)
{
    return !request.path.startsWith(QLatin1String("/bet"));
}

// The game server's form nests the whole envelope in `data`.
Reply guessReply(const Request &request, const QJsonObject &data)
{
    if (!onGameServer(request))
        return Reply::envelope(data);
    return Reply::envelope(QJsonObject{{"code", 200}, {"message", ""}, {"data", data}, {"list_size", 0}});
}

Reply betInfo(const ActionRegistry &registry, const Request &request, State &state)
{
    const Guess *guess = findGuess(paramText(request, "betInfoId"), paramText(request, "relatedId"));
    if (!guess) {
        const std::optional<Reply> sample = registry.sample("bet.infov2");
        if (!onGameServer(request) && sample)
            return *sample;
        return guessReply(request, registry.sampleJson("bet.infov2").toObject());
    }
    return guessReply(request, guessObject(state, *guess, guessbook::user(registry, state, request)));
}

// A positive whole number of the stake, from a JSON number or digits.
std::optional<qint64> stakeOf(const Request &request)
{
    const QVariant value = request.param("betScore");
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong
        || value.typeId() == QMetaType::Int) {
        const double number = value.toDouble();
        if (number >= 1 && number < 1e12 && std::floor(number) == number)
            return qint64(number);
        return std::nullopt;
    }
    const QString text = value.toString();
    bool ok = false;
    const qint64 stake = text.toLongLong(&ok);
    if (!ok || stake < 1 || text.trimmed() != text || text.startsWith('+'))
        return std::nullopt;
    return stake;
}

Reply placeBet(const ActionRegistry &registry, const Request &request, State &state, const QString &userId)
{
    const Guess *guess = findGuess(paramText(request, "betInfoId"));
    if (!guess)
        return Reply::businessError(802, QStringLiteral("竞猜不存在"));
    const QString option = paramText(request, "betOptionId");
    if (option != optionId(*guess, 0) && option != optionId(*guess, 1))
        return Reply::businessError(802, QStringLiteral("竞猜选项不存在"));
    if (!acceptsBets(state, *guess))
        return Reply::businessError(800, QStringLiteral("竞猜已封盘"));
    const std::optional<qint64> stake = stakeOf(request);
    if (!stake)
        return Reply::businessError(802, QStringLiteral("投注数额有误"));
    if (paramText(request, "currency_type") != guess->currency)
        return Reply::businessError(802, QStringLiteral("该竞猜不支持此币种"));
    if (*stake > guessbook::balance(state, userId, guess->currency))
        return Reply::businessError(801, QStringLiteral("余额不足"));
    guessbook::move(state, userId, guess->currency, -*stake, QStringLiteral("stake"));
    const QVariantMap record{{"id", QString::number(90000 + state.nextId("guess.record"))},
                             {"user", userId},
                             {"guess", guess->id},
                             {"option", option},
                             {"stake", *stake},
                             {"currency", guess->currency},
                             {"result_status", 2},
                             {"result_score", 0}};
    QVariantList all = records(state);
    all.append(record);
    state.setValue(kRecordsKey, all);
    return guessReply(request, guessObject(state, *guess, userId, record));
}

// What makes two posts the same bet: the envelope's signer, device, time and
// parameters.
QString envelopeKey(const Request &request)
{
    const QByteArray params = QJsonDocument(QJsonObject::fromVariantMap(request.params)).toJson(QJsonDocument::Compact);
    return QStringList{request.field("userId"), request.field("deviceId"), request.field("time"),
                       QString::fromUtf8(params), onGameServer(request) ? "game" : "bet"}
        .join(QChar(0x1f));
}

Reply bet(const ActionRegistry &registry, const Request &request, State &state)
{
    // A kept envelope is answered first: its token may be of a session the
    // server has since forgotten (a restart), and replaying charges nothing.
    const QString key = envelopeKey(request);
    QVariantMap replies = state.value(kRepliesKey).toMap();
    if (replies.contains(key)) {
        Reply replay = Reply::json(QJsonValue());
        replay.body = replies.value(key).toString().toUtf8();
        return replay;
    }
    const QString userId = guessbook::user(registry, state, request);
    if (userId.isEmpty())
        return Reply::businessError(403, kLogin);
    const Reply reply = placeBet(registry, request, state, userId);
    replies.insert(key, QString::fromUtf8(reply.body));
    state.setValue(kRepliesKey, replies);
    return reply;
}

Reply betRecordNew(const ActionRegistry &registry, const Request &request, State &state)
{
    const QString userId = guessbook::user(registry, state, request);
    const QString id = paramText(request, "betRecordId");
    for (const QVariant &entry : records(state)) {
        const QVariantMap record = entry.toMap();
        if (record.value("id").toString() == id && record.value("user").toString() == userId)
            return guessReply(request, guessObject(state, *findGuess(record.value("guess").toString()), userId,
                                                   record));
    }
    const std::optional<Reply> sample = registry.sample("bet.betrecordnew");
    if (!onGameServer(request) && sample)
        return *sample;
    return guessReply(request, registry.sampleJson("bet.betrecordnew").toObject());
}

Reply checkCurrency(const Request &, State &)
{
    return Reply::envelope(QJsonObject{{"currency_type", "a"}});
}

// The all-time boards: player p of 130 in place p.
Reply allTimeBoard(const Request &request, State &)
{
    const int pageSize = std::clamp(request.param("pageSize").toInt(), 0, 100);
    const int page = std::max(0, request.param("page").toInt());
    QJsonArray rows;
    for (int place = page * pageSize + 1; place <= kBoardPlayers && rows.size() < pageSize; ++place) {
        rows.append(QJsonObject{{"id", QString::number(place)},
                                {"user_id", QString::number(30000 + place)},
                                {"bet_count", 200 - place},
                                {"win_count", 150 - place},
                                {"lose_count", 50},
                                {"continue_win_count", place % 4},
                                {"max_continue_win_count", std::max(1, 40 - place / 4)},
                                {"continue_lose_count", place % 3},
                                {"bet_score_total", QString::number(100000 - place * 500)},
                                {"win_score_total", 90000 - place * 600},
                                {"last_bet_info_id", "4001"},
                                {"rank", place},
                                {"user_nickname", QStringLiteral("玩家%1").arg(place)},
                                {"user_avatar", QStringLiteral("/files/images/avatar_%1.png").arg(place % 6)}});
    }
    return Reply::envelope(rows);
}

// The boards of one guess: its real bets, largest first.
Reply guessBoard(const Request &request, State &state)
{
    const QString id = paramText(request, "id");
    QJsonArray rows;
    int place = 0;
    for (const QVariant &entry : records(state)) {
        const QVariantMap record = entry.toMap();
        if (record.value("guess").toString() != id)
            continue;
        ++place;
        rows.append(QJsonObject{{"id", record.value("id").toString()},
                                {"user_id", record.value("user").toString()},
                                {"bet_info_id", id},
                                {"bet_option_id", record.value("option").toString()},
                                {"bet_count", 1},
                                {"bet_score", record.value("stake").toLongLong()},
                                {"win_score", record.value("result_score").toLongLong()},
                                {"bet_sum_rank", place},
                                {"real_win", record.value("result_score").toLongLong() - record.value("stake").toLongLong()},
                                {"win_rank", place}});
    }
    return Reply::envelope(rows);
}

Reply settle(const Request &request, State &state)
{
    const Guess *guess = findGuess(paramText(request, "id"));
    const QString winner = paramText(request, "winner");
    if (!guess || (winner != optionId(*guess, 0) && winner != optionId(*guess, 1)))
        return Reply::businessError(802, QStringLiteral("竞猜或选项不存在"));
    if (!winnerOf(state, *guess).isEmpty())
        return Reply::businessError(802, QStringLiteral("已结算"));
    QVariantMap settled = state.value(kSettledKey).toMap();
    settled.insert(QString::number(guess->id), winner);
    state.setValue(kSettledKey, settled);
    const double rate = guess->rates[winner == optionId(*guess, 0) ? 0 : 1];
    QVariantList all = records(state);
    for (QVariant &entry : all) {
        QVariantMap record = entry.toMap();
        if (record.value("guess").toInt() != guess->id)
            continue;
        const qint64 stake = record.value("stake").toLongLong();
        const QString user = record.value("user").toString();
        if (record.value("option").toString() != winner) {
            record.insert("result_status", 1);
        } else if (const qint64 payout = qint64(std::floor(double(stake) * rate)); payout >= 1) {
            record.insert("result_status", 0);
            record.insert("result_score", payout);
            guessbook::move(state, user, guess->currency, payout, QStringLiteral("payout"));
        } else {
            record.insert("result_status", 4);
            guessbook::move(state, user, guess->currency, stake, QStringLiteral("refund"));
        }
        entry = record;
    }
    state.setValue(kRecordsKey, all);
    return Reply::envelope(QJsonObject{{"id", QString::number(guess->id)}, {"winner", winner}});
}

// A match of each kind the match pages handle: 3101 finished with a replay,
// 3102 running with a live source, 3103 not started with a hidden source,
// 3104 running with a source that names no address (played by asking
// "video.get" for it).
Reply competitionMatch(const Request &request, State &state)
{
    const QString id = paramText(request, "match_id");
    const int number = id.toInt();
    if (number < 3101 || number > 3104)
        return Reply::businessError(404, QStringLiteral("比赛不存在"));
    const int status = number == 3101 ? 2 : number == 3103 ? 0 : 1;
    QJsonObject source{{"type", number == 3101 ? "replay" : "live"},
                       {"title", number == 3101 ? QStringLiteral("全场回放") : QStringLiteral("直播")},
                       {"show_status", number == 3103 ? 0 : 1},
                       {"video_id", QStringLiteral("v%1").arg(id)}};
    if (number != 3104)
        source.insert("url", state.baseUrl() + QStringLiteral("/files/video/%1.m3u8").arg(id));
    const QJsonArray teams{
        QJsonObject{{"id", "1"}, {"name", QStringLiteral("晨曦战队")}, {"logo", state.baseUrl() + "/files/images/team_dawn.png"},
                    {"score", status == 0 ? 0 : 2}, {"ding", 120}},
        QJsonObject{{"id", "2"}, {"name", QStringLiteral("怒潮战队")}, {"logo", state.baseUrl() + "/files/images/team_tide.png"},
                    {"score", status == 0 ? 0 : 1}, {"ding", 86}}};
    return Reply::envelope(QJsonObject{
        {"cover_pic", state.baseUrl() + "/files/images/match_cover.png"},
        {"match_id", id},
        {"short_name", QStringLiteral("春季赛")},
        {"title", QStringLiteral("晨曦战队 vs 怒潮战队")},
        {"phase", QStringLiteral("小组赛")},
        {"date", "05-08"},
        {"time", "19:00"},
        {"timestamp", 1462705200},
        {"status", status},
        {"teams", teams},
        {"video_url", QJsonArray{source}},
        {"item_id", QStringLiteral("m%1").arg(id)},
        {"share", QJsonObject{{"title", QStringLiteral("晨曦战队 vs 怒潮战队")},
                              {"desc", QStringLiteral("春季赛小组赛")},
                              {"pic", state.baseUrl() + "/files/images/match_cover.png"},
                              {"url", state.baseUrl() + QStringLiteral("/share/match/%1").arg(id)}}},
        {"webview", state.baseUrl() + QStringLiteral("/files/match/%1.html").arg(id)},
        {"has_ding", 0},
        {"ding_team", 0}});
}

// bet.betrecord: the user's bet record itself.
Reply betRecord(const ActionRegistry &registry, const Request &request, State &state)
{
    const QString userId = guessbook::user(registry, state, request);
    if (userId.isEmpty())
        return Reply::businessError(403, kLogin);
    const QString id = paramText(request, "betRecordId");
    for (const QVariant &entry : records(state)) {
        const QVariantMap record = entry.toMap();
        if (record.value("id").toString() == id && record.value("user").toString() == userId)
            return Reply::envelope(QJsonObject::fromVariantMap(record));
    }
    return Reply::businessError(802, QStringLiteral("投注记录不存在"));
}

// bet.myrewardrecords: 14 past weekly periods, newest first, 10 a page
// after the row whose sort is given ("0" the first page).
Reply rewardRecords(const Request &request, State &)
{
    constexpr int kPeriods = 14;
    constexpr int kPage = 10;
    const int after = paramText(request, "sort").toInt();
    QJsonArray rows;
    for (int sort = kPeriods; sort >= 1 && rows.size() < kPage; --sort) {
        if (after > 0 && sort >= after)
            continue;
        const int place = (sort * 7) % 40 + 1;
        rows.append(QJsonObject{{"start_date", QStringLiteral("第%1期").arg(sort)},
                                {"end_date", QStringLiteral("第%1期末").arg(sort)},
                                {"start_time", QString::number(1462118400 - (kPeriods - sort) * 604800)},
                                {"end_time", QString::number(1462723199 - (kPeriods - sort) * 604800)},
                                {"rank", QString::number(place)},
                                {"rank_read", QStringLiteral("第%1名").arg(place)},
                                {"profit", QString::number(3000 - place * 60)},
                                {"reward", place <= 10 ? QStringLiteral("%1晶豆").arg(1100 - place * 100) : "0"},
                                {"settle_flag", sort == kPeriods ? "0" : "1"},
                                {"sort", QString::number(sort)}});
    }
    return Reply::envelope(rows, kPage);
}

Reply ledger(const Request &, State &state)
{
    return Reply::envelope(QJsonArray::fromVariantList(guessbook::ledger(state)));
}

} // namespace

KX_DEVSERVER_ACTIONS(guess)
{
    const ActionRegistry *server = &registry;
    registry.add("bet.infov2", [server](const Request &r, State &s) { return betInfo(*server, r, s); });
    registry.add("bet.bet", [server](const Request &r, State &s) { return bet(*server, r, s); });
    registry.add("bet.betrecordnew", [server](const Request &r, State &s) { return betRecordNew(*server, r, s); });
    registry.add("bet.checkcorrency", &checkCurrency);
    registry.add("bet.rank4score", &allTimeBoard);
    registry.add("bet.rank4win", &allTimeBoard);
    registry.add("bet.rank4betscore", &guessBoard);
    registry.add("bet.rank4winscore", &guessBoard);
    registry.add("bet.betrecord", [server](const Request &r, State &s) { return betRecord(*server, r, s); });
    registry.add("bet.myrewardrecords", &rewardRecords);
    registry.add("competition.match", &competitionMatch);
    registry.add("devserver.settleguess", &settle);
    registry.add("devserver.ledger", &ledger);
}
