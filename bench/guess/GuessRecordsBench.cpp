// What the guess-record lists pay for a long "bet.mybetrecords" page: 200
// guesses of three bets each read into BetRecords as the request object
// reads replies, then split into their 600 rows (each row a record read from
// its guess's written-back dictionary), against decoding the same bytes with
// QJsonDocument alone; bets against balance asks on one development server
// that keeps its state in a file; and a 200-row board of the all-time ranking mapped
// into GuessRank rows against the same floor. Replies per second are the items rate; the report
// ends with the ratio to that floor.
#include "../network/FloorRatioReporter.h"

#include "guess/BetRecords.h"
#include "guess/GuessRank.h"

#include "network/KXJSONReply.h"

#include "support/DevServer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// Together with kGuessBenchBets this gives the row count BM_GuessRecordsToRows insists on, 200 * 3
// = 600. The label in main spells these numbers out as text, so change it along with them.
constexpr int kGuessBenchGuesses = 200;
constexpr int kGuessBenchBets = 3;

// Everything in a guess follows from its index, so each call with the same i gives the same object
// and runs stay comparable.
QJsonObject guessBenchGuess(int i)
{
    // Each pass of the loop adds one entry to both arrays, so they end equally long and entry j of
    // ids belongs to bet j.
    QJsonArray bets, ids;
    for (int j = 0; j < kGuessBenchBets; ++j) {
        // The option id uses j % 2, so three bets fall on two options: guess 7 gets ids 70, 71 and
        // 70, with the first and third bet on the same one. The scores won are 150, 300 and -300,
        // so a page holds both gains and a loss.
        bets.append(QJsonObject{{"bet_score", 100 * (j + 1)},
                                {"rate", 1.5 + 0.15 * j},
                                {"id", QString::number(i * 10 + j % 2)},
                                {"win_score", j == 2 ? -300 : 150 * (j + 1)},
                                {"create_time", 1462665600 + 600 * j},
                                {"settle_status", "1"},
                                {"name", j % 2 ? QStringLiteral("怒潮战队") : QStringLiteral("晨曦战队")}});
        // Record ids do not repeat across the page: guess i takes 90000 + 3i up to 90002 + 3i, so
        // guess 7 has 90021 to 90023 and the last guess ends at 90599.
        ids.append(QString::number(90000 + i * kGuessBenchBets + j));
    }
    // The result_score of 150 is the sum of the three win_score values above (150 + 300 - 300);
    // keep them in step when changing either. result_status runs through 0 to 4 as i grows.
    return QJsonObject{{"bet_option_id", QString::number(i * 10)},
                       {"currency_type", "a"},
                       {"result_score", 150},
                       {"bet_record_id", ids},
                       {"relate_id", QString::number(5000 + i)},
                       {"title", QStringLiteral("晨曦战队 vs 怒潮战队：第%1场谁能赢下比赛？").arg(i)},
                       {"can_bet", 0},
                       {"bet_option", bets},
                       {"bet_info_id", QString::number(3000 + i)},
                       {"relate_type", 0},
                       {"result_status", i % 5},
                       {"sort", QString::number(10000 - i)},
                       {"result_text", ""},
                       {"content", QStringLiteral("小组赛第%1场").arg(i)}};
}

