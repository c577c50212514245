// The match actions beside competition.match (see guess.cpp), over invented
// data:
//
//   competition.complist    four competitions (cid 11..14)
//   competition.teamlist    six teams (tid 21..26), one without a logo
//   competition.playerlist  five players (pid 31..35)
//   competition.ding        match_id, team_id: a cheer for a side, kept per
//                           match and team until reset; the reply's data is
//                           {match_id, team_id, ding} with that side's count.
//                           Either id empty: 400 "参数有误".
//   competition.schedules   cid, direction, last_time, team_id, player_id:
//                           60 days (29 before today, UTC+8, to 30 after) of
//                           1 to 8 matches (8 today), 5 days a page. Without
//                           last_time the page starts two days before today;
//                           "old" gives the 5 days before last_time's day,
//                           "new" the 5 after; past either end an empty list.
//                           Filters: a competition, a team, a player's team
//                           ("0" or "" for all); days left empty are skipped.
//                           Today's first four matches are competition.match
//                           3101-3104, in their states; the others are
//                           finished, running or not started by the clock.
#include "ActionRegistry.h"
#include "State.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>

namespace {

// Answers the match list and cheer actions from fixed tables and from arithmetic on a day index,
// so the schedule needs no storage. A schedule request reads its filters and cursor, generates the
// matches of the whole window, drops those the filter refuses and cuts a page from the days that
// remain. Generation, cursor and paging share the day index, which moves with the clock because
// today is pinned to one index. Only the cheer counts are kept in State, under this key. The list
// actions and the schedule have separate tables whose ids have to agree.
const QString kDingsKey = QStringLiteral("match.dings");

QString matchParam(const Request &request, const char *name)
{
    // A number sent as a JSON double is printed with 17 significant digits, so a whole value such
    // as 1700000000 stays in plain digits. Ids are compared and used as keys in text form, so an
    // exponent here would break the match.
    const QVariant value = request.param(QString::fromLatin1(name));
    return value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 17) : value.toString();
}

Reply competitions(const Request &, State &)
{
    const QJsonArray rows{
        QJsonObject{{"cid", "11"}, {"name", QStringLiteral("职业联赛春季赛")}, {"short_name", QStringLiteral("春季赛")}},
        QJsonObject{{"cid", "12"}, {"name", QStringLiteral("职业联赛秋季赛")}, {"short_name", QStringLiteral("秋季赛")}},
        QJsonObject{{"cid", "13"}, {"name", QStringLiteral("全国高校挑战赛")}, {"short_name", QStringLiteral("高校赛")}},
        QJsonObject{{"cid", "14"}, {"name", QStringLiteral("冬季冠军杯")}, {"short_name", QStringLiteral("冠军杯")}}};
    return Reply::envelope(rows, int(rows.size()));
}

Reply teams(const Request &, State &state)
{
    const auto team = [&state](const char *tid, const QString &name, const QString &shortName, const char *logo) {
        QJsonObject row{{"tid", tid}, {"name", name}, {"short_name", shortName}};
        // An empty file name gives an empty logo string rather than an address with nothing after
        // the folder; the key itself stays in the row.
        row.insert("logo", *logo ? state.baseUrl() + "/files/images/" + logo : QString());
        return row;
    };
    const QJsonArray rows{team("21", QStringLiteral("晨曦战队"), QStringLiteral("晨曦"), "team_dawn.png"),
                          team("22", QStringLiteral("怒潮战队"), QStringLiteral("怒潮"), "team_tide.png"),
                          team("23", QStringLiteral("远山战队"), QStringLiteral("远山"), "team_dawn.png"),
                          team("24", QStringLiteral("赤焰战队"), QStringLiteral("赤焰"), "team_tide.png"),
                          team("25", QStringLiteral("星河战队"), QStringLiteral("星河"), "team_dawn.png"),
                          team("26", QStringLiteral("新锐战队"), QStringLiteral("新锐"), "")};
    return Reply::envelope(rows, int(rows.size()));
}

