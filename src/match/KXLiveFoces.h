/*
 * Holds one room's follow state in a shared pointer, which stays null until something fills data
 * in.
 */
#pragma once

#include "match/KXLiveFocesData.h"
#include "network/KBaseContent.h"

#include <memory>

// The reply of liveshow.isfocusroom.
class KXLiveFoces : public KBaseContent {
public:
    QString code;
    QString list_size;
    QString message;
    std::shared_ptr<KXLiveFocesData> data;

    KX_RECORD_KEEPING_EXTRINFO(KXLiveFoces, KBaseContent, code, list_size, message, data)
};
