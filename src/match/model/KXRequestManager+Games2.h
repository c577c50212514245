#pragma once

#include "network/KXRequestBlocks.h"

#include <QString>

namespace ui {
class View;
}

// The match actions on the game server. Every call answers the request
// handle; a null text parameter is sent as "" (and logged as replaced).
// Success gets the reply record named below, failure the request stack's
// error.
namespace KXRequestManagerGames2 {

// competition.match {match_id}: a CompetitionsMatchDetail.
int getItems_GaveEventcommentsWithID(QString matchId, KXSuccess success, KXFailure failure);
// competition.ding {match_id, team_id}: the reply itself.
int GameEventCompetitiondingWithID(QString matchId, QString teamId, KXSuccess success, KXFailure failure);
// competition.schedules {cid, direction ("old" or "new"), last_time (a
// match timestamp or ""), team_id, player_id}: a GameScheduleList.
int getScheduleListByCid(QString cid, QString direction, QString lastTime, QString teamId, QString playerId,
                         KXSuccess success, KXFailure failure);
// The filter lists, no params; the view is not used.
// competition.complist: a MatchListData.
int getMathWithToastView(ui::View *toastView, KXSuccess success, KXFailure failure);
// competition.teamlist: a TeamListData.
int getCorpsWithToastView(ui::View *toastView, KXSuccess success, KXFailure failure);
// competition.playerlist: a PlayerListData.
int getPlayerWithToastView(ui::View *toastView, KXSuccess success, KXFailure failure);

} // namespace KXRequestManagerGames2
