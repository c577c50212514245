// The betting actions over invented guesses, with real stakes:
//
//   guesses 4001..4008 (options <id>1 and <id>2):
//     4001 open, 4002 closed, 4003 countdown over (drawing), 4004 closed
//     (settle it to see it won), 4005 open with odds below 1 (a won stake of
//     1 is refunded), 4006 not opened yet,
//     4007 a topic guess of news 1001, 4008 open in currency "b"
//   bet.infov2         betInfoId, or relatedId (the match, type "0") with
//                      betInfoId "" or "0"; any other id falls back to the
//                      sample file
//   bet.bet            betInfoId, betOptionId, betScore, currency_type:
//                      800 closed, 801 stake above the balance, 802 unknown
//                      guess or option, stake not a positive whole number,
//                      wrong currency; else charges and records the bet. An
//                      envelope seen before (userId, deviceId, time, params)
//                      gets its first reply and charges nothing.
//   bet.betrecordnew   betRecordId: the guess with that bet of the user's (the
//                      bets of the past guesses below included)
//   bet.checkcorrency  the currency bets use ("a")
//   bet.rank4score, bet.rank4win (130 players), bet.rank4betscore,
//   bet.rank4winscore  pageSize, page
//   bet.betrecord      betRecordId: the user's record itself
//   bet.myrewardrecords  sort: 14 past weekly periods (2016-02-01 to 2016-05-08),
//                      10 a page
//   bet.mybetrecords   sort ("0" the first page): the user's guesses, newest
//                      first, 10 a page after the row whose sort is given:
//                      the real bets of the book (one row a guess, sort the
//                      newest record's id) above 23 past guesses (sort 1001
//                      to 1023, in states 0-4, five of them this week, one
//                      a topic guess, some in currency "b") that predate the
//                      book and so never move currency
//   bet.mybetinfo      the user's statistics over those rows
//   bet.betmap         the user's place on this week's reward levels by the
//                      profit of the rows settled this week (UTC+8)
//   competition.match  match_id 3101 finished (a replay), 3102 running
//                      (live), 3103 not started (its source hidden), 3104
//                      running, its source without an address; 5601..5608,
//                      the guesses' matches, not started
//   devserver.settleguess  id, winner (option id): pays floor(stake x odds),
//                      below 1 returns the stake
//   devserver.ledger   every move of currency
// On the game server's address bet.infov2, bet.betrecordnew and bet.bet nest
// their reply envelope in `data`; on the guess server's they answer directly.
// The user's actions need a signed-in envelope (else 403 "请先登录").
#include "ActionRegistry.h"
#include "GuessBook.h"
#include "State.h"

#include <QDateTime>
#include <QTimeZone>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Serves the betting and match actions from the fixed tables here plus what State keeps under
// three keys: the bet records, the winners by guess id, and the replies by envelope. A bet passes
// from bet to placeBet, which charges the stake through guessbook and appends a record; settle
// later names the winner, pays out and rewrites the result fields of those records. The history
// and statistics answers are derived from the records at each request: userRows merges them with
// generated past rows, and myBetRecords, myBetInfo and betMap page or sum the result. The handlers
// are registered at the end of the file.
constexpr int kFirstGuess = 4001;
constexpr int kGuessCount = 8;
// Shared by allTimeBoard and winningsRank, so that the user's rank is counted against the same
// number of players the board lists.
constexpr int kBoardPlayers = 130;
// A list in the order of placing. Each entry is a map made by placeBet with id, user, guess,
// option, stake, currency, result_status, result_score and time; settle changes only the two
// result fields.
const QString kRecordsKey = QStringLiteral("guess.records");
// A map from guess id, as text, to the winning option's id. An entry here is what makes a guess
// settled, and it both stops further bets and blocks a second settlement.
const QString kSettledKey = QStringLiteral("guess.settled");
// A map from envelopeKey to the reply body that was sent, as text.
const QString kRepliesKey = QStringLiteral("guess.replies");
const QString kLogin = QStringLiteral("请先登录");

// One row of the fixed table. Nothing here changes at run time: countdown stays at its table
// value, and whether a guess is settled is kept in State, not here.
struct Guess {
    int id;
    QString title;
    QString relatedId;
    QString relatedType;
    QString currency;
    bool opened;
    bool betting;
    int countdown;
    // Odds by option index, the same index optionId turns into an id: rates[0] belongs to the
    // option whose id ends in 1.
    double rates[2];
};

// The ids here are what the stored records and winners refer to, so a row that has been bet on has
// to keep its id. Match titles carry " vs " because guessObject and bookRows cut the option names
// out of the title at that separator.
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

// Returns a pointer into the static table, or null when nothing matches. The related id is
// consulted only when the id is empty, so a wrong id is not rescued by a right match; the first
// row with that related id wins.
const Guess *findGuess(const QString &id, const QString &relatedId = {})
{
    for (const Guess &guess : kGuesses) {
        if (QString::number(guess.id) == id || (id.isEmpty() && !relatedId.isEmpty() && guess.relatedId == relatedId))
            return &guess;
    }
    return nullptr;
}

// Appends the one-based option number to the guess id: guess 4001 with index 0 gives "40011", and
// index 1 gives "40012". Bets, winners and replies all compare these strings.
QString optionId(const Guess &guess, int index)
{
    return QString::number(guess.id) + QString::number(index + 1);
}

// Text or a JSON number's text.
QString paramText(const Request &request, const char *name)
{
    const QVariant value = request.param(QString::fromLatin1(name));
    // Qt's default of six digits would write 1234567 as 1.23457e+06, which matches no id. With 17
    // digits a whole number keeps all its digits, so 4001 sent as a number and "4001" sent as text
    // come out the same.
    return value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 17) : value.toString();
}