// The schedule derives a player's team as pid minus 10, so 31 belongs to team 21. A new player
// needs a pid that keeps this relation.
Reply players(const Request &, State &)
{
    const auto player = [](const char *pid, const QString &realName, const QString &nickname) {
        return QJsonObject{{"pid", pid}, {"real_name", realName}, {"nickname", nickname}, {"player_name", nickname}};
    };
    const QJsonArray rows{player("31", QStringLiteral("林一"), QStringLiteral("清风")),
                          player("32", QStringLiteral("王二"), QStringLiteral("孤城")),
                          player("33", QStringLiteral("张三"), QStringLiteral("夜行")),
                          player("34", QStringLiteral("李四"), QStringLiteral("长歌")),
                          player("35", QStringLiteral("赵五"), QStringLiteral("微光"))};
    return Reply::envelope(rows, int(rows.size()));
}

Reply ding(const Request &request, State &state)
{
    const QString matchId = matchParam(request, "match_id");
    const QString teamId = matchParam(request, "team_id");
    if (matchId.isEmpty() || teamId.isEmpty())
        return Reply::businessError(400, QStringLiteral("参数有误"));
    QVariantMap dings = state.value(kDingsKey).toMap();
    const QString key = matchId + "/" + teamId;
    // A key not yet in the map reads as 0, so the first cheer for a side answers 1.
    const qint64 count = dings.value(key).toLongLong() + 1;
    dings.insert(key, count);
    // The map is a local copy, so the new count reaches the state only by writing the whole map
    // back.
    state.setValue(kDingsKey, dings);
    return Reply::envelope(QJsonObject{{"match_id", matchId}, {"team_id", teamId}, {"ding", count}});
}

const int kScheduleDays = 60;
// Index of today in the window: indexes 0 to 28 lie before it and 30 to 59 after it.
const int kScheduleToday = 29;
const int kSchedulePage = 5;
const int kScheduleTodayMatches = 8;
const int kMatchSeconds = 2 * 3600;
const int kFirstMatchSeconds = 10 * 3600;
// Starts are 90 minutes apart while a match lasts two hours, so neighbours overlap and two can be
// running at once. The eighth match starts at 10:00 plus 7 times 90 minutes, 20:30, and so still
// ends on its own day.
const int kMatchSpacingSeconds = 5400;
const int kDayZone = 8 * 3600;
// Monday comes first, to suit QDate::dayOfWeek, which counts from 1 for Monday. The texts are
// UTF-8 bytes and are converted where they are used.
const char *const kWeekdays[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};

struct ScheduleTeam {
    const char *tid;
    const char *name;
    const char *logo;
};
// The tids and names repeat those of the team list, because the filter compares a chosen tid with
// these. The order matters too: neighbours in this table play each other.
const ScheduleTeam kScheduleTeams[] = {{"21", "晨曦战队", "team_dawn.png"}, {"22", "怒潮战队", "team_tide.png"},
                                       {"23", "远山战队", "team_dawn.png"}, {"24", "赤焰战队", "team_tide.png"},
                                       {"25", "星河战队", "team_dawn.png"}, {"26", "新锐战队", ""}};
const char *const kScheduleCompetitions[][2] = {
    {"11", "职业联赛春季赛"}, {"12", "职业联赛秋季赛"}, {"13", "全国高校挑战赛"}, {"14", "冬季冠军杯"}};

// Midnight at UTC+8 of a day index, whatever zone the server runs in. The fixed offset has no
// clock changes, so days are exactly 86400 seconds long and a cursor can be turned into an index
// by division.
QDateTime dayStart(int day)
{
    const QTimeZone zone = QTimeZone(kDayZone);
    const QDate today = QDateTime::currentDateTimeUtc().toTimeZone(zone).date();
    return QDateTime(today.addDays(day - kScheduleToday), QTime(0, 0), zone);
}

int matchesOnDay(int day)
{
    // Other days vary without random numbers, so repeated requests see the same count: day 0 has 1
    // match, day 1 has 4, day 2 has 7 and day 3 has 2.
    return day == kScheduleToday ? kScheduleTodayMatches : 1 + (day * 3) % kScheduleTodayMatches;
}