QByteArray guessBenchReply()
{
    QJsonArray guesses;
    for (int i = 0; i < kGuessBenchGuesses; ++i)
        guesses.append(guessBenchGuess(i));
    const QJsonObject reply{{"code", 200}, {"message", ""}, {"list_size", kGuessBenchGuesses}, {"data", guesses}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

void BM_GuessRecordsJsonDocumentOnly(benchmark::State &state)
{
    // Built before the loop, so the cost of generating the page is not timed.
    // BM_GuessRecordsToRows builds its bytes with the same call, which makes the two times
    // comparable.
    const QByteArray bytes = guessBenchReply();
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        // Taking the array's size makes the parsed tree reachable from a used value, so the parse
        // cannot be dropped as dead work.
        benchmark::DoNotOptimize(document.object().value("data").toArray().size());
    }
    // One item is one whole reply, not one guess or row.
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_GuessRecordsJsonDocumentOnly)->Unit(benchmark::kMicrosecond);

void BM_GuessRecordsToRows(benchmark::State &state)
{
    const QByteArray bytes = guessBenchReply();
    for (auto _ : state) {
        const auto page = KXJSONReply(bytes).record<BetRecords>();
        qsizetype rows = 0;
        QString last;
        for (const auto &guess : page->data.records()) {
            for (const auto &row : guess->rowsPerBet()) {
                // Reading a field from each row makes the loop depend on the rows' contents, and
                // the value left at the end is that of the page's last row.
                last = row->bet_record_id_team;
                ++rows;
            }
        }
        // Decoding that lost guesses or bets would look fast, so anything but 600 rows, or a last
        // row without its record id, ends the run instead of reporting a time.
        if (rows != kGuessBenchGuesses * kGuessBenchBets || last.isEmpty())
            std::abort();
        benchmark::DoNotOptimize(last);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_GuessRecordsToRows)->Unit(benchmark::kMicrosecond);

constexpr int kRankBenchRows = 200;

// Ranks start at 1 and totals fall with them: row 200 has a bet_score_total of 100000 - 200 * 500
// = 0 and a win_score_total of 90000 - 200 * 400 = 10000. More than 200 rows would turn the first
// negative. Some numbers are written as strings and others as JSON numbers, so the mapping meets
// both forms.
QByteArray rankBenchReply()
{
    QJsonArray rows;
    for (int i = 1; i <= kRankBenchRows; ++i) {
        rows.append(QJsonObject{{"id", QString::number(i)},
                                {"user_id", QString::number(30000 + i)},
                                {"bet_count", 200 - i % 50},
                                {"win_count", QString::number(150 - i % 40)},
                                {"lose_count", 50},
                                {"continue_win_count", i % 4},
                                {"max_continue_win_count", 40 - i / 5},
                                {"continue_lose_count", i % 3},
                                {"bet_score_total", QString::number(100000 - i * 500)},
                                {"win_score_total", 90000 - i * 400},
                                {"last_bet_info_id", "4001"},
                                {"rank", i},
                                {"user_nickname", QStringLiteral("玩家%1").arg(i)},
                                {"user_avatar", QStringLiteral("http://127.0.0.1/files/images/avatar_%1.png").arg(i % 6)}});
    }
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", rows}}).toJson(QJsonDocument::Compact);
}

void BM_RankBoardJsonDocumentOnly(benchmark::State &state)
{
    const QByteArray bytes = rankBenchReply();
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document.object().value("data").toArray().size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RankBoardJsonDocumentOnly)->Unit(benchmark::kMicrosecond);

// The same bytes read into GuessRank rows straight from the parsed document.
void BM_RankBoardToGuessRanks(benchmark::State &state)
{
    const QByteArray bytes = rankBenchReply();
    for (auto _ : state) {
        const auto rows = GuessRank::modelsWithJSONArray(QJsonDocument::fromJson(bytes).object().value("data"));
        // The size is compared first, so back() is not reached on an empty result. The last row's
        // rank of 200 then shows that the order held and the field was mapped.
        if (rows.size() != size_t(kRankBenchRows) || rows.back()->rank != kRankBenchRows)
            std::abort();
        benchmark::DoNotOptimize(rows.front()->win_score_total);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RankBoardToGuessRanks)->Unit(benchmark::kMicrosecond);

// The development server with its betting state kept in a file, and the
// sample user signed in on it.
struct BetBenchServer {
    // Declared before the server because members are destroyed in reverse order: the server goes
    // first, and the directory with its state file is removed after it.
    QTemporaryDir folder;
    std::unique_ptr<testsupport::DevServer> server;
    QString userId;
    QString token;

    BetBenchServer()
    {
        server = std::make_unique<testsupport::DevServer>(
            QStringList{"--state", folder.filePath("devserver-state.json")});
        if (!server->isRunning())
            std::abort();
        signIn();
    }
    // Runs at construction and again after each reset in BM_BetRoundTrip, replacing the userId and
    // token that envelope() puts into later requests.
    void signIn()
    {
        // The pwd field carries the MD5 digest as 32 hex digits, not the password text.
        const QByteArray digest = QCryptographicHash::hash("kx123456", QCryptographicHash::Md5).toHex();
        const QJsonObject user = QJsonDocument::fromJson(server->post("/api/user.login", "name=sample&pwd=" + digest))
                                     .object()
                                     .value("data")
                                     .toObject();
        userId = user.value("user_id").toString();
        token = user.value("token").toString();
        // A reply that fails to parse, has no data object or has no string token falls through the
        // chain above as empty values, so this one check catches them all.
        if (token.isEmpty())
            std::abort();
    }
    // params is appended directly after the digits of time, so it must be empty or begin with "&",
    // and its names and values must already be percent-encoded.
    QByteArray envelope(const char *action, qint64 time, const QByteArray &params) const
    {
        return "api=" + QByteArray(action) + "&userId=" + userId.toUtf8() + "&userToken=" + token.toUtf8()
            + "&deviceId=bench&apiVersion=v1&time=" + QByteArray::number(time) + params;
    }
    // One request on a connection of its own, written at once and read to
    // its end: the server's time, without a client's buffering in between.
    QByteArray post(const QByteArray &path, const QByteArray &body) const
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server->port());
        if (!socket.waitForConnected(10000))
            std::abort();
        socket.write("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                     "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                     + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QByteArray reply;
        // The request asks for the connection to be closed, so the server's disconnect marks the
        // end of the reply. Ten seconds without data also ends the loop.
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10000))
            reply += socket.readAll();
        // The last readAll picks up bytes that arrived together with the disconnect. The result
        // still has the status line and headers in front of the body, which is why callers search
        // it rather than parse it.
        return reply + socket.readAll();
    }
    // The server starts on the first call, which comes from a benchmark body and so after main has
    // created the QCoreApplication. Both round-trip benchmarks then talk to this one instance.
    static BetBenchServer &shared()
    {
        static BetBenchServer server;
        return server;
    }
};