// Returns a copy of the list. A change to it takes effect only once the caller writes it back
// under kRecordsKey, as placeBet and settle do.
QVariantList records(const State &state)
{
    return state.value(kRecordsKey).toList();
}

// The settled winner's option id, or "".
QString winnerOf(const State &state, const Guess &guess)
{
    return state.value(kSettledKey).toMap().value(QString::number(guess.id)).toString();
}

// The one test for whether a bet may be placed, shared by placeBet, guessObject and bookRows so
// that what is shown and what is accepted agree. In the table 4002 and 4004 fail on betting, 4003
// on its countdown of 0 and 4006 on opened; any other guess fails once settle has stored its
// winner.
bool acceptsBets(const State &state, const Guess &guess)
{
    return guess.opened && guess.betting && guess.countdown > 0 && winnerOf(state, guess).isEmpty();
}

// Builds the client's view of a guess by adding up the stored records on each call, so no running
// totals have to be kept in step. The record argument is the one bet to show as bet_record;
// without it that object is empty. An empty userId is allowed and yields a usable score of 0.
QJsonObject guessObject(const State &state, const Guess &guess, const QString &userId,
                        const QVariantMap &record = {})
{
    qint64 total = 0;
    qint64 optionTotals[2] = {0, 0};
    // Stakes of the asking user alone, while optionTotals covers every user's bets on the guess.
    qint64 ownStakes[2] = {0, 0};
    int count = 0;
    for (const QVariant &entry : records(state)) {
        const QVariantMap bet = entry.toMap();
        if (bet.value("guess").toInt() != guess.id)
            continue;
        // Anything but the first option counts as the second. That holds because placeBet stores a
        // record only after checking that its option is one of the two.
        const int index = bet.value("option").toString() == optionId(guess, 0) ? 0 : 1;
        optionTotals[index] += bet.value("stake").toLongLong();
        total += bet.value("stake").toLongLong();
        ++count;
        if (bet.value("user").toString() == userId)
            ownStakes[index] += bet.value("stake").toLongLong();
    }
    // Empty until the guess is settled, and an option id is never empty, so before settlement both
    // options report is_win "0".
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

// Decides the reply's form from the request path: a path beginning with "/bet" is taken as the
// guess server's, any other as the game server's.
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
    // The older screens name no guess by the id "0" and ask by the match.
    QString id = paramText(request, "betInfoId");
    if (id == QLatin1String("0"))
        id.clear();
    // With "betInfoId" empty or "0" the related id decides: "5601" finds guess 4001. With any
    // other id the related id is ignored.
    const Guess *guess = findGuess(id, paramText(request, "relatedId"));
    if (!guess) {
        const std::optional<Reply> sample = registry.sample("bet.infov2");
        // The sample reply is sent whole to the guess server's address. The game server's address
        // needs the extra nesting, so there, or when no sample exists, the sample's JSON goes
        // through guessReply instead.
        if (!onGameServer(request) && sample)
            return *sample;
        return guessReply(request, registry.sampleJson("bet.infov2").toObject());
    }
    // The user may be empty here: looking at a guess needs no sign-in, and guessObject then
    // reports a usable score of 0.
    return guessReply(request, guessObject(state, *guess, guessbook::user(registry, state, request)));
}

// A positive whole number of the stake, from a JSON number or digits.
std::optional<qint64> stakeOf(const Request &request)
{
    const QVariant value = request.param("betScore");
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong
        || value.typeId() == QMetaType::Int) {
        // The bound of 1e12 is far below 2^53, so a whole number that passes is held exactly by
        // the double and converts to qint64 without loss. 1.5 fails the floor comparison, and 0
        // and negative numbers fail the first one.
        const double number = value.toDouble();
        if (number >= 1 && number < 1e12 && std::floor(number) == number)
            return qint64(number);
        return std::nullopt;
    }
    const QString text = value.toString();
    bool ok = false;
    const qint64 stake = text.toLongLong(&ok);
    // toLongLong skips surrounding spaces and accepts a plus sign, so " 5" and "+5" would parse.
    // The two text checks turn them away and leave digits only. Empty text fails through ok.
    if (!ok || stake < 1 || text.trimmed() != text || text.startsWith('+'))
        return std::nullopt;
    return stake;
}

// Expects a signed-in user, which bet has checked. The tests run in a fixed order, and the first
// to fail decides the code: on a closed guess a bad stake still answers 800, and a wrong currency
// is reported before a short balance. No state is touched until all of them have passed.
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
    // A stake equal to the whole balance is accepted. The currency has been matched by now, so the
    // balance read is the one the stake will be taken from.
    if (*stake > guessbook::balance(state, userId, guess->currency))
        return Reply::businessError(801, QStringLiteral("余额不足"));
    // The stake leaves the balance as soon as the bet is placed. A lost bet therefore needs no
    // move at settlement, while a won or refunded one needs a positive one.
    guessbook::move(state, userId, guess->currency, -*stake, QStringLiteral("stake"));
    // result_status 2 means not settled yet; settle turns it into 0 for won, 1 for lost or 4 for
    // refunded. result_score stays 0 until a win stores the payout there.
    const QVariantMap record{{"id", QString::number(90000 + state.nextId("guess.record"))},
                             {"user", userId},
                             {"guess", guess->id},
                             {"option", option},
                             {"stake", *stake},
                             {"currency", guess->currency},
                             {"result_status", 2},
                             {"result_score", 0},
                             {"time", QDateTime::currentSecsSinceEpoch()}};
    QVariantList all = records(state);
    all.append(record);
    state.setValue(kRecordsKey, all);
    // Runs after the list has been stored, so the totals and the user's own stake in the reply
    // already include this bet, and the usable score is the balance after the charge.
    return guessReply(request, guessObject(state, *guess, userId, record));
}

