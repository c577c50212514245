#pragma once

#include "network/KBaseContent.h"

// One inscription, a row of the pack's inscription table. Only the fields the
// hero database reads are mapped so far; the row's other keys wait in
// extrInfo.
class HeroInscriptionInfoData : public KBaseContent {
public:
    QString id;
    QString ins_type; // colour: "1", "2" or "3"
    QString degree;   // level: "1" to "5"

    KX_RECORD_KEEPING_EXTRINFO(HeroInscriptionInfoData, KBaseContent, id, ins_type, degree)
};
