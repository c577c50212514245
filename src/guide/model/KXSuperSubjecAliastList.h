#pragma once

#include "guide/model/KXSuperSubjecAliastListData.h"

#include "network/KBaseContent.h"

// The subjects filed under an alias, or the children of a subject: the reply
// of "supersubject.getheaderbyalias" and "supersubject.getsub".
class KXSuperSubjecAliastList : public KBaseContent {
public:
    QString code;
    KXArrayOf<KXSuperSubjecAliastListData> data;
    QString message, list_size;

    KX_RECORD(KXSuperSubjecAliastList, KBaseContent, code, data, message, list_size)
};
