// The video section's subjects, stateless. The guide registers the shared
// supersubject actions and passes them through videoSubjectsFirst, which
// answers these:
//
//   supersubject.getheaderbyalias  alias "subject_video": 501 推荐 (is_parent
//                      "0"), 502 专辑 ("1"), 503 集锦 ("0")
//   supersubject.getsub           parentId "502": the seven albums 5021..5027
//                      (5027 without update_time)
//   supersubject.list             subId 501, 503 or an album: 25 posts, 10 a page
//                      (list_size "10") after the post `lastId` names ("" and "0"
//                      start at the top). In each list post 1 is sticky with
//                      comment_count "0", post 2 has has_video "1" but no
//                      videos, post 3 is a news item (type "2"; id 1003 in 501),
//                      post 4 has 12345 comments. Any other subject: no posts
//   supersubject.search           alias "subject_video", keyword, lastId: the
//                      posts of 501 and 503 whose title holds the keyword, in any case
//   supersubject.info             subId: {name, exinfo {desc, pic}}; an unknown
//                      id gives empty texts
//   video.hotsearch               the hot word "绝杀 集锦"
#include "VideoSubjects.h"

#include "State.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace {

// Serves both as the cap on entries in one page and as the list size handed to the envelope, so
// the two cannot drift apart.
constexpr int kVideoSubjectPage = 10;
// With ten to a page this gives pages of 10, 10 and 5; a request after the 25th post gets an empty
// page.
constexpr int kVideoSubjectPosts = 25;
// Entry and post times are counted back from this fixed second instead of the clock, so the same
// request gives the same times on every run.
constexpr qint64 kVideoSubjectEpoch = 1717200000;
const QString kVideoSubjectAlias = QStringLiteral("subject_video");
const QString kVideoSubjectParent = QStringLiteral("502");
// The {{base}} prefix is a placeholder that videoSubjectOnThisServer swaps for the server's
// address. A reply that carries this text has to pass through there before it is sent.
const QString kVideoSubjectCover = QStringLiteral("{{base}}/files/images/green.jpg");

// Plain character pointers let both tables be constexpr. The ids and flags are ASCII and are read
// as Latin-1, but the names hold Chinese text and must be read with fromUtf8. An isParent of "1"
// marks a subject that holds albums and has no posts itself.
struct VideoSubjectName {
    const char *id;
    const char *name;
    const char *isParent;
};
constexpr VideoSubjectName kVideoSubjectHeads[] = {
    {"501", "推荐", "0"}, {"502", "专辑", "1"}, {"503", "集锦", "0"}};
// The order matters: a row's position sets how many days its update_time lies before the epoch.
constexpr VideoSubjectName kVideoSubjectAlbums[] = {
    {"5021", "上单集锦", "0"}, {"5022", "中单集锦", "0"}, {"5023", "打野集锦", "0"}, {"5024", "射手集锦", "0"},
    {"5025", "辅助集锦", "0"}, {"5026", "赛事回顾", "0"}, {"5027", "新人教学", "0"}};

QString videoSubjectParam(const Request &request, const char *name)
{
    return request.param(QString::fromLatin1(name)).toString();
}

// The index is the entry's place in its list and moves update_time back one day per step: 5022 at
// index 1 gets 1717200000 - 86400 = 1717113600. For 5027 the update_time key is still sent, but
// its text is empty.
QJsonObject videoSubjectEntry(const VideoSubjectName &subject, int index)
{
    const QString id = QString::fromLatin1(subject.id);
    const bool undated = id == QLatin1String("5027");
    return QJsonObject{
        {"id", id},
        {"is_parent", QString::fromLatin1(subject.isParent)},
        {"alias", kVideoSubjectAlias},
        {"name", QString::fromUtf8(subject.name)},
        {"exinfo", QJsonObject{{"pic", kVideoSubjectCover},
                               {"create_time", QString::number(kVideoSubjectEpoch)},
                               {"desc", QString::fromUtf8(subject.name) + QStringLiteral("的精彩视频")},
                               {"update_time", undated ? QString() : QString::number(kVideoSubjectEpoch - index * 86400)}}}};
}

