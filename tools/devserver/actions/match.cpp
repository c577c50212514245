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
#include "ActionRegistry.h"
#include "State.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString kDingsKey = QStringLiteral("match.dings");

QString matchParam(const Request &request, const char *name)
{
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
    const qint64 count = dings.value(key).toLongLong() + 1;
    dings.insert(key, count);
    state.setValue(kDingsKey, dings);
    return Reply::envelope(QJsonObject{{"match_id", matchId}, {"team_id", teamId}, {"ding", count}});
}

} // namespace

KX_DEVSERVER_ACTIONS(match)
{
    registry.add("competition.complist", &competitions);
    registry.add("competition.teamlist", &teams);
    registry.add("competition.playerlist", &players);
    registry.add("competition.ding", &ding);
}
