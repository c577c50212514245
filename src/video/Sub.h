#pragma once

#include "video/SubData.h"

#include "network/KBaseContent.h"

// A subject list under a second name, read exactly as KXSuperSubjecAliastList;
// the wallpaper albums and the video grid pages list its members.
class Sub : public KBaseContent {
public:
    QString code;
    KXArrayOf<SubData> data;
    QString message, list_size;

    KX_RECORD(Sub, KBaseContent, code, data, message, list_size)
};