// What makes two posts the same bet: the envelope's signer, device, time and
// parameters.
QString envelopeKey(const Request &request)
{
    // The parameters come from a QVariantMap, which is sorted by key, so two posts with the same
    // parameters in another order give the same text.
    const QByteArray params = QJsonDocument(QJsonObject::fromVariantMap(request.params)).toJson(QJsonDocument::Compact);
    // The address form is part of the key because the stored body is already nested for one of the
    // two servers. The control character 0x1f joins the fields so that "1" + "23" and "12" + "3"
    // do not run together into one key.
    return QStringList{request.field("userId"), request.field("deviceId"), request.field("time"),
                       QString::fromUtf8(params), onGameServer(request) ? "game" : "bet"}
        .join(QChar(0x1f));
}

// Wraps placeBet so that a repeated post has no second effect: look up the envelope, then the
// user, then place the bet and keep the reply.
Reply bet(const ActionRegistry &registry, const Request &request, State &state)
{
    // A kept envelope is answered first: its token may be of a session the
    // server has since forgotten (a restart), and replaying charges nothing.
    const QString key = envelopeKey(request);
    QVariantMap replies = state.value(kRepliesKey).toMap();
    if (replies.contains(key)) {
        // Reply::json only supplies a reply to fill; its body is replaced by the stored one, so
        // the client gets the first answer again even if the balance or the guess has changed
        // since.
        Reply replay = Reply::json(QJsonValue());
        replay.body = replies.value(key).toString().toUtf8();
        return replay;
    }
    const QString userId = guessbook::user(registry, state, request);
    if (userId.isEmpty())
        return Reply::businessError(403, kLogin);
    const Reply reply = placeBet(registry, request, state, userId);
    // Refusals from placeBet are kept as well: a post answered with 801 gets 801 again under the
    // same envelope, even after the balance has grown, and a new attempt needs a new time or other
    // parameters. The 403 above returns before this point and is not kept, so the same envelope
    // can still succeed after signing in.
    replies.insert(key, QString::fromUtf8(reply.body));
    state.setValue(kRepliesKey, replies);
    return reply;
}

// Looks only in the stored records; betRecordNewOrPast calls it when the id is not one of the
// generated past bets. Someone else's record is treated like an unknown id and ends at the sample.
Reply betRecordNew(const ActionRegistry &registry, const Request &request, State &state)
{
    const QString userId = guessbook::user(registry, state, request);
    const QString id = paramText(request, "betRecordId");
    for (const QVariant &entry : records(state)) {
        const QVariantMap record = entry.toMap();
        // findGuess is dereferenced without a test because placeBet stores only guess ids it has
        // found in the table. Both the id and the owner have to match.
        if (record.value("id").toString() == id && record.value("user").toString() == userId)
            return guessReply(request, guessObject(state, *findGuess(record.value("guess").toString()), userId,
                                                   record));
    }
    const std::optional<Reply> sample = registry.sample("bet.betrecordnew");
    if (!onGameServer(request) && sample)
        return *sample;
    return guessReply(request, registry.sampleJson("bet.betrecordnew").toObject());
}

// Reads neither the request nor the state. The answer is the same for every guess, including 4008,
// which is bet on in "b".
Reply checkCurrency(const Request &, State &)
{
    return Reply::envelope(QJsonObject{{"currency_type", "a"}});
}