// Looks through the heads and then the albums. The pointer leads into the constant tables, so it
// stays valid and must not be freed; an id in neither table gives nullptr, which callers have to
// check before reading a field.
const VideoSubjectName *videoSubjectNamed(const QString &id)
{
    for (const VideoSubjectName &s : kVideoSubjectHeads)
        if (id == QLatin1String(s.id))
            return &s;
    for (const VideoSubjectName &s : kVideoSubjectAlbums)
        if (id == QLatin1String(s.id))
            return &s;
    return nullptr;
}

// False for the parent 502 as well as for an unknown id, so true also guarantees that
// videoSubjectNamed finds the subject.
bool videoSubjectHasPosts(const QString &subId)
{
    const VideoSubjectName *subject = videoSubjectNamed(subId);
    return subject && QLatin1String(subject->isParent) == QLatin1String("0");
}

// Builds post number i (from 0) purely from its arguments, so repeated requests see identical
// posts and paging by id stays stable. The subject must be known, because its name is read without
// a null check; videoSubjectPosts ensures this through videoSubjectHasPosts.
QJsonObject videoSubjectPost(const QString &subId, int i)
{
    static const char *const topics[] = {"绝杀集锦", "团战时刻", "PentaKill 五杀", "操作教学", "逆风翻盘"};
    // Gives each list its own id range: 501 has 1001 to 1025, 503 has 50301 to 50325 and album
    // 5021 has 502101 to 502125. Search joins two lists and pages by id, so the ranges must not
    // overlap.
    const qint64 base = subId == QLatin1String("501") ? 1000 : subId.toLongLong() * 100;
    const QString id = QString::number(base + i + 1);
    const qint64 time = kVideoSubjectEpoch - qint64(i) * 3600;
    QJsonArray videos;
    if (i != 1)
        videos.append(QJsonObject{{"video_length", "63"}, {"image_url", kVideoSubjectCover}, {"width", "640"},
                                  {"height", "360"}});
    // The formula gives the second post 4 comments and the fifth 13; the first and fourth posts
    // are then overridden with their special counts.
    QString comments = QString::number(i * 3 + 1);
    if (i == 0)
        comments = QStringLiteral("0");
    else if (i == 3)
        comments = QStringLiteral("12345");
    // In the title, the two-text arg call fills %1 and %2 in one step and leaves %3 for the
    // number. For subject 503 and i = 2 this gives "集锦 PentaKill 五杀 第3期". The mixed Latin topic
    // gives the search's case-insensitive match something to work on.
    return QJsonObject{{"id", id},
                       {"post_id", id},
                       {"type", i == 2 ? "2" : "1"},
                       {"title", QStringLiteral("%1 %2 第%3期")
                                     .arg(QString::fromUtf8(videoSubjectNamed(subId)->name),
                                          QString::fromUtf8(topics[i % 5]))
                                     .arg(i + 1)},
                       {"content", QStringLiteral("本期看点")},
                       {"user_id", QString::number(40001 + i % 3)},
                       {"user_name", QStringLiteral("视频组")},
                       {"has_video", "1"},
                       {"videos", videos},
                       {"sticky_type", i == 0 ? "1" : "0"},
                       {"good_count", QString::number(i * 7 + 2)},
                       {"comment_count", comments},
                       {"create_time", QString::number(time)},
                       {"publish_time", QString::number(time)},
                       {"update_time", QString::number(time)}};
}

// A subject without posts yields an empty array, not an error, and videoSubjectPost is never
// reached for it.
QJsonArray videoSubjectPosts(const QString &subId)
{
    QJsonArray posts;
    if (videoSubjectHasPosts(subId))
        for (int i = 0; i < kVideoSubjectPosts; ++i)
            posts.append(videoSubjectPost(subId, i));
    return posts;
}

// Pages by cursor: the page starts right after the record whose id equals lastId. When no record
// matches, start stays 0 and the first page is returned. With lastId "1010" in 501 the match is at
// index 9, so start becomes 10 and the page holds 1011 to 1020.
Reply videoSubjectPage(const QJsonArray &records, const QString &lastId)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < records.size(); ++i)
        if (records.at(i).toObject().value("id").toString() == lastId)
            start = i + 1;
    QJsonArray page;
    for (qsizetype i = start; i < records.size() && page.size() < kVideoSubjectPage; ++i)
        page.append(records.at(i));
    // Passes the nominal page size even for a short last page: five posts still go out with a size
    // of 10.
    return Reply::envelope(page, kVideoSubjectPage);
}

