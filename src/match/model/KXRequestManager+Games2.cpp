#include "match/model/KXRequestManager+Games2.h"

#include "match/model/CompetitionsMatchDetail.h"
#include "match/model/GameScheduleList.h"
#include "match/model/MatchListData.h"
#include "match/model/PlayerListData.h"
#include "match/model/TeamListData.h"

#include "network/KXObjectClass.h"
#include "network/KXParamProtocol.h"
#include "network/KXRequestManager.h"

#include <QVariantMap>

#include <utility>

namespace {

int post(const std::optional<QVariantMap> &params, const QString &api, KXSuccess success, KXFailure failure,
         const KXObjectClass &replyClass)
{
    return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(params, api), std::move(success),
                                            std::move(failure), replyClass);
}

} // namespace

namespace KXRequestManagerGames2 {

int getItems_GaveEventcommentsWithID(QString matchId, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({matchId, end});
    QVariantMap params;
    KXParamProtocol::setString(params, matchId, "match_id");
    return post(params, QStringLiteral("competition.match"), std::move(success), std::move(failure),
                KXObjectClass::of<CompetitionsMatchDetail>());
}

int GameEventCompetitiondingWithID(QString matchId, QString teamId, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({matchId, teamId, end});
    QVariantMap params;
    KXParamProtocol::setString(params, matchId, "match_id");
    KXParamProtocol::setString(params, teamId, "team_id");
    return post(params, QStringLiteral("competition.ding"), std::move(success), std::move(failure), {});
}

int getScheduleListByCid(QString cid, QString direction, QString lastTime, QString teamId, QString playerId,
                         KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({cid, direction, lastTime, teamId, playerId, end});
    QVariantMap params;
    KXParamProtocol::setString(params, cid, "cid");
    KXParamProtocol::setString(params, direction, "direction");
    KXParamProtocol::setString(params, lastTime, "last_time");
    KXParamProtocol::setString(params, teamId, "team_id");
    KXParamProtocol::setString(params, playerId, "player_id");
    return post(params, QStringLiteral("competition.schedules"), std::move(success), std::move(failure),
                KXObjectClass::of<GameScheduleList>());
}

int getMathWithToastView(ui::View *, KXSuccess success, KXFailure failure)
{
    return post(std::nullopt, QStringLiteral("competition.complist"), std::move(success), std::move(failure),
                KXObjectClass::of<MatchListData>());
}

int getCorpsWithToastView(ui::View *, KXSuccess success, KXFailure failure)
{
    return post(std::nullopt, QStringLiteral("competition.teamlist"), std::move(success), std::move(failure),
                KXObjectClass::of<TeamListData>());
}

int getPlayerWithToastView(ui::View *, KXSuccess success, KXFailure failure)
{
    return post(std::nullopt, QStringLiteral("competition.playerlist"), std::move(success), std::move(failure),
                KXObjectClass::of<PlayerListData>());
}

} // namespace KXRequestManagerGames2