struct ScheduleFilter {
    QString cid;
    QString teamId;
    QString playerTeam; // the team of the chosen player

    static bool all(const QString &id) { return id.isEmpty() || id == QLatin1String("0"); }
    bool takes(const QString &compId, const QString &tid1, const QString &tid2) const
    {
        // The team may be on either side. The team and the player's team must both be satisfied,
        // so team 21 with player 32 (team 22) leaves only matches between 21 and 22.
        const auto hasTeam = [&](const QString &t) { return all(t) || t == tid1 || t == tid2; };
        return (all(cid) || cid == compId) && hasTeam(teamId) && hasTeam(playerTeam);
    }
};

QJsonObject scheduleMatch(const State &state, int day, int index, qint64 now)
{
    const qint64 start = dayStart(day).toSecsSinceEpoch() + kFirstMatchSeconds + index * kMatchSpacingSeconds;
    // 2 is finished, 1 running, 0 not started. A 10:00 match is still running at exactly 12:00:00
    // and finished one second later.
    int status = start + kMatchSeconds < now ? 2 : start <= now ? 1 : 0;
    qint64 timestamp = start;
    // Ten ids are set aside per day and an index stays below 8, so ids cannot collide: day 3,
    // index 1 is 50031.
    QString matchId = QString::number(50000 + day * 10 + index);
    if (day == kScheduleToday && index < 4) {
        // The four matches competition.match knows, in the states it gives them.
        const int fixed[] = {2, 1, 0, 1};
        matchId = QString::number(3101 + index);
        status = fixed[index];
        // The fixed state can contradict the clock, so a match shown as not started is moved to at
        // least an hour ahead. Index 2 starts at 13:00; asked for at 15:00 it is given as 16:00.
        if (status == 0)
            timestamp = std::max(start, now + 3600);
    }
    // Taking two successive entries, wrapping at six, means a team never meets itself. Day 29,
    // index 0 pairs entries 5 and 0, teams 26 and 21.
    const ScheduleTeam &left = kScheduleTeams[(day + index) % 6];
    const ScheduleTeam &right = kScheduleTeams[(day + index + 1) % 6];
    // Reads the status by reference, so it has to be called after the fixed states are applied. A
    // match not started gets an empty score, not 0.
    const auto team = [&](const ScheduleTeam &t, int score) {
        return QJsonObject{{"name", QString::fromUtf8(t.name)},
                           {"logo", *t.logo ? state.baseUrl() + "/files/images/" + t.logo : QString()},
                           {"score", status == 0 ? QString() : QString::number(score)}, {"tid", t.tid}};
    };
    // Two matches in a row share their competition, so the list draws one strip for both.
    const auto &competition = kScheduleCompetitions[((day + index / 2) % 4)];
    // Built from the timestamp rather than the start, so the shown times agree with a match that
    // was moved.
    const QDateTime at = QDateTime::fromSecsSinceEpoch(timestamp, QTimeZone(kDayZone));
    return QJsonObject{
        {"status", QString::number(status)},
        {"comments", index == 1 ? QStringLiteral("-1") : QString::number((day * 7 + index * 13) % 300)},
        {"time", at.toString("HH:mm")},
        {"teams", QJsonArray{team(left, (day + index) % 4), team(right, (day + 2 * index) % 3)}},
        {"match_id", matchId},
        {"comp_time", at.toString("MM-dd HH:mm")},
        {"is_hots", index == 0 ? "1" : "0"},
        {"timestamp", double(timestamp)},
        {"desc", ""},
        {"competitions", QJsonObject{{"comp_id", competition[0]},
                                     {"name", QString::fromUtf8(competition[1])},
                                     {"phase", QStringLiteral("小组赛")}}},
    };
}

