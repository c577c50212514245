#pragma once

#include "network/KBaseContent.h"

#include <QString>

// The video-parser script's answer to "parse_video": the addresses it
// resolved from a video's source page, one entry per resolution.
class VideoLuaParserDataList : public KBaseContent {
public:
    // "1" standard (sd_url), "2" high (hd_url), "3" super (shd_url); `url` is
    // the script's own and not read.
    QString vd, sd_url, hd_url, shd_url, url;

    KX_RECORD_KEEPING_EXTRINFO(VideoLuaParserDataList, KBaseContent, vd, sd_url, hd_url, shd_url, url)
};

class VideoLuaParserData : public KBaseContent {
public:
    QString msg, code;
    KXArrayOf<VideoLuaParserDataList> list;

    // The script resolved the address: `msg` "ok" and `code` "0".
    bool isResolved() const;

    KX_RECORD_KEEPING_EXTRINFO(VideoLuaParserData, KBaseContent, msg, code, list)
};
