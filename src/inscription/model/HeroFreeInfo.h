#pragma once

#include "inscription/model/HeroFreeInfoData.h"

#include "network/KBaseContent.h"

// The reply of "aroundthegame.herofree". Only its rows are read: code,
// list_size and message stay unset and wait in extrInfo, as does "data"
// itself when it gave no row.
class HeroFreeInfo : public KBaseContent {
public:
    QString code;
    QString message;
    QString list_size;
    KXArrayOf<HeroFreeInfoData> data;

    void parse(const QVariant &source) override;

    KX_RECORD_KEEPING_EXTRINFO(HeroFreeInfo, KBaseContent, data)
};