// The day (0 to 59) of a cursor, or -1 when it is none.
int dayOfTimestamp(const QString &cursor)
{
    bool ok = false;
    const qint64 at = qint64(cursor.toDouble(&ok));
    if (!ok || cursor.isEmpty())
        return -1;
    const qint64 first = dayStart(0).toSecsSinceEpoch();
    // Clamping keeps far-off cursors usable: a time past the window gives 60, which has every day
    // before it and none after it. The result -1 can also mean a cursor that is no number, so the
    // caller tests for an absent one separately.
    return int(std::clamp<qint64>((at - first) / 86400, -1, kScheduleDays));
}

Reply schedules(const Request &request, State &state)
{
    const QString playerId = matchParam(request, "player_id");
    ScheduleFilter filter{matchParam(request, "cid"), matchParam(request, "team_id"), {}};
    // Text that is no number converts to 0 and gives team "-10", which no match has, so the list
    // comes back empty instead of unfiltered.
    if (!ScheduleFilter::all(playerId))
        filter.playerTeam = QString::number(playerId.toInt() - 10); // players 31..35 play for teams 21..25
    const QString direction = matchParam(request, "direction");
    const int cursorDay = dayOfTimestamp(matchParam(request, "last_time"));
    const qint64 now = QDateTime::currentSecsSinceEpoch();

    // Kept days with their index, in ascending order. All 60 are built before paging because only
    // the filter tells which days are empty, and a page counts five days that have matches, not
    // five calendar days.
    QList<std::pair<int, QJsonArray>> days;
    for (int day = 0; day < kScheduleDays; ++day) {
        QJsonArray matches;
        for (int index = 0; index < matchesOnDay(day); ++index) {
            const QJsonObject m = scheduleMatch(state, day, index, now);
            const QJsonArray teams = m.value("teams").toArray();
            if (filter.takes(m.value("competitions").toObject().value("comp_id").toString(),
                             teams.at(0).toObject().value("tid").toString(), teams.at(1).toObject().value("tid").toString()))
                matches.append(m);
        }
        if (!matches.isEmpty())
            days.append({day, matches});
    }
    qsizetype from = 0;
    qsizetype to = 0;
    // Only an absent cursor opens the first page; unfiltered, that is days 27 to 31. An unreadable
    // one falls through to the direction branches.
    if (cursorDay < 0 && matchParam(request, "last_time").isEmpty()) {
        while (from < days.size() && days.at(from).first < kScheduleToday - 2)
            ++from;
        to = std::min(days.size(), from + kSchedulePage);
    } else if (direction == QLatin1String("new")) {
        // The cursor's own day is passed over, since the caller already has it: day 31 leads to 32
        // to 36.
        while (from < days.size() && days.at(from).first <= cursorDay)
            ++from;
        to = std::min(days.size(), from + kSchedulePage);
    } else {
        // Any direction other than "new" pages backwards. The end stops before the cursor's day
        // and the start is held at 0, so day 27 gives 22 to 26, while day 3 gives just 0 to 2. The
        // days stay in ascending order.
        while (to < days.size() && days.at(to).first < cursorDay)
            ++to;
        from = std::max<qsizetype>(0, to - kSchedulePage);
    }
    QJsonArray list;
    for (qsizetype i = from; i < to; ++i) {
        const QDate date = dayStart(days.at(i).first).date();
        list.append(QJsonObject{
            {"title", QStringLiteral("%1月%2日 %3").arg(date.month()).arg(date.day())
                          .arg(QString::fromUtf8(kWeekdays[date.dayOfWeek() - 1]))},
            {"is_current", days.at(i).first == kScheduleToday ? "1" : "0"},
            {"match", days.at(i).second},
        });
    }
    return Reply::envelope(QJsonObject{{"direction", direction}, {"list", list}});
}

} // namespace

// The handlers sit in an unnamed namespace, so these registrations are what makes them reachable;
// the names are what requests must use.
KX_DEVSERVER_ACTIONS(match)
{
    registry.add("competition.complist", &competitions);
    registry.add("competition.teamlist", &teams);
    registry.add("competition.playerlist", &players);
    registry.add("competition.ding", &ding);
    registry.add("competition.schedules", &schedules);
}
