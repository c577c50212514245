// The video-script server's "video.get": a video's source record by id, with
// the addresses the server resolved for the parser-script version `ver`.
// Every playable address is the clip tools/clipgen writes (files/video/hero.mp4).
//
//   3001  parse_type "0": sd and hd addresses with their sizes
//   3002  parse_type "1": an hd address the server resolved, with its size
//   3003  parse_type "2": to be resolved on the device; sd as two segments
//         (sized under multi_mp4_sd) and the source page
//   3004  a live video: is_live "1", parse_type "1", an hd address, no sizes
//   3005  taken down: business error 801 "视频已下架"
//   3006  parse_type "0": a dead sd address, a source page the parser resolves
//   3007  parse_type "1": only an shd address
//   3008  parse_type "1": hd as two segments of 300 and 120 s of long.mp4
//   3010  parse_type "0": sd the 8 MiB files/video/offline.mp4 with its size
//   3011  parse_type "0": hd the playlist files/video/hls/index.m3u8 (three .ts)
//   3012  parse_type "0": multi_mp4_sd three parts of offline.mp4 with seconds
//   3013  parse_type "1": a dead sd; its re-parse gives offline.mp4
//   3101  the finished match's replay: parse_type "0", sd and hd hero.mp4
//   3102  the running match's live stream: is_live "1", hd live room 9001's
//         playlist (/live/9001/index.m3u8)
//   3103  the not-started match's (hidden) live source: as 3102
//   3104  the running match's source without an address: is_live "1", hd hero.mp4
//         (the match sources name these "v3101" to "v3104"; both forms answer)
//   any other id (or none): business error 404 "视频不存在"
//
// "video.report" is two actions told apart by the server's path. Under
// /videowork it is the re-parse: 3003 answers "requestDelay" (delayTime "1")
// twice and then "videoInfo", 3004 and unknown ids "goweb", every other
// known id "videoInfo" with a fresh record (a later last_parse_time); the
// count per id is kept until reset. The live rooms re-parse by room id:
// 9003 "videoInfo" whose sd is room 9001's playlist, 9004 "requestDelay"
// with an empty delayTime twice and then "goweb", 9005 "goweb". Under /videolua it is the script's
// report, kept as sent, like "video.errorReport"; "devserver.videoreports"
// lists both.
#include "ActionRegistry.h"
#include "State.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace {

const QString kVideoClipPath = QStringLiteral("/files/video/hero.mp4");
const QString kVideoCoverPath = QStringLiteral("/files/images/green.jpg");
const QString kVideoSourcePath = QStringLiteral("/files/web/page.html?source=");
const QString kVideoLongClipPath = QStringLiteral("/files/video/long.mp4");
const QString kVideoDeadPath = QStringLiteral("/files/video/gone.mp4");
const QString kVideoOfflinePath = QStringLiteral("/files/video/offline.mp4");
const QString kVideoPlaylistPath = QStringLiteral("/files/video/hls/index.m3u8");
const QString kVideoLivePlaylistPath = QStringLiteral("/live/9001/index.m3u8");
// What tools/clipgen writes as offline.mp4.
const QString kVideoOfflineSize = QStringLiteral("8388608");
const QString kVideoReparseCountKey = QStringLiteral("video.reparse.");
const QString kVideoScriptReportsKey = QStringLiteral("video.scriptReports");
const QString kVideoErrorReportsKey = QStringLiteral("video.errorReports");

QJsonObject videoRecord(const State &state, const QString &id, const QString &parseType, const QString &isLive)
{
    return QJsonObject{
        {"id", id},
        {"is_live", isLive},
        {"video_type", "1"},
        {"parse_type", parseType},
        {"last_parse_time", "1500000000"},
        {"source_url", state.baseUrl() + kVideoSourcePath + id},
        {"source_site", "星光视频"},
        {"image_url", state.baseUrl() + kVideoCoverPath},
        {"video_width", "160"},
        {"video_height", "90"},
        {"video_length", "2"},
        {"title", "视频 " + id},
    };
}

QJsonObject videoAddresses(const QString &sd, const QString &hd)
{
    return QJsonObject{{"sd", sd}, {"hd", hd}, {"shd", ""}};
}

QJsonObject videoSizes(const QString &sd, const QString &hd)
{
    return QJsonObject{{"sd", sd}, {"hd", hd}, {"shd", ""}};
}

QJsonObject videoSegment(const QString &seconds, const QString &url)
{
    return QJsonObject{{"type", "mp4"}, {"seconds", seconds}, {"bytes", "1048576"}, {"url", url}};
}

