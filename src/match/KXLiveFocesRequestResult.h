/*
 * Holds a list of follow entries in data, where KXLiveFoces holds a single one behind a shared
 * pointer.
 */
#pragma once

#include "match/KXLiveFocesData.h"
#include "network/KBaseContent.h"

// A page of liveshow.getuserfocusrooms.
class KXLiveFocesRequestResult : public KBaseContent {
public:
    QString code;
    QString list_size;
    QString message;
    KXArrayOf<KXLiveFocesData> data;

    KX_RECORD_KEEPING_EXTRINFO(KXLiveFocesRequestResult, KBaseContent, code, list_size, message, data)
};