// The video's answer to a shared action, or nothing for the guide's requests.
std::optional<Reply> videoSubjectReply(const Request &request)
{
    // Each branch claims a request only if its alias or id belongs to the video section; an empty
    // optional makes the wrapper hand the request to the guide's handler.
    const QString &action = request.action;
    if (action == QLatin1String("supersubject.getheaderbyalias")) {
        if (videoSubjectParam(request, "alias") != kVideoSubjectAlias)
            return std::nullopt;
        QJsonArray heads;
        // The array's size before the append is the entry's index: 0, 1, 2.
        for (const VideoSubjectName &s : kVideoSubjectHeads)
            heads.append(videoSubjectEntry(s, int(heads.size())));
        return Reply::envelope(heads);
    }
    if (action == QLatin1String("supersubject.getsub")) {
        if (videoSubjectParam(request, "parentId") != kVideoSubjectParent)
            return std::nullopt;
        QJsonArray albums;
        for (const VideoSubjectName &s : kVideoSubjectAlbums)
            albums.append(videoSubjectEntry(s, int(albums.size())));
        return Reply::envelope(albums);
    }
    if (action == QLatin1String("supersubject.list")) {
        const QString subId = videoSubjectParam(request, "subId");
        // Asks whether the subject is known, not whether it has posts. The parent 502 is therefore
        // answered here with an empty page, while an id in neither table goes on to the guide.
        if (!videoSubjectNamed(subId))
            return std::nullopt;
        return videoSubjectPage(videoSubjectPosts(subId), videoSubjectParam(request, "lastId"));
    }
    if (action == QLatin1String("supersubject.search")) {
        if (videoSubjectParam(request, "alias") != kVideoSubjectAlias)
            return std::nullopt;
        const QString keyword = videoSubjectParam(request, "keyword");
        QJsonArray hits;
        // Hits keep list order, 501 before 503. The title includes the subject's name, so "集锦"
        // matches all 25 posts of 503 and the five of 501 with the topic "绝杀集锦", 30 in all. An
        // empty keyword matches all 50.
        for (const QString &subId : {QStringLiteral("501"), QStringLiteral("503")})
            for (const QJsonValue &post : videoSubjectPosts(subId))
                if (post.toObject().value("title").toString().contains(keyword, Qt::CaseInsensitive))
                    hits.append(post);
        // The cursor is looked up among the hits, so a following page needs the same keyword along
        // with lastId.
        return videoSubjectPage(hits, videoSubjectParam(request, "lastId"));
    }
    return std::nullopt;
}

// The cover returned here still holds the placeholder; the registration below wraps this handler
// to replace it.
Reply videoSubjectInfo(const Request &request, State &)
{
    const VideoSubjectName *subject = videoSubjectNamed(videoSubjectParam(request, "subId"));
    const QString name = subject ? QString::fromUtf8(subject->name) : QString();
    return Reply::envelope(
        QJsonObject{{"name", name},
                    {"exinfo", QJsonObject{{"desc", subject ? name + QStringLiteral("的精彩视频") : QString()},
                                           {"pic", subject ? kVideoSubjectCover : QString()}}}});
}

Reply videoSubjectHotSearch(const Request &, State &)
{
    return Reply::envelope(QStringLiteral("绝杀 集锦"));
}

// Sample addresses name the server wherever it listens.
Reply videoSubjectOnThisServer(Reply reply, const State &state)
{
    // Works on the finished body, so one replacement covers every address in it, however deeply
    // nested.
    reply.body.replace(ActionRegistry::BaseToken, state.baseUrl().toUtf8());
    return reply;
}

} // namespace

// The returned handler owns the guide's handler by move and tries the video's answer first. Only
// the video's own replies get the address replacement here; the guide's reply is passed on as it
// came.
ActionHandler videoSubjectsFirst(ActionHandler guide)
{
    return [guide = std::move(guide)](const Request &request, State &state) {
        if (std::optional<Reply> reply = videoSubjectReply(request))
            return videoSubjectOnThisServer(std::move(*reply), state);
        return guide(request, state);
    };
}

KX_DEVSERVER_ACTIONS(videosubject)
{
    // This action does not go through videoSubjectsFirst, so it has to apply the address
    // replacement itself. The hot word below contains no address and needs none.
    registry.add("supersubject.info", [](const Request &request, State &state) {
        return videoSubjectOnThisServer(videoSubjectInfo(request, state), state);
    });
    registry.add("video.hotsearch", &videoSubjectHotSearch);
}
