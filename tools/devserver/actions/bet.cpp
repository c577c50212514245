// The guessing game's period boards (the user's guesses are guess.cpp's):
//
//   bet.betissuerank   type: "1" the previous period's board (2016-05-02 to
//                      2016-05-08, closed), anything else the current one
//                      (3725 seconds left, 12 rows, the 9th the caller's own)
#include "ActionRegistry.h"
#include "State.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace {

constexpr int kBetRankCurrentRows = 12;
constexpr int kBetRankCurrentSelf = 9;
constexpr int kBetRankPreviousRows = 5;
constexpr int kBetRankCurrentSecondsLeft = 3725;

const QStringList kBetRankNicknames = {QStringLiteral("峡谷之巅"), QStringLiteral("逆风翻盘"),
                                       QStringLiteral("稳如老狗"), QStringLiteral("一波流"),
                                       QStringLiteral("清线达人"), QStringLiteral("野区霸主")};

// A place of the board: the first places made a profit, the rest name the
// profit a player has to beat to take the place.
QJsonObject betRankRow(const QString &base, int place, bool self)
{
    const bool made = place <= 3;
    return QJsonObject{{"reward", QStringLiteral("%1金币").arg(place <= 3 ? 1000 / place : 50)},
                       {"status", made ? 1 : 0},
                       {"profit_base", QString::number(5200 - place * 350)},
                       {"user_avatar", base + QStringLiteral("/files/images/avatar_%1.png").arg(place % 6)},
                       {"is_self", self ? 1 : 0},
                       {"user_nickname", kBetRankNicknames.at(place % kBetRankNicknames.size())
                                             + QString::number(place)},
                       {"rank", QString::number(place)},
                       {"user_id", QString::number(20000 + place)}};
}

QJsonObject betRankPeriod(const QString &base, const QString &start, const QString &end, qint64 startStamp,
                          qint64 endStamp, int secondsLeft, int rows, int selfPlace)
{
    QJsonArray list;
    for (int place = 1; place <= rows; ++place)
        list.append(betRankRow(base, place, place == selfPlace));
    return QJsonObject{{"end_timestamp", QString::number(endStamp)},
                       {"end_time", end},
                       {"list", list},
                       {"time_length", secondsLeft},
                       {"start_timestamp", QString::number(startStamp)},
                       {"start_time", start}};
}

Reply betIssueRank(const Request &request, State &state)
{
    // Periods are weeks, Monday to Sunday, in the game's time zone (UTC+8).
    if (request.param("type").toString() == QLatin1String("1"))
        return Reply::envelope(betRankPeriod(state.baseUrl(), "2016-05-02", "2016-05-08", 1462118400, 1462723199, 0,
                                             kBetRankPreviousRows, 0));
    return Reply::envelope(betRankPeriod(state.baseUrl(), "2016-05-09", "2016-05-15", 1462723200, 1463327999,
                                         kBetRankCurrentSecondsLeft, kBetRankCurrentRows, kBetRankCurrentSelf));
}

} // namespace

KX_DEVSERVER_ACTIONS(bet)
{
    registry.add("bet.betissuerank", &betIssueRank);
}