constexpr qint64 kBetBenchRounds = 5000; // stakes of 1 before the balance is topped up again

// One bet of 1 per iteration, each in a new envelope: the server checks,
// charges, records and writes its state file before it answers.
void BM_BetRoundTrip(benchmark::State &state)
{
    BetBenchServer &bench = BetBenchServer::shared();
    // %5B and %5D are encoded square brackets, so the first pair reads params[betInfoId]=4001.
    const QByteArray params = "&params%5BbetInfoId%5D=4001&params%5BbetOptionId%5D=40011&params%5BbetScore%5D=1"
                              "&params%5Bcurrency_type%5D=a";
    qint64 time = 1;
    for (auto _ : state) {
        // time starts at 1, so the first top-up comes after 4999 bets, just before the one
        // numbered 5000, and then every 5000. The clock is paused because the reset and new
        // sign-in are not part of a bet.
        if (time % kBetBenchRounds == 0) {
            state.PauseTiming();
            bench.server->reset();
            bench.signIn();
            state.ResumeTiming();
        }
        const QByteArray reply = bench.post("/game", bench.envelope("bet.bet", time++, params));
        // A refused bet could be answered without the work being measured, so any reply lacking
        // this success code stops the run.
        if (!reply.contains("\"code\":200"))
            std::abort();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BetRoundTrip)->Unit(benchmark::kMicrosecond);

// The floor for BM_BetRoundTrip: it uses the same server, envelope and one-connection-per-request
// post(), so the ratio leaves out none of the transport cost on either side.
void BM_CoinsInfoRoundTrip(benchmark::State &state)
{
    BetBenchServer &bench = BetBenchServer::shared();
    qint64 time = 1;
    for (auto _ : state) {
        const QByteArray reply = bench.post("/user", bench.envelope("coins.info", time++, {}));
        if (!reply.contains("a_coins"))
            std::abort();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CoinsInfoRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Each entry gives the measured benchmark, its floor and a label. The names are plain strings,
    // so renaming a benchmark function means changing them here too.
    return FloorRatioReporter::runAll(argc, argv, {
        {"BM_GuessRecordsToRows", "BM_GuessRecordsJsonDocumentOnly",
         "200 guesses x 3 bets to records and 600 rows"},
        {"BM_RankBoardToGuessRanks", "BM_RankBoardJsonDocumentOnly", "200-row bet.rank4score reply to GuessRank"},
        {"BM_BetRoundTrip", "BM_CoinsInfoRoundTrip", "bet.bet with --state against coins.info, one server"},
    });
}