// The sources of the match pages (competition.match 3101 to 3104).
std::optional<QJsonObject> matchVideoRecordFor(const QString &givenId, const State &state)
{
    const QString id = givenId.startsWith('v') ? givenId.mid(1) : givenId;
    const QString clip = state.baseUrl() + kVideoClipPath;
    const QString playlist = state.baseUrl() + kVideoPlaylistPath;
    QJsonObject record;
    if (id == QLatin1String("3101")) {
        record = videoRecord(state, givenId, "0", "0");
        record.insert("video_urls", videoAddresses(clip, clip));
        record.insert("video_sizes", videoSizes("10485760", "31457280"));
    } else if (id == QLatin1String("3102")) {
        record = videoRecord(state, givenId, "0", "1");
        record.insert("video_urls", videoAddresses("", state.baseUrl() + kVideoLivePlaylistPath));
        record.insert("video_sizes", videoSizes("", ""));
    } else if (id == QLatin1String("3103")) {
        record = videoRecord(state, givenId, "0", "1");
        record.insert("video_urls", videoAddresses("", playlist));
        record.insert("video_sizes", videoSizes("", ""));
    } else if (id == QLatin1String("3104")) {
        record = videoRecord(state, givenId, "0", "1");
        record.insert("video_urls", videoAddresses("", clip));
        record.insert("video_sizes", videoSizes("", ""));
    } else {
        return std::nullopt;
    }
    return record;
}

// The record of a known id, or nothing.
std::optional<QJsonObject> videoRecordFor(const QString &id, const State &state)
{
    const QString clip = state.baseUrl() + kVideoClipPath;
    QJsonObject record;
    if (id == QLatin1String("3001")) {
        record = videoRecord(state, id, "0", "0");
        record.insert("video_urls", videoAddresses(clip, clip));
        record.insert("video_sizes", videoSizes("10485760", "31457280"));
    } else if (id == QLatin1String("3002")) {
        record = videoRecord(state, id, "1", "0");
        record.insert("video_urls", videoAddresses("", clip));
        record.insert("video_sizes", videoSizes("", "20971520"));
    } else if (id == QLatin1String("3003")) {
        record = videoRecord(state, id, "2", "0");
        QJsonObject urls = videoAddresses("", "");
        urls.insert("multi_mp4_sd", QJsonArray{
                                        QJsonObject{{"type", "mp4"}, {"seconds", "1"}, {"bytes", "4194304"}, {"url", clip}},
                                        QJsonObject{{"type", "mp4"}, {"seconds", "1"}, {"bytes", "4194304"}, {"url", clip}},
                                    });
        record.insert("video_urls", urls);
        QJsonObject sizes = videoSizes("", "");
        sizes.insert("multi_mp4_sd", "8388608");
        record.insert("video_sizes", sizes);
    } else if (id == QLatin1String("3004")) {
        record = videoRecord(state, id, "1", "1");
        record.insert("video_urls", videoAddresses("", clip));
        record.insert("video_sizes", videoSizes("", ""));
    } else if (id == QLatin1String("3006")) {
        record = videoRecord(state, id, "0", "0");
        record.insert("video_urls", videoAddresses(state.baseUrl() + kVideoDeadPath, ""));
        record.insert("video_sizes", videoSizes("10485760", ""));
    } else if (id == QLatin1String("3007")) {
        record = videoRecord(state, id, "1", "0");
        record.insert("video_urls", QJsonObject{{"sd", ""}, {"hd", ""}, {"shd", clip}});
        record.insert("video_sizes", QJsonObject{{"sd", ""}, {"hd", ""}, {"shd", "41943040"}});
    } else if (id == QLatin1String("3008")) {
        record = videoRecord(state, id, "1", "0");
        const QString longClip = state.baseUrl() + kVideoLongClipPath;
        QJsonObject urls = videoAddresses("", "");
        urls.insert("multi_mp4_hd", QJsonArray{videoSegment("300", longClip), videoSegment("120", longClip)});
        record.insert("video_urls", urls);
        record.insert("video_length", "420");
    } else if (id == QLatin1String("3010")) {
        record = videoRecord(state, id, "0", "0");
        record.insert("video_urls", videoAddresses(state.baseUrl() + kVideoOfflinePath, ""));
        record.insert("video_sizes", videoSizes(kVideoOfflineSize, ""));
    } else if (id == QLatin1String("3011")) {
        record = videoRecord(state, id, "0", "0");
        record.insert("video_urls", videoAddresses("", state.baseUrl() + kVideoPlaylistPath));
        record.insert("video_sizes", videoSizes("", ""));
    } else if (id == QLatin1String("3012")) {
        record = videoRecord(state, id, "0", "0");
        // Three parts under addresses of their own, so each is its own file.
        QJsonArray parts;
        for (int part = 1; part <= 3; ++part)
            parts.append(videoSegment(QString::number(part * 10),
                                      state.baseUrl() + kVideoOfflinePath + "?part=" + QString::number(part)));
        QJsonObject urls = videoAddresses("", "");
        urls.insert("multi_mp4_sd", parts);
        record.insert("video_urls", urls);
        QJsonObject sizes = videoSizes("", "");
        sizes.insert("multi_mp4_sd", QString::number(3 * kVideoOfflineSize.toLongLong()));
        record.insert("video_sizes", sizes);
    } else if (id == QLatin1String("3013")) {
        record = videoRecord(state, id, "1", "0");
        record.insert("video_urls", videoAddresses(state.baseUrl() + kVideoDeadPath, ""));
        record.insert("video_sizes", videoSizes(kVideoOfflineSize, ""));
    } else if (std::optional<QJsonObject> match = matchVideoRecordFor(id, state)) {
        record = *match;
    } else {
        return std::nullopt;
    }
    return record;
}

