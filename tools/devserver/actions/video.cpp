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
//   any other id (or none): business error 404 "视频不存在"
#include "ActionRegistry.h"
#include "State.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace {

const QString kVideoClipPath = QStringLiteral("/files/video/hero.mp4");
const QString kVideoCoverPath = QStringLiteral("/files/images/green.jpg");
const QString kVideoSourcePath = QStringLiteral("/files/web/page.html?source=");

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

Reply videoGet(const Request &request, State &state)
{
    const QString id = request.param("id").toString();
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
    } else if (id == QLatin1String("3005")) {
        return Reply::businessError(801, QStringLiteral("视频已下架"));
    } else {
        return Reply::businessError(404, QStringLiteral("视频不存在"));
    }
    return Reply::envelope(record);
}

} // namespace

KX_DEVSERVER_ACTIONS(video) { registry.add("video.get", &videoGet); }
