#pragma once

#include "network/KBaseContent.h"

// One task of the task centre, every value as text; keys it does not map
// are dropped.
class KXTaskCenterListData : public KBaseContent {
public:
    QString id;
    QString score_type;
    QString status;
    QString update_time;
    QString score_b; // reward in currency b; "0" hides it
    QString btn_jump_type;
    QString adapt_game;
    QString type;
    QString btn_display; // "0" hides the go button
    QString btn_text;
    QString weight; // first sort key, larger first
    QString alias;
    QString score_a; // empty hides the reward line
    QString creator_id;
    QString game;
    QString create_time; // second sort key, larger first
    QString btn_jump_text;
    QString name;
    QString content;

    KX_RECORD(KXTaskCenterListData, KBaseContent, id, score_type, status, update_time, score_b, btn_jump_type,
              adapt_game, type, btn_display, btn_text, weight, alias, score_a, creator_id, game, create_time,
              btn_jump_text, name, content)
};
