#pragma once

#include "network/KBaseContent.h"

// One row of the profit ranking.
class BetRankListDataList : public KBaseContent {
public:
    QString reward;
    QString status; // "1": profit_base is the player's profit; else the profit to exceed
    QString profit_base;
    QString user_avatar;
    QString is_self; // leading whole number 1: the current user's row
    QString user_nickname;
    QString rank; // drawn as digit pictures, "-" as a dash
    QString user_id;

    KX_RECORD_KEEPING_EXTRINFO(BetRankListDataList, KBaseContent, reward, status, profit_base, user_avatar,
                               is_self, user_nickname, rank, user_id)
};
