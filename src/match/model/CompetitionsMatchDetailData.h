#pragma once

#include "match/model/CompetitionsMatchDetailDataShare.h"
#include "match/model/CompetitionsMatchDetailDataTeams.h"
#include "match/model/CompetitionsMatchDetailDataVideo_url.h"
#include "network/KBaseContent.h"

// The match detail: status 0 not started, 1 in progress, 2 finished;
// timestamp in seconds since 1970; item_id names its comment thread.
class CompetitionsMatchDetailData : public KBaseContent {
public:
    QString ding_team;
    QString match_id;
    QString webview;
    QString timestamp;
    QString item_id;
    QString short_name;
    QString time;
    QString phase;
    QString title;
    QString date;
    KXArrayOf<CompetitionsMatchDetailDataVideo_url> video_url;
    std::shared_ptr<CompetitionsMatchDetailDataShare> share;
    KXArrayOf<CompetitionsMatchDetailDataTeams> teams;
    QString has_ding;
    QString video_type;
    QString status;
    QString cover_pic;

    KX_RECORD_KEEPING_EXTRINFO(CompetitionsMatchDetailData, KBaseContent, ding_team, match_id, webview,
        timestamp, item_id, short_name, time, phase, title, date, video_url, share, teams, has_ding,
        video_type, status, cover_pic)
};