// The all-time boards: player p of 130 in place p.
Reply allTimeBoard(const Request &request, State &)
{
    // Text that is no number becomes 0, and a page size of 0 gives an empty list, since the loop
    // stops as soon as rows.size() reaches pageSize.
    const int pageSize = std::clamp(request.param("pageSize").toInt(), 0, 100);
    const int page = std::max(0, request.param("page").toInt());
    QJsonArray rows;
    // Pages count from 0. With a page size of 50, page 0 holds places 1 to 50, page 1 holds 51 to
    // 100 and page 2 the last 30, 101 to 130; later pages are empty.
    for (int place = page * pageSize + 1; place <= kBoardPlayers && rows.size() < pageSize; ++place) {
        // Every figure follows from the place, so a player looks the same on every request and
        // page. bet_count is the sum of wins and losses: place 10 has 190 bets, 140 won and 50
        // lost. winningsRank repeats the formula of win_score_total and has to change together
        // with it.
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
        // Counts only the bets of the asked guess, so the places run 1, 2, 3 without gaps whatever
        // other bets lie between them in the book.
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

// Settles one guess once, for all users who bet on it. It does not ask whether betting is still
// open: settling 4001 while it accepts bets closes it, since acceptsBets then finds a winner.
Reply settle(const Request &request, State &state)
{
    const Guess *guess = findGuess(paramText(request, "id"));
    const QString winner = paramText(request, "winner");
    if (!guess || (winner != optionId(*guess, 0) && winner != optionId(*guess, 1)))
        return Reply::businessError(802, QStringLiteral("竞猜或选项不存在"));
    // Without this refusal a second call would go through the records again and pay every winner
    // twice.
    if (!winnerOf(state, *guess).isEmpty())
        return Reply::businessError(802, QStringLiteral("已结算"));
    QVariantMap settled = state.value(kSettledKey).toMap();
    settled.insert(QString::number(guess->id), winner);
    state.setValue(kSettledKey, settled);
    const double rate = guess->rates[winner == optionId(*guess, 0) ? 0 : 1];
    QVariantList all = records(state);
    // The loop works on a copy of the list. Each changed record is put back into its entry, and
    // the whole list is stored after the loop; without both steps the balances would move while
    // the records stayed at 2.
    for (QVariant &entry : all) {
        QVariantMap record = entry.toMap();
        if (record.value("guess").toInt() != guess->id)
            continue;
        const qint64 stake = record.value("stake").toLongLong();
        const QString user = record.value("user").toString();
        if (record.value("option").toString() != winner) {
            // Lost: no currency moves, since placeBet has already taken the stake.
            record.insert("result_status", 1);
        } else if (const qint64 payout = qint64(std::floor(double(stake) * rate)); payout >= 1) {
            record.insert("result_status", 0);
            record.insert("result_score", payout);
            guessbook::move(state, user, guess->currency, payout, QStringLiteral("payout"));
        } else {
            // result_score stays at 0 here, so status 4 is what tells a refund from a loss or a
            // pending bet.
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
    // Text that is no number becomes 0, which lies in neither range, and so ends in the 404 below.
    const int number = id.toInt();
    // The matches of the match guesses (related ids 5601..5608) have not
    // started yet.
    const bool guessMatch = number >= 5601 && number <= 5608;
    if ((number < 3101 || number > 3104) && !guessMatch)
        return Reply::businessError(404, QStringLiteral("比赛不存在"));
    // 0 is not started, 1 running, 2 finished. Match 3102 and 3104 fall through to 1.
    const int status = guessMatch ? 0 : number == 3101 ? 2 : number == 3103 ? 0 : 1;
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
    // Apart from the id, the status and what depends on them, all matches share these texts. The
    // timestamp is the same moment as the date and time fields read in UTC+8: 11:00 UTC on
    // 2016-05-08.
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
        // The given row itself is left out. The first page holds sorts 14 down to 5, and asking
        // again with "5" gives 4 down to 1. Text that is no number counts as 0 and so asks for the
        // first page.
        if (after > 0 && sort >= after)
            continue;
        // Spreads the ranks without any stored data: sort 14 gives 98 % 40 + 1 = 19 and no reward,
        // sort 12 gives 84 % 40 + 1 = 5 and a reward of 600.
        const int place = (sort * 7) % 40 + 1;
        // The constants are the first and last second of the newest period, Monday 2016-05-02 to
        // Sunday 2016-05-08 in UTC+8; each lower sort lies 604800 seconds, one week, further back.
        const qint64 start = 1462118400 - qint64(kPeriods - sort) * 604800;
        const qint64 end = 1462723199 - qint64(kPeriods - sort) * 604800;
        // The period's first and last day in the game's time zone (UTC+8).
        const auto day = [](qint64 seconds) {
            // Adding eight hours and then formatting as UTC prints the UTC+8 date, whatever zone
            // the machine runs in.
            return QDateTime::fromSecsSinceEpoch(seconds + 8 * 3600, QTimeZone::utc()).toString("yyyy-MM-dd");
        };
        rows.append(QJsonObject{{"start_date", day(start)},
                                {"end_date", day(end)},
                                {"start_time", QString::number(start)},
                                {"end_time", QString::number(end)},
                                {"rank", QString::number(place)},
                                {"rank_read", QStringLiteral("第%1名").arg(place)},
                                {"profit", QString::number(3000 - place * 60)},
                                {"reward", place <= 10 ? QStringLiteral("%1晶豆").arg(1100 - place * 100) : "0"},
                                {"settle_flag", sort == kPeriods ? "0" : "1"},
                                {"sort", QString::number(sort)}});
    }
    return Reply::envelope(rows, kPage);
}

// ---- The user's guesses as rows, and what is derived from them ----

constexpr int kRowsPage = 10;
constexpr int kPastGuesses = 23;
// Has to match pastRow's two ways of dating: rows with a lower index are placed in the current
// week, the others before it.
constexpr int kPastThisWeek = 5;
constexpr int kFirstPastSort = 1001;
constexpr int kPastTopicRow = 4;
constexpr qint64 kDay = 86400;
constexpr qint64 kWeek = 7 * kDay;
constexpr qint64 kGameZoneOffset = 8 * 3600;

// Newest first; betting open and drawing only among the newest.
constexpr int kPastStatus[kPastGuesses] = {2, 3, 0, 1, 0, 0, 4, 1, 0, 1, 0, 0,
                                           1, 4, 0, 1, 0, 0, 1, 0, 1, 0, 0};

const QStringList kPastTeams = {QStringLiteral("晨曦战队"), QStringLiteral("怒潮战队"), QStringLiteral("星河战队"),
                                QStringLiteral("烈风战队"), QStringLiteral("苍穹战队"), QStringLiteral("白夜战队")};

// Monday 00:00 of this week in the game's time zone, as epoch seconds.
qint64 weekStart()
{
    const qint64 local = QDateTime::currentSecsSinceEpoch() + kGameZoneOffset;
    const qint64 days = local / kDay;
    // Day 0 gives 3, a Thursday, and day 4 gives 7 % 7 = 0, the first Monday after it.
    const qint64 weekday = (days + 3) % 7; // 1970-01-01 was a Thursday: Monday is 0
    return (days - weekday) * kDay - kGameZoneOffset;
}

// One bet inside a Row, in the same form for stored and generated bets, so that the code after
// userRows need not know where a row came from.
struct Bet {
    QString recordId;
    QString optionId;
    QString optionName;
    double rate = 0;
    qint64 stake = 0;
    qint64 winScore = 0; // profit above 0, loss below, 0 none yet or refunded
    qint64 time = 0;
};

// One guess as the history shows it, holding all of the user's bets on it. The sort is both the
// order and the page cursor: a stored row takes its newest record's id, a generated one a number
// from 1001 to 1023.
struct Row {
    qint64 sort = 0;
    QString guessId;
    QString title;
    QString content;
    QString relateId;
    int relateType = 0;
    QString currency;
    bool canBet = false;
    // 0 won, 1 lost, 2 betting open, 3 drawing, 4 refunded.
    int status = 2;
    std::vector<Bet> bets;

    // Net profit over all bets of the row. Pending and refunded bets add 0, so a result of 0 does
    // not tell whether the row is settled; settled() does.
    qint64 result() const
    {
        qint64 sum = 0;
        for (const Bet &bet : bets)
            sum += bet.winScore;
        return sum;
    }
    bool settled() const { return status == 0 || status == 1 || status == 4; }
};

// Past guess k (0 the newest) with one to three bets on one side.
Row pastRow(int k, qint64 thisWeek)
{
    Row row;
    // The newest row, k = 0, gets 1023 and the oldest, k = 22, gets 1001. The guess ids run
    // alongside, from 3023 down to 3001, apart from the 4001 to 4008 of the table.
    row.sort = kFirstPastSort + (kPastGuesses - 1 - k);
    row.guessId = QString::number(3000 + row.sort - kFirstPastSort + 1);
    const QString home = kPastTeams.at(k % kPastTeams.size());
    const QString away = kPastTeams.at((k + 1) % kPastTeams.size());
    row.relateType = k == kPastTopicRow ? 1 : 0;
    row.relateId = row.relateType ? QStringLiteral("1001") : QString::number(5400 + kPastGuesses - k);
    row.title = row.relateType ? QStringLiteral("新英雄上线次周胜率能否过半？")
                               : QStringLiteral("%1 vs %2：谁能赢下比赛？").arg(home, away);
    row.content = QStringLiteral("小组赛第%1场").arg(kPastGuesses - k);
    row.currency = k % 6 == 5 ? QStringLiteral("b") : QStringLiteral("a");
    row.status = kPastStatus[k];
    row.canBet = row.status == 2;
    const int side = k % 2;
    // A refund needs odds below 1, hence the 0.4 for status 4. Otherwise the first side gets 1.5
    // to 1.9 and the second 2.0 to 2.4, varying with k.
    const double rate = row.status == 4 ? 0.4 : (side ? 2.4 - (k % 5) * 0.1 : 1.5 + (k % 5) * 0.1);
    // Rows 0 to 4 fall 5 down to 1 minutes after Monday 00:00, so they lie in this week on
    // whatever day the server is asked. Row 5 is dated five days before that Monday and later rows
    // further back, out of reach of betMap.
    const qint64 placed = k < kPastThisWeek ? thisWeek + (kPastThisWeek - k) * 60 : thisWeek - k * kDay;
    // Usually one bet, two when either remainder fits, and three when both do: k = 10 leaves 1 by
    // three and 3 by seven.
    const int betCount = 1 + (k % 3 == 1 ? 1 : 0) + (k % 7 == 3 ? 1 : 0);
    for (int j = 0; j < betCount; ++j) {
        Bet bet;
        bet.recordId = QString::number(80000 + row.sort * 10 + j);
        bet.optionId = row.guessId + QString::number(side + 1);
        bet.optionName = row.relateType ? (side ? QStringLiteral("否") : QStringLiteral("是")) : (side ? away : home);
        bet.rate = rate;
        bet.stake = 100 * (1 + (k + j) % 3);
        bet.time = placed + j * 600;
        // The same rounding as settle, less the stake. Row 10 at odds of 1.5 has stakes of 200,
        // 300 and 100, giving profits of 100, 150 and 50 and a row result of 300. Open, drawing
        // and refunded rows keep the default 0.
        if (row.status == 0)
            bet.winScore = qint64(std::floor(double(bet.stake) * rate)) - bet.stake;
        else if (row.status == 1)
            bet.winScore = -bet.stake;
        row.bets.push_back(bet);
    }
    return row;
}

// The user's bets of the book, one row a guess.
std::vector<Row> bookRows(const State &state, const QString &userId)
{
    std::vector<Row> rows;
    // Runs parallel to rows: entry i belongs to row i. Both have to be extended together and
    // neither reordered before the loop at the end has used them.
    std::vector<std::vector<int>> statuses; // each row's records' result states
    for (const QVariant &entry : records(state)) {
        const QVariantMap record = entry.toMap();
        if (record.value("user").toString() != userId)
            continue;
        const Guess *guess = findGuess(record.value("guess").toString());
        if (!guess)
            continue;
        auto row = std::find_if(rows.begin(), rows.end(),
                                [&](const Row &r) { return r.guessId == QString::number(guess->id); });
        if (row == rows.end()) {
            Row fresh;
            fresh.guessId = QString::number(guess->id);
            fresh.title = guess->title;
            fresh.content = guess->title;
            fresh.relateId = guess->relatedId;
            fresh.relateType = guess->relatedType.toInt();
            fresh.currency = guess->currency;
            fresh.canBet = acceptsBets(state, *guess);
            rows.push_back(fresh);
            statuses.emplace_back();
            // push_back may have moved the vector's storage, so the iterator from find_if can no
            // longer be used and is taken anew.
            row = rows.end() - 1;
        }
        const int index = record.value("option").toString() == optionId(*guess, 0) ? 0 : 1;
        Bet bet;
        bet.recordId = record.value("id").toString();
        bet.optionId = optionId(*guess, index);
        bet.optionName = guess->title.section(" vs ", index, index);
        bet.rate = guess->rates[index];
        bet.stake = record.value("stake").toLongLong();
        bet.time = record.value("time").toLongLong();
        const int status = record.value("result_status").toInt();
        // The stored result_score of a win is the whole payout, so the stake comes off to leave
        // the profit: 151 paid on 101 is 50. A record's result_score is 0 after a loss, so the
        // loss is taken from the stake.
        bet.winScore = status == 0 ? record.value("result_score").toLongLong() - bet.stake
                       : status == 1 ? -bet.stake
                                     : 0;
        // The highest record id wins, so betting again on an old guess moves its row to the top of
        // the history.
        row->sort = std::max(row->sort, bet.recordId.toLongLong());
        row->bets.push_back(bet);
        statuses[row - rows.begin()].push_back(status);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row &row = rows[i];
        // The dereference is covered by the grouping loop, which made rows only for guesses that
        // findGuess knows.
        if (!winnerOf(state, *findGuess(row.guessId)).isEmpty()) {
            const std::vector<int> &of = statuses[i];
            const bool won = std::find(of.begin(), of.end(), 0) != of.end();
            const bool refunded = std::all_of(of.begin(), of.end(), [](int s) { return s == 4; });
            // One won bet makes the whole row won, even if stakes on the other option cost more.
            // It counts as refunded only if every bet was: refunded and lost bets together give
            // lost. A settled row has at least one record, so all_of does not run on an empty
            // list.
            row.status = won ? 0 : refunded ? 4 : 1;
        } else {
            row.status = row.canBet ? 2 : 3;
        }
    }
    return rows;
}

// Every row of the user, largest sort (newest) first.
std::vector<Row> userRows(const State &state, const QString &userId)
{
    std::vector<Row> rows = bookRows(state, userId);
    // Read once for all 23 rows, so that they share one week even if the request falls on the turn
    // of the week.
    const qint64 thisWeek = weekStart();
    for (int k = 0; k < kPastGuesses; ++k)
        rows.push_back(pastRow(k, thisWeek));
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.sort > b.sort; });
    return rows;
}

// Writes the row's bets twice, as a list of record ids and as bet_option entries in the same
// order, so position i in both means the same bet. win_score is the profit, not the payout.
QJsonObject rowObject(const Row &row)
{
    QJsonArray ids;
    QJsonArray bets;
    for (const Bet &bet : row.bets) {
        ids.append(bet.recordId);
        bets.append(QJsonObject{{"bet_score", bet.stake},
                                {"rate", bet.rate},
                                {"id", bet.optionId},
                                {"win_score", bet.winScore},
                                {"create_time", bet.time},
                                {"settle_status", row.settled() ? "1" : "0"},
                                {"name", bet.optionName}});
    }
    // The first bet's option stands for the row, even when the user has bet on both sides.
    return QJsonObject{{"bet_option_id", row.bets.empty() ? QString() : row.bets.front().optionId},
                       {"currency_type", row.currency},
                       {"result_score", row.result()},
                       {"bet_record_id", ids},
                       {"relate_id", row.relateId},
                       {"title", row.title},
                       {"can_bet", row.canBet ? 1 : 0},
                       {"bet_option", bets},
                       {"bet_info_id", row.guessId},
                       {"relate_type", row.relateType},
                       {"result_status", row.status},
                       {"sort", QString::number(row.sort)},
                       {"result_text", ""},
                       {"content", row.content}};
}

// A bet of one of the past guesses (they predate the book) as
// bet.betrecordnew answers it: that guess, its winner by the row's state
// (the bet's own side when won, refunded included), the bet as the user's
// record; nothing for another record id.
std::optional<QJsonObject> pastGuessOfRecord(const QString &recordId, const State &state, const QString &userId)
{
    const qint64 thisWeek = weekStart();
    for (int k = 0; k < kPastGuesses; ++k) {
        const Row row = pastRow(k, thisWeek);
        for (const Bet &bet : row.bets) {
            if (bet.recordId != recordId)
                continue;
            const int side = bet.optionId.endsWith('1') ? 0 : 1;
            // -1 while the guess is open or drawing, so that neither option is marked as the
            // winner. A lost bet makes the other side the winner.
            const int winner = row.status == 0 || row.status == 4 ? side : row.status == 1 ? 1 - side : -1;
            // Cuts the question after the full-width colon off the title, since otherwise it would
            // end up in the second team's name.
            const QString matchTitle = row.title.section(QStringLiteral("："), 0, 0);
            const QStringList names = row.relateType ? QStringList{QStringLiteral("是"), QStringLiteral("否")}
                                                     : QStringList{matchTitle.section(" vs ", 0, 0),
                                                                   matchTitle.section(" vs ", 1, 1)};
            QJsonArray options;
            for (int i = 0; i < 2; ++i)
                options.append(QJsonObject{{"id", row.guessId + QString::number(i + 1)},
                                           {"name", names.at(i)},
                                           {"rate", i == side ? bet.rate : 1.8},
                                           {"sort_order", QString::number(i)},
                                           {"bet_score", i == side ? bet.stake : 0},
                                           {"is_win", winner == i ? "1" : "0"}});
            // A win is given as the whole payout, as settle stores it: the first bet of row 10 has
            // a stake of 200 and a profit of 100, hence 300.
            const qint64 result = row.status == 0 ? bet.stake + bet.winScore : row.status == 1 ? -bet.stake : 0;
            const QJsonObject record{{"id", bet.recordId},
                                     {"bet_score", bet.stake},
                                     {"result_status", row.status},
                                     {"result_score", result},
                                     {"sort_order", QString::number(side)},
                                     {"share_url", QStringLiteral("/share/bet/%1").arg(bet.recordId)}};
            return QJsonObject{{"id", row.guessId},
                               {"title", row.title},
                               {"content", row.content},
                               {"related_id", row.relateId},
                               {"related_type", row.relateType},
                               {"currency_type", row.currency},
                               {"status", 1},
                               {"bet_status", row.canBet ? 1 : 0},
                               {"options", options},
                               {"bet_record", record},
                               {"user", QJsonObject{{"usable_score", userId.isEmpty() ? 0
                                                                     : guessbook::balance(state, userId, row.currency)}}}};
        }
    }
    return std::nullopt;
}

// The registered handler for bet.betrecordnew. It asks the generated past bets first and leaves
// everything else, the sample included, to betRecordNew.
Reply betRecordNewOrPast(const ActionRegistry &registry, const Request &request, State &state)
{
    const QString userId = guessbook::user(registry, state, request);
    if (const auto past = pastGuessOfRecord(paramText(request, "betRecordId"), state, userId))
        return guessReply(request, *past);
    return betRecordNew(registry, request, state);
}

// bet.mybetrecords: 10 rows a page after the row whose sort is given.
Reply myBetRecords(const ActionRegistry &registry, const Request &request, State &state)
{
    const QString userId = guessbook::user(registry, state, request);
    if (userId.isEmpty())
        return Reply::businessError(403, kLogin);
    bool bounded = false;
    // Empty or non-numeric text leaves bounded false, and like "0" it gives the first page.
    const qint64 after = paramText(request, "sort").toLongLong(&bounded);
    QJsonArray page;
    for (const Row &row : userRows(state, userId)) {
        // The cursor is a row's sort, not an offset, so new bets arriving between two requests do
        // not repeat or drop the older rows. For a user without own bets the pages are 1023 to
        // 1014, 1013 to 1004 and 1003 to 1001.
        if (bounded && after > 0 && row.sort >= after)
            continue;
        if (page.size() == kRowsPage)
            break;
        page.append(rowObject(row));
    }
    return Reply::envelope(page, kRowsPage);
}

// Longest and current (newest) runs of won guesses among the settled rows.
std::pair<int, int> winRuns(const std::vector<Row> &newestFirst)
{
    int current = 0;
    bool currentOpen = true;
    int run = 0;
    int longest = 0;
    for (const Row &row : newestFirst) {
        // Refunded, open and drawing rows are passed over, so they neither lengthen a run nor
        // break it. The past rows alone give a current run of 1 and a longest of 2, and the refund
        // between rows 5 and 7 has no part in either.
        if (row.status != 0 && row.status != 1)
            continue;
        if (row.status == 0) {
            longest = std::max(longest, ++run);
            if (currentOpen)
                ++current;
        } else {
            run = 0;
            currentOpen = false;
        }
    }
    return {current, longest};
}

// The tiers are tested from the top down, so the order of the comparisons matters. The 12 wins of
// the past rows alone already reach the middle one.
QString honorFor(int wins)
{
    return wins >= 20 ? QStringLiteral("竞猜达人") : wins >= 10 ? QStringLiteral("竞猜新秀") : QStringLiteral("竞猜学徒");
}

// The all-time board's winnings (allTimeBoard) the user's total is placed among.
int winningsRank(qint64 winnings)
{
    int rank = 1;
    for (int place = 1; place <= kBoardPlayers; ++place)
        rank += 90000 - place * 600 > winnings ? 1 : 0;
    return rank;
}

Reply myBetInfo(const ActionRegistry &registry, const Request &request, State &state)
{
    const QString userId = guessbook::user(registry, state, request);
    if (userId.isEmpty())
        return Reply::businessError(403, kLogin);
    const std::vector<Row> rows = userRows(state, userId);
    int wins = 0;
    int losses = 0;
    qint64 staked = 0;
    qint64 winnings = 0;
    for (const Row &row : rows) {
        // Wins and losses are counted by guess, not by bet. They need not add up to bet_count,
        // which is the number of rows: the past rows alone have 12 wins and 7 losses among 23.
        wins += row.status == 0 ? 1 : 0;
        losses += row.status == 1 ? 1 : 0;
        // Only won rows count, with their net result; losses are not subtracted. The stakes below
        // are summed over every row, pending ones included, and over both currencies.
        winnings += row.status == 0 ? row.result() : 0;
        for (const Bet &bet : row.bets)
            staked += bet.stake;
    }
    const auto [current, longest] = winRuns(rows);
    const qint64 a = guessbook::balance(state, userId, "a");
    return Reply::envelope(QJsonObject{{"honor", honorFor(wins)},
                                       {"usable_score_array", QJsonObject{{"a", a},
                                                                          {"b", guessbook::balance(state, userId, "b")}}},
                                       {"usable_score", a},
                                       {"bet_count", int(rows.size())},
                                       {"win_count", wins},
                                       {"continue_win_count", current},
                                       {"max_continue_win_count", longest},
                                       {"bet_score_total", staked},
                                       {"win_score_total", winnings},
                                       {"win_score_rank", winningsRank(winnings)},
                                       {"lose_count", losses}});
}

// This week's reward levels: the profit to reach and the reward of each.
constexpr int kLevels = 7;
// Has to stay in ascending order, since betMap climbs it until the first level it cannot reach.
// kLevelReward is read with the same index.
constexpr qint64 kLevelProfit[kLevels] = {100, 300, 600, 1000, 1600, 2500, 4000};
constexpr int kLevelReward[kLevels] = {20, 50, 120, 300, 600, 1000, 2000};
// The other players' profits this week (bet.betissuerank's board).
constexpr int kWeekPlayers = 40;

// Levels count from 1 and the arrays from 0. Level 0, nothing reached yet, gets an empty reward; a
// number above kLevels would read past the array, and betMap passes none.
QJsonObject level(int number)
{
    if (number <= 0)
        return QJsonObject{{"reward", ""}, {"level_num", 0}};
    return QJsonObject{{"reward", QStringLiteral("%1金币").arg(kLevelReward[number - 1])}, {"level_num", number}};
}

// Adds up the week's profit, then derives level, rank and distance to the next level from that one
// number. With the past rows alone it is 210 - 300 + 450 = 360: level 2, 240 short of the next,
// rank 14.
Reply betMap(const ActionRegistry &registry, const Request &request, State &state)
{
    const QString userId = guessbook::user(registry, state, request);
    if (userId.isEmpty())
        return Reply::businessError(403, kLogin);
    const qint64 start = weekStart();
    // The last second of Sunday, so both ends belong to the week.
    const qint64 end = start + kWeek - 1;
    qint64 profit = 0;
    for (const Row &row : userRows(state, userId)) {
        if (!row.settled())
            continue;
        // The week is judged by when the bet was placed, bet by bet, since a row can hold bets
        // from different weeks. Losses lower the profit, which can fall below 0.
        for (const Bet &bet : row.bets)
            profit += bet.time >= start && bet.time <= end ? bet.winScore : 0;
    }
    int reached = 0;
    // A profit equal to a level's mark reaches it. The test against kLevels comes first and keeps
    // the index inside the array.
    while (reached < kLevels && profit >= kLevelProfit[reached])
        ++reached;
    int rank = 1;
    // Counted as in winningsRank, against 40 players whose profits fall by 350 a place from 4850:
    // a profit of 360 has 13 of them ahead.
    for (int place = 1; place <= kWeekPlayers; ++place)
        rank += 5200 - place * 350 > profit ? 1 : 0;
    // The offset is added before formatting as UTC, so that the dates shown are the UTC+8 Monday
    // and Sunday; the two time stamps in the reply stay true epoch seconds.
    const QDateTime first = QDateTime::fromSecsSinceEpoch(start + kGameZoneOffset, Qt::UTC);
    const QDateTime last = QDateTime::fromSecsSinceEpoch(end + kGameZoneOffset, Qt::UTC);
    QJsonObject map{{"current", level(reached)},
                    {"level_total", kLevels},
                    {"start_time", first.toString("MM.dd")},
                    {"next_target", reached < kLevels
                                        ? QStringLiteral("再盈利%1").arg(kLevelProfit[reached] - profit)
                                        : QString()},
                    {"destination", level(kLevels)},
                    {"profit", profit},
                    {"rank", QString::number(rank)},
                    {"level_num", reached},
                    {"rand_read", QStringLiteral("第%1名").arg(rank)},
                    {"end_time", last.toString("MM.dd")},
                    {"start_time_stamp", QString::number(start)},
                    {"end_time_stamp", QString::number(end)},
                    {"next", level(std::min(reached + 1, kLevels))},
                    {"issue_id", QStringLiteral("%1%2").arg(first.date().year()).arg(first.date().weekNumber(), 2, 10,
                                                                                    QChar('0'))}};
    // Below level 1 the key is left out altogether rather than sent with an empty text.
    if (reached > 0)
        map.insert("reward", level(reached).value("reward"));
    return Reply::envelope(map);
}

Reply ledger(const Request &, State &state)
{
    return Reply::envelope(QJsonArray::fromVariantList(guessbook::ledger(state)));
}

} // namespace

