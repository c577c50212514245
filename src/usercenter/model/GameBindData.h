#pragma once

#include "network/KBaseContent.h"

// One bound game role as the server lists it: who owns it, the game and its
// server area, and fifteen value slots the record gives no meaning to.
class GameBindData : public KBaseContent {
public:
    QString bindf13;
    QString bindf7;
    QString bindf2;
    QString user_id;
    QString bindf14;
    QString service_name;
    QString bindf9;
    QString game;
    QString bindf4;
    QString bindf15;
    QString bindf6;
    QString id;
    QString bindf1;
    QString bindf10;
    QString bindf8;
    QString service_area_id;
    QString bindf3;
    QString bindf11;
    QString bindf12;
    QString createtime;
    QString bindf5;

    KX_RECORD_KEEPING_EXTRINFO(GameBindData, KBaseContent, bindf13, bindf7, bindf2, user_id, bindf14, service_name,
                               bindf9, game, bindf4, bindf15, bindf6, id, bindf1, bindf10, bindf8, service_area_id,
                               bindf3, bindf11, bindf12, createtime, bindf5)
};
