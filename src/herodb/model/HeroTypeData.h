#pragma once

#include "network/KBaseContent.h"

// One hero type, a row of the pack's hero-type table; a hero's `herotype`
// lists these ids.
class HeroTypeData : public KBaseContent {
public:
    QString id;
    QString name;
    QString type_ossdata; // the type's icon

    KX_RECORD_KEEPING_EXTRINFO(HeroTypeData, KBaseContent, id, name, type_ossdata)
};