Reply videoGet(const Request &request, State &state)
{
    const QString id = request.param("id").toString();
    if (id == QLatin1String("3005"))
        return Reply::businessError(801, QStringLiteral("视频已下架"));
    const std::optional<QJsonObject> record = videoRecordFor(id, state);
    if (!record)
        return Reply::businessError(404, QStringLiteral("视频不存在"));
    return Reply::envelope(*record);
}

void keepVideoReport(State &state, const QString &key, const Request &request)
{
    QJsonArray kept = state.value(key).toJsonArray();
    kept.append(QJsonObject::fromVariantMap(request.params));
    state.setValue(key, kept);
}

// A live room's re-parse (rooms 9003 to 9005), or nothing for other ids.
std::optional<Reply> liveRoomReparse(const QString &id, qint64 count, const State &state)
{
    if (id == QLatin1String("9003")) {
        QJsonObject record = videoRecord(state, id, "0", "1");
        record.insert("last_parse_time", "1600000000");
        record.insert("video_urls", videoAddresses(state.baseUrl() + kVideoLivePlaylistPath, ""));
        return Reply::envelope(QJsonObject{{"type", "videoInfo"}, {"videoInfo", record}});
    }
    if (id == QLatin1String("9004") && count <= 2)
        return Reply::envelope(QJsonObject{{"type", "requestDelay"}, {"delayTime", ""}});
    if (id == QLatin1String("9004") || id == QLatin1String("9005"))
        return Reply::envelope(QJsonObject{{"type", "goweb"}});
    return std::nullopt;
}

Reply videoReparse(const Request &request, State &state)
{
    const QString id = request.param("id").toString();
    const QString countKey = kVideoReparseCountKey + id;
    const qint64 count = state.value(countKey, 0).toLongLong() + 1;
    state.setValue(countKey, count);
    if (std::optional<Reply> live = liveRoomReparse(id, count, state))
        return *live;
    std::optional<QJsonObject> record = videoRecordFor(id, state);
    if (!record || id == QLatin1String("3004"))
        return Reply::envelope(QJsonObject{{"type", "goweb"}});
    if (id == QLatin1String("3003") && count <= 2)
        return Reply::envelope(QJsonObject{{"type", "requestDelay"}, {"delayTime", "1"}});
    record->insert("last_parse_time", "1600000000");
    if (id == QLatin1String("3013"))
        record->insert("video_urls", videoAddresses(state.baseUrl() + kVideoOfflinePath, ""));
    return Reply::envelope(QJsonObject{{"type", "videoInfo"}, {"videoInfo", *record}});
}

Reply videoReport(const Request &request, State &state)
{
    if (request.path.startsWith(QLatin1String("/videowork")))
        return videoReparse(request, state);
    keepVideoReport(state, kVideoScriptReportsKey, request);
    return Reply::envelope(QJsonObject());
}

Reply videoErrorReport(const Request &request, State &state)
{
    keepVideoReport(state, kVideoErrorReportsKey, request);
    return Reply::envelope(QJsonObject());
}

Reply videoReports(const Request &, State &state)
{
    return Reply::envelope(QJsonObject{{"scriptReports", state.value(kVideoScriptReportsKey).toJsonArray()},
                                       {"errorReports", state.value(kVideoErrorReportsKey).toJsonArray()}});
}

} // namespace

KX_DEVSERVER_ACTIONS(video)
{
    registry.add("video.get", &videoGet);
    registry.add("video.report", &videoReport);
    registry.add("video.errorReport", &videoErrorReport);
    registry.add("devserver.videoreports", &videoReports);
}
