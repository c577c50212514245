#pragma once

#include "network/KBaseContent.h"

#include <QString>

#include <memory>

// One version of the video-parser script: the installed one (kept by the
// script facade in VIDEO_LUA_UPDATE_DATA) or one the server offers. `ver`
// compares as an integer, anything that is not a number counting 0. The
// package is taken only when both its MD5 and `signature` (Base64 Ed25519 over
// the package's bytes) hold.
class VideoLuaUpdateData : public KBaseContent {
public:
    QString md5, os, update, url, ver, signature;

    qint64 versionNumber() const;

    KX_RECORD_KEEPING_EXTRINFO(VideoLuaUpdateData, KBaseContent, md5, os, update, url, ver, signature)
};

// The reply of the video-parser update check ("luaupdate").
class VideoLuaUpdate : public KBaseContent {
public:
    QString code, message;
    std::shared_ptr<VideoLuaUpdateData> data;

    KX_RECORD_KEEPING_EXTRINFO(VideoLuaUpdate, KBaseContent, code, message, data)
};
