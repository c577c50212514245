#pragma once

#include "network/KXRequestBlocks.h"

#include <QString>
#include <QVariant>

// The video actions, in the request manager's "temp" group beside the news
// and community ones. They go to the video-script server, not the game
// server: that server knows which addresses the installed parser script can
// resolve, so it is told the script's version.
namespace KXRequestManagerTemp {

// "video.get" {id, ver} with the id screened (a null text or "<null>" goes
// out as ""); starts at once and answers the handle. Success gets the reply
// as a map (KXResponse::map) whose "data" member is a KXVideoDatas
// dictionary; failure the request stack's error (a business failure is -2
// with the server's message).
int getVideoSourceItemID(QString videoId, KXSuccess success, KXFailure failure);

} // namespace KXRequestManagerTemp

// The rest of the video actions. Each starts at once and answers the handle;
// "raw" replies reach success as the envelope map. Subject lists and search
// go to the game server, re-parse to the video-work server, the reports to
// the video-script server.
namespace KXRequestManagerVideo {

// "supersubject.getheaderbyalias" {alias: "subject_video"}, raw.
int videoGetheaderByalias(KXSuccess success, KXFailure failure);
// "supersubject.list" {subId, lastId}, as the record class "KXVideoListModel".
int videoList(QString subId, QString lastId, KXSuccess success, KXFailure failure);
// "supersubject.info" {subId}, raw.
int videoInfo(QString subId, KXSuccess success, KXFailure failure);
// "supersubject.getsub" {parentId}, as the record class "Sub".
int videoGetSub(QString parentId, KXSuccess success, KXFailure failure);
// "supersubject.detail" {objId}, raw.
int videoDetail(QString objId, KXSuccess success, KXFailure failure);
// "video.hotsearch" without parameters, raw.
int videoHotsSearch(KXSuccess success, KXFailure failure);
// "supersubject.search" {alias: "subject_video", keyword, lastId}, as "SearchKeyWord".
int videoSearch(QString keyword, QString lastId, KXSuccess success, KXFailure failure);
// "video.report" to the video-work server {id, videoType, parseTime}, as KXVideoReparse.
int videoReparse(QString videoId, QString videoType, QString parseTime, KXSuccess success, KXFailure failure);
// The same with every entry of `extra` (when it is a dictionary) and then
// id, videoType and the time under "pareseTime" set over it.
int videoReparse(QString videoId, QString videoType, QString parseTime, const QVariant &extra,
                 KXSuccess success, KXFailure failure);
// "video.report" to the video-script server {id, data, reason, url, ver},
// `ver` being the general script package's version; raw.
int videoReport(QString videoId, QString data, QString reason, QString url, KXSuccess success, KXFailure failure);

// What a failed playback reports ("video.errorReport"); `lua_version` is
// the installed parser script's version, filled in by the request.
struct VideoErrorReport {
    QString errorContent;
    QString network; // "ReachableViaWiFi", "ReachableViaWWAN", "NotReachable" or ""
    QString parseType;
    QString quality; // "0", "1" or "2"
    QString source;
    QString url;
    QString urlType;
};
int videoErrorReport(VideoErrorReport report, KXSuccess success, KXFailure failure);

} // namespace KXRequestManagerVideo