KX_DEVSERVER_ACTIONS(guess)
{
    // Handlers that need the samples or the signed-in user keep the registry's address, so the
    // registry has to stay in place for as long as they can be called. Those that need only the
    // request and the state are registered as plain functions.
    const ActionRegistry *server = &registry;
    registry.add("bet.infov2", [server](const Request &r, State &s) { return betInfo(*server, r, s); });
    registry.add("bet.bet", [server](const Request &r, State &s) { return bet(*server, r, s); });
    registry.add("bet.betrecordnew",
                 [server](const Request &r, State &s) { return betRecordNewOrPast(*server, r, s); });
    registry.add("bet.checkcorrency", &checkCurrency);
    // The two all-time boards share one handler, and so do the two boards of a guess below; each
    // pair answers alike.
    registry.add("bet.rank4score", &allTimeBoard);
    registry.add("bet.rank4win", &allTimeBoard);
    registry.add("bet.rank4betscore", &guessBoard);
    registry.add("bet.rank4winscore", &guessBoard);
    registry.add("bet.betrecord", [server](const Request &r, State &s) { return betRecord(*server, r, s); });
    registry.add("bet.myrewardrecords", &rewardRecords);
    registry.add("bet.mybetrecords", [server](const Request &r, State &s) { return myBetRecords(*server, r, s); });
    registry.add("bet.mybetinfo", [server](const Request &r, State &s) { return myBetInfo(*server, r, s); });
    registry.add("bet.betmap", [server](const Request &r, State &s) { return betMap(*server, r, s); });
    registry.add("competition.match", &competitionMatch);
    registry.add("devserver.settleguess", &settle);
    registry.add("devserver.ledger", &ledger);
}
